#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

class QWidget;

namespace Reference {

// What a settings window's "Enregistrer" does: writes through `ecrire` and
// recalculates every person in one transaction, with the progress shown
// over `parent`. A refusal or an error is shown in the standard box with
// the window's procedure and module; a recalculation that stops on a
// person is reported naming him. True only when everything was saved; on
// false nothing was written and the window keeps its edits.
bool enregistrerEtRecalculer(QWidget* parent, const QSqlDatabase& db,
                             const std::function<void()>& ecrire, const QString& procedure,
                             const QString& module);

} // namespace Reference
