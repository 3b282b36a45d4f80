#pragma once

#include "db/sql.h"
#include "reports/tableetats.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The records a report prints: its record source read under the caller's
// selection formula.
namespace Etats {

// A column as the database names it ("Montant charge"), with its declared
// type: TEXT, DOUBLE, SINGLE, LONG, BIT, DATETIME...
using Colonne = Sql::ColonneDeclaree;

struct LignesEtat {
    QList<Colonne> colonnes;
    QList<QVariantList> lignes; // values in the order of `colonnes`
};

// Every record of the report's source that the caller's formula and the
// template's own fixed selection both select (an empty one selects every
// record), in the source's own order. A formula that does not parse or
// names another source throws FormuleSelection::FormuleIncorrecte; a source
// missing from the base throws LogeraError.
LignesEtat lireLignes(const QSqlDatabase& db, const Etat& etat, const QString& formule,
                      const QString& selectionModele = {});

// Sorts the records on those columns, in order: texts as comparerTextes
// orders them, numbers and dates by value. Equal records keep their order.
// An unknown column throws LogeraError.
void trier(LignesEtat& lignes, const QStringList& colonnes);

// Texts in the order a reader expects: French order (case and accents
// aside), with runs of digits compared as numbers ("2-50" before "10-12").
int comparerTextes(const QString& a, const QString& b);

// The position of a column, whatever the case of its name; -1 if absent.
qsizetype indiceColonne(const LignesEtat& lignes, const QString& colonne);

// The same for a column the records of `source` must have: its absence
// throws LogeraError naming the query and the column.
qsizetype colonneRequise(const LignesEtat& lignes, const QString& source, const QString& colonne);

} // namespace Etats
