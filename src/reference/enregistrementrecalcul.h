#pragma once

#include "benefits/recalcul.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

// The settings the benefit engine reads (constants, scale, grades) are
// saved together with the recalculation of every person they change, so
// that the stored benefits always agree with the stored settings.
namespace Reference {

// In one transaction: `ecrire` writes the settings, then every person is
// recalculated. When the recalculation stops on a person, nothing at all is
// written (the settings included) and the result says who; `ecrire`
// refusing (LogeraError) or a failure of the database throws, nothing
// written. Boxes raised on the way are shown once the transaction has
// ended.
Declarations::BilanTraitement
enregistrerEtRecalculer(const QSqlDatabase& db, const std::function<void()>& ecrire,
                        const Declarations::Progression& progression = {});

// How many staff rows hold `valeur` in their column `colonne` (a grade, an
// establishment): a row they use cannot go away without orphaning them.
int personnesRattachees(const QSqlDatabase& db, const QString& colonne, const QVariant& valeur);

} // namespace Reference
