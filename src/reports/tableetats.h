#pragma once

#include <QString>
#include <optional>

// The program's twenty printed documents: the number every caller passes,
// the template file, the preview window's title and the record source the
// template reads.
namespace Etats {

struct Etat {
    int numero = 0;
    QString fichier; // the template's base name, as written (misspellings included)
    QString titre;   // the preview window's title
    QString source;  // the saved query or table the template reads
};

// The row of that number; none outside 1 to 20.
std::optional<Etat> etat(int numero);

// A record source as selection formulas name it: every blank replaced by an
// underscore ("Etat facture loyer" is Etat_facture_loyer).
QString nomDansLesFormules(const QString& source);

} // namespace Etats
