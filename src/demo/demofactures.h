#pragma once

#include <QDate>
#include <QSqlDatabase>

// The demonstration's invoices: the rent invoices a bursar would have made so far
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

// The heating invoices of each period of the heating interval up to the one
// that holds `aujourdhui`, and the year's TEOM refunds (none for a year to
// come), as the generation runs make them.
void facturerChauffageEtTeom(const QSqlDatabase& db, const QDate& aujourdhui);

} // namespace DonneesDemo
