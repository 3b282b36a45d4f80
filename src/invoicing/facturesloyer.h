#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// The rent invoices as the invoicing window lists and deletes them.
namespace Declarations {

// Every rent invoice with its person, by period then name; only those of
// one period when `indicePeriode` is not 0; ready for a grid model.
QSqlQuery listeFacturesLoyer(const QSqlDatabase& db, int indicePeriode);

// Deletes one invoice by its counter; LogeraError when there is none.
void supprimerFactureLoyer(const QSqlDatabase& db, qint64 numeroAuto);

} // namespace Declarations
