#pragma once

#include <QSqlDatabase>
#include <QStringList>
#include <functional>

class QWidget;

// "Importer une base Access…": the user picks an older Access working file
// and the folder of the new base; the file is imported and brought up to
// date there as lgr.mdb, with a copy of the base at its own version, under a
// progress window; then what was imported is shown and the user may choose
// to work on it from the next start. `recalculer` computes the records
// again when the upgrade asks for it and gives those to complete.
namespace ImportationAccess {

void lancer(QWidget* parent, const std::function<QStringList(const QSqlDatabase&)>& recalculer);

} // namespace ImportationAccess
