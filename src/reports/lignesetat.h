#pragma once

#include "reports/tableetats.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The records a report prints: its record source read under the caller's
// selection formula.
namespace Etats {

struct Colonne {
    QString nom;  // as the database names it ("Montant charge")
    QString type; // the declared type: TEXT, DOUBLE, SINGLE, LONG, BIT, DATETIME...
};

struct LignesEtat {
    QList<Colonne> colonnes;
    QList<QVariantList> lignes; // values in the order of `colonnes`
};

// Every record of the report's source that the formula selects (all of them
// for an empty formula), in the source's own order. A formula that does not
// parse or names another source throws FormuleSelection::FormuleIncorrecte;
// a source missing from the base throws LogeraError.
LignesEtat lireLignes(const QSqlDatabase& db, const Etat& etat, const QString& formule);

} // namespace Etats
