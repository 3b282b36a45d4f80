#pragma once

#include "proprietesfacture.h"

#include <QSqlDatabase>
#include <QString>

// Invoice numbers of the three families. With manual numbering every
// invoice gets the number typed, as it was typed; numbers are not checked
// for uniqueness.
namespace Facturation {

enum class FamilleFacture { Loyer, Chauffage, Teom };

// The number of the `rang`-th invoice (from 1) of a generation run for one
// period: period index, "-", rank ("3-1", "3-2" …) for rent and heating,
// the rank alone for TEOM refunds.
QString numeroGeneration(const Proprietes_facture& options, FamilleFacture famille,
                         int indicePeriode, int rang);

// The number of an individual invoice: for rent and heating, the month,
// "-", and one more than the greatest whole number found after the first
// "-" of the month's existing numbers ("m-1" when there is none); for TEOM
// refunds, one more than the greatest existing whole number ("1" when there
// is none). Numbers typed by hand that are not of this form are passed
// over, so the number made never repeats one that exists.
QString numeroIndividuel(const QSqlDatabase& db, const Proprietes_facture& options,
                         FamilleFacture famille, int mois);

} // namespace Facturation
