#pragma once

#include <QSqlDatabase>
#include <QStringList>

namespace Facturation {

// The entries of the person lists of the invoicing dialogs, in the order of
// the names: `Nom`, a space, `Prénom`, " (", `Code personnel`, ")", from
// which recherche_code takes the code back.
QStringList entreesPersonnel(const QSqlDatabase& db);

} // namespace Facturation
