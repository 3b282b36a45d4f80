/*
 * Checks the payment-limit setting and turns it into a due date, either a number of days after the
 * invoice or a day of the following month.
 */
#include "datelimite.h"

#include "common/logeraerror.h"

#include <algorithm>

namespace Facturation {

QDate dateLimitePaiement(const QDate& dateFacture, bool dateFixe, int limite) {
    if (!dateFixe)
        return dateFacture.addDays(std::max(limite, 0));
    const QDate moisSuivant = dateFacture.addMonths(1);
    // With limit 31, an invoice of 15 January 2023 falls due on 28 February 2023.
    return QDate(moisSuivant.year(), moisSuivant.month(),
                 std::clamp(limite, 1, moisSuivant.daysInMonth()));
}

int limitePaiement(bool dateFixe, double valeur) {
    const int maximum = dateFixe ? 31 : 366;
    // The negated range also refuses NaN, and runs first so that the cast sees a value that fits;
    // 30.5 fails because it casts to 30.
    if (!(valeur >= 0 && valeur <= maximum) || valeur != static_cast<int>(valeur))
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          dateFixe ? QStringLiteral("La limite de paiement (%1) doit être un jour "
                                                    "du mois, de 0 à 31.")
                                         .arg(valeur)
                                   : QStringLiteral("La limite de paiement (%1) doit être un "
                                                    "nombre de jours de 0 à 366.")
                                         .arg(valeur));
    return static_cast<int>(valeur);
}

} // namespace Facturation
