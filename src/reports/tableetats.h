#pragma once

#include <QString>
#include <optional>

// The program's printed documents: the number every caller passes, the
// template file, the preview window's title and the record source the
// template reads.
namespace Etats {

// The last number, and the dunning list of unpaid rents (the one document
// after the twenty of the invoicing and declarations).
constexpr int NombreEtats = 21;
constexpr int EtatRelances = 21;

struct Etat {
    int numero = 0;
    QString fichier; // the template's base name, as written (misspellings included)
    QString titre;   // the preview window's title
    QString source;  // the saved query or table the template reads
};

// The row of that number; none outside 1 to NombreEtats.
std::optional<Etat> etat(int numero);

// A record source as selection formulas name it: every blank replaced by an
// underscore ("Etat facture loyer" is Etat_facture_loyer).
QString nomDansLesFormules(const QString& source);

// Whether the report prints the persons' charge advances: they are brought
// up to date from the rent invoices before it runs, whoever runs it.
bool avancesAvant(int numero);

} // namespace Etats
