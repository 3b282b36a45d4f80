#pragma once

#include "etapesmaj.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

// The upgrade chain: a working file of an earlier schema version brought to
// the current one, one step at a time, each step whole or not at all.
namespace MajDb {

struct Rappels {
    // The splash text of the step about to run.
    std::function<void(const QString&)> annoncer;
    // Computes every staff record again, once the chain is done, when a
    // step asked for it.
    std::function<void(const QSqlDatabase&)> recalculer;
};

// One step on the connection's working file, whose copy "lgr.<tag>" was
// made: its statements, the column properties of its version, its fills,
// its saved queries and its version number, all in one transaction.
// LogeraError on any failure, with nothing of the step written.
void executerEtape(const QSqlDatabase& db, const Etape& etape);

// Runs, in order, every step whose version is above the stored one, on the
// working file "lgr.mdb" only (an archive keeps its version; a Null version
// runs nothing). Each step first has its copy made by Sauve_db. The chain
// stops at the first step that did not happen (its copy could not be made,
// or it failed): LogeraError naming that step, the file left at the last
// version reached. Gives how many steps ran.
int Maj_base_donnees(const QSqlDatabase& db, const Rappels& rappels = {});

// How the chain runs. EnPlace, on a working file: each step has its copy
// made first and leaves the base whole at its version (tables in their form
// of that version, its saved queries). Import, on a base an import builds
// and throws away when anything fails (the Access file, only read, is its
// backup): no copy, and the saved queries and the forms of the tables are
// made once, for the last version, rather than at every step.
enum class Mode { EnPlace, Import };

// The same chain on any file, whatever its name (an imported base).
int mettreAJour(const QSqlDatabase& db, const Rappels& rappels = {}, Mode mode = Mode::EnPlace);

// The version as the user reads it: "1.0", "6.1.1", "10.2.0".
QString libelle(double version);

// The tags of the copies the chain makes from `version` on, in order.
QStringList copies(double version);

} // namespace MajDb
