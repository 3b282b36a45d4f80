#pragma once

#include "recalcul.h"

#include <QSqlDatabase>

namespace Declarations {

// Revises the rents by the index: for every person whose rent, current and
// previous indexes are all above 0, Loyer ← Loyer × Icc ÷ Icc precedent and
// Icc precedent ← Icc. A failing row stops the revision (standard box);
// the rows before it keep their new values.
BilanTraitement Revision_loyer(const QSqlDatabase& db);

} // namespace Declarations
