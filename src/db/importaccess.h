#pragma once

#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// Brings an older Access working file into a working file of this program:
// its rows copied at its own schema version, then the upgrade chain run to
// the current one. The Access file is only read.
namespace ImportAccess {

struct Options {
    // Make the archive lgr.<year> of the file's working year in the
    // destination folder, instead of the file named by the destination.
    bool archive = false;
    // What is being done: reading, each upgrade step, the recalculation.
    std::function<void(const QString&)> etape;
    // Computes every staff record again, when a step of the chain asks for
    // it; gives the records to complete when the run stopped at one.
    std::function<QStringList(const QSqlDatabase&)> recalculer;
};

struct Bilan {
    QString fichier;              // the file made
    QString copie;                // the copy of the base at its own version, if any
    double versionSource = 0;     // the Access file's version
    int etapes = 0;               // upgrade steps run
    QMap<QString, qint64> lignes; // rows copied, by table
    QStringList nonRepris;        // tables and columns (Table.Colonne) not known
    QStringList fichesACompleter; // records the recalculation could not compute
};

// Refused (LogeraError, nothing left behind) when the source is not an
// Access database, is damaged, has no Systeme row, says a version no
// release had or that its tables contradict, is of a version newer than
// the program's, or when the file to make, or the copy left beside it,
// already exists. The rows are copied at the file's version into a base
// built in a folder of its own beside the destination, which the upgrade
// chain then brings to the current version with no copy between its steps
// (the Access file, only read, is the import's backup). The finished base
// is written to its place as a checked copy, never over an existing file,
// with one copy "lgr.<tag>" beside it of the base as the Access file had
// it, under the name the chain gives the copy of the version it leaves.
Bilan importer(const QString& source, const QString& destination, const Options& options = {});

} // namespace ImportAccess
