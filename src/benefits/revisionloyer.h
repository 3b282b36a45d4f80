#pragma once

#include "recalcul.h"

#include <QSqlDatabase>

namespace Declarations {

// Revises the rents by the index: for every person whose rent, current and
// previous indexes are all numbers above 0, Loyer ← Loyer × Icc ÷ Icc
// precedent and Icc precedent ← Icc. The rows are read and written in one
// transaction; a value that is not a number, or a revised rent beyond
// limits, stops the revision with the standard box and nothing is written.
BilanTraitement Revision_loyer(const QSqlDatabase& db);

} // namespace Declarations
