#pragma once

#include <QSqlDatabase>
#include <functional>

class QWidget;

// "Importer une base Access…": the user picks an older Access working file
// and the folder of the new base; the file is imported and brought up to
// date there as lgr.mdb with the copies of the upgrade, under a progress
// window, then what was imported is shown and the user may choose to work
// on it from the next start.
namespace ImportationAccess {

void lancer(QWidget* parent, const std::function<void(const QSqlDatabase&)>& recalculer);

} // namespace ImportationAccess
