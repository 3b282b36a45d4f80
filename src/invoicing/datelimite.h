#pragma once

#include <QDate>

// The payment deadline of an invoice dated `dateFacture`, from the settings
// `Mde_calc_date_limit_paiment_fix` and `Limite paiement` of Constantes.
namespace Facturation {

// Fixed date: the day `limite` of the month after the invoice's (January of
// the next year for a December invoice); a day beyond that month's last
// day gives its last day, a day below 1 its first. Otherwise the invoice
// date plus `limite` days, never before the invoice date.
QDate dateLimitePaiement(const QDate& dateFacture, bool dateFixe, int limite);

// The setting `Limite paiement` as a day count that makes sense: 0 to 366
// days after the invoice, or a day 0 to 31 of the next month; anything else
// is refused (LogeraError) rather than giving a deadline years away.
int limitePaiement(bool dateFixe, double valeur);

} // namespace Facturation
