#pragma once

#include "reports/lignesetat.h"

#include <QDate>
#include <QSqlDatabase>

// Figures a document prints that its record source does not hold as a
// column: consumptions (new index less old), the amount of each meter
// (consumption times its unit price), the services consumed with the other
// services, the balance of charges after the advances, and an invoice's
// total. Each is added, as a DOUBLE column, to the records of every source
// that has all its operands, so that templates never compute.
namespace Etats {

void ajouterColonnesCalculees(LignesEtat& lignes);

// Figures of a source's records that other tables give: on the
// establishments, "Total TEOM" and "Montant TEOM lettre", the total in
// figures and in words of the TEOM refunds asked of their staff (empty for
// an establishment without any); on the invoices and receipts, what
// ajouterColonnesFactures adds; on
// the dunning list, each invoice's amount due by lateness on `au`
// (ajouterColonnesRelances).
void ajouterColonnesDeLaBase(const QSqlDatabase& db, const QString& source, LignesEtat& lignes,
                             const QDate& au);

} // namespace Etats
