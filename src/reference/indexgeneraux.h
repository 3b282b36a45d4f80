#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The readings of an establishment's general meters, one series per kind
// of energy.
namespace IndexGeneraux {

// A kind of energy: its code in `Energie`, the caption of its tab and the
// name of its grid.
struct Energie {
    int code;
    QString onglet;
    QString grille;
};
const QList<Energie>& energies();

// One reading. The table has no key of its own: a stored reading is known
// by its row number in the file (`cle`).
struct Releve {
    std::optional<qint64> cle; // none until it is stored
    int etablissement = 0;
    int energie = 0;
    QDate date;
    std::optional<double> index; // none when left empty
    QString commentaire;

    bool operator==(const Releve&) const = default;
};

// The readings of one establishment for one energy, by date.
QList<Releve> lire(const QSqlDatabase& db, int etablissement, int energie);

// The reading typed in the grid: empty is no reading; otherwise a number
// that is not negative, or LogeraError naming the column.
std::optional<double> lireIndex(const QString& texte);

// Stores a new reading or the changes of a stored one and returns its key.
// A reading without a date, with an energy outside 1 to 6 or a negative
// index is refused (LogeraError naming the column) and nothing is written.
qint64 enregistrer(const QSqlDatabase& db, const Releve& releve);

void supprimer(const QSqlDatabase& db, qint64 cle);

} // namespace IndexGeneraux
