#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The schema version of a database and the start-up check on it.
namespace MajBase {

// `Version de la base` of the Systeme row; no value when it is Null.
std::optional<double> version(const QSqlDatabase& db);

// Only the working file is ever brought forward: its name, without a final
// ".mdb", ends in "lgr". Archives (lgr.2019) and other files are left as
// they are.
bool estFichierDeTravail(const QString& chemin);

// Run at start-up while the splash is shown. A working database at the
// current version (or with no version) passes; an older one is refused
// with LogeraError and left untouched.
void Maj_base_donnees(const QSqlDatabase& db, const QString& chemin);

} // namespace MajBase
