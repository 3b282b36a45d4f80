#pragma once

#include <QDate>
#include <QSqlDatabase>

// The demonstration's rent invoices: those a bursar would have made so far
// in the working year for the paying occupants, and their payments.
namespace DonneesDemo {

// Makes, for each billing period of the working year up to the one that
// holds `aujourdhui` (every period for a past year, none for a year to
// come), the invoice of each paying occupant (`Attribut` 0, a rent) whose
// occupancy overlaps it, as a generation run for that period would: the
// core's rent invoice dated the period's first day, numbered "period-rank".
// Then records payments on them, drawn from `graine`: settled, part-paid,
// or unpaid (those whose deadline has passed are overdue). The staff rows
// must have been recalculated. Writes in the caller's transaction, if any.
void facturerLoyers(const QSqlDatabase& db, const QDate& aujourdhui, quint32 graine);

} // namespace DonneesDemo
