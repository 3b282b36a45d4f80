#pragma once

#include <QString>

namespace Facturation {

// The `Code personnel` written at the end of a list entry "Nom Prénom (12)";
// "0" for "Tout le monde (0)", an empty text or an entry without a code.
QString recherche_code(const QString& entree);

} // namespace Facturation
