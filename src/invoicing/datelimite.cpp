#include "datelimite.h"

#include <algorithm>

namespace Facturation {

QDate dateLimitePaiement(const QDate& dateFacture, bool dateFixe, int limite) {
    if (!dateFixe)
        return dateFacture.addDays(std::max(limite, 0));
    const QDate moisSuivant = dateFacture.addMonths(1);
    return QDate(moisSuivant.year(), moisSuivant.month(),
                 std::clamp(limite, 1, moisSuivant.daysInMonth()));
}

} // namespace Facturation
