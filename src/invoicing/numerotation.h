#pragma once

#include "proprietesfacture.h"

#include <QSqlDatabase>
#include <QString>

// Invoice numbers of the three families. An individual invoice numbered by
// hand gets the number typed, as it was typed; a generation run numbered by
// hand starts at the number typed and continues its sequence, so that each
// of its invoices has a number of its own.
namespace Facturation {

enum class FamilleFacture { Loyer, Chauffage, Teom };

// The `rang`-th number (from 1) of a sequence that starts at `premier`: its
// trailing digits counted on, keeping their width ("3-50", "3-51" …;
// "A007", "A008" …); a number without trailing digits gets "-1", "-2" ….
// LogeraError when the trailing number cannot be counted that far.
QString numeroManuelSuivant(const QString& premier, int rang);

// The number of the `rang`-th invoice (from 1) of a generation run for one
// period: period index, "-", rank ("3-1", "3-2" …) for rent and heating,
// the rank alone for TEOM refunds; numbered by hand, the sequence of the
// number typed.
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
