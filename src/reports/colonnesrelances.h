#pragma once

#include "reports/lignesetat.h"

#include <QDate>
#include <QSqlDatabase>

// What the dunning list prints of each unsettled rent invoice, seen on the
// day of printing: the amount still due ("Reste du"), the deadline
// ("Echeance"; an invoice without any counts as due that day), the days
// past it ("Jours de retard", none before it)
// and the amount again in the column of its lateness ("Non echu", "De 0 a
// 30 jours", "De 31 a 60 jours", "De 61 a 90 jours", "Plus de 90 jours"),
// so that the template's totals sum each tranche. Invoices with less than
// a cent due are left out. Only the records of that list's saved query get
// these columns.
namespace Etats {

void ajouterColonnesRelances(const QSqlDatabase& db, const QString& source, LignesEtat& lignes,
                             const QDate& au);

} // namespace Etats
