#pragma once

#include "reports/lignesetat.h"

#include <QSqlDatabase>

// The settlement of each person's charges as the last rent invoice of his
// occupancy makes it, for the statement of the sums due for charges.
namespace Etats {

// On the records of the services consumed ("Decompte des prestations
// servies"): "Prestations consommees", the services the regularisation
// bills (meters at their prices, other services and heating), "Avances
// facturees", the provisions on charges of the person's rent invoices (a
// regularisation already invoiced is not an advance), and "Regularisation
// charges", the one less the other; each to the cent, as the invoice
// prints them.
void ajouterColonnesCharges(const QSqlDatabase& db, const QString& source, LignesEtat& lignes);

} // namespace Etats
