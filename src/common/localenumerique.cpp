/*
 * Resets only the numeric category, leaving the rest of the C locale alone.
 */
#include "localenumerique.h"

#include <clocale>

namespace LocaleNumerique {

void garderNotationC() {
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace LocaleNumerique
