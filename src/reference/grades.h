#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The staff grades and the heating allowance each receives, edited as a
// whole grid: every value is held as the user typed it and checked only
// when the grid is saved, so that a refusal can name its column and row.
namespace Grades {

// One row of the grid.
struct LigneGrade {
    std::optional<qint64> codeLu; // the code stored when the row was read; none: a new row
    QString code;
    QString categorie;
    QString libelleEmploi;
    QString attributCollectif; // amounts in the session's notation
    QString attributIndividuel;
    QString typeLogement;
};

// One column of the grid: the member of LigneGrade that holds it, its
// column of Grade and its heading, which refusals name.
struct Colonne {
    enum class Nature { Code, Texte, Montant };
    QString LigneGrade::*texte;
    QString champ;
    QString titre;
    Nature nature;
};
const QList<Colonne>& colonnes();

// The longest text a grade's wording may have.
constexpr int LongueurTexteMaximum = 50;

// Every grade, by code. A Null amount reads as an empty text, an amount the
// column holds as something other than a number as that text, for the user
// to see and correct.
QList<LigneGrade> lire(const QSqlDatabase& db);

// Throws LogeraError, saying how many persons use it, when staff rows
// refer to the grade stored under `code`: deleting it would orphan them.
void verifierSuppression(const QSqlDatabase& db, qint64 code);

// Makes the table hold exactly `lignes`, in one transaction: rows no longer
// in the list deleted, the others updated, new ones added. Everything is
// checked first, nothing written on a refusal (LogeraError naming the
// column heading and the row, counted from 1): a code that is missing, not
// a whole number or beyond the column's range, a code given to two rows,
// an amount that is not a number or is negative, a text longer than
// LongueurTexteMaximum, the deletion or the change of code of a grade that
// persons use. An empty amount is stored as Null, an empty text too.
// Callers save through Reference::enregistrerEtRecalculer, so that every
// person is recalculated with the new amounts in the same transaction.
void enregistrer(const QSqlDatabase& db, const QList<LigneGrade>& lignes);

} // namespace Grades
