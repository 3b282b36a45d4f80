#pragma once

#include "majdb.h"

#include <QMap>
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
    // The chain's splash texts, and the recalculation of every record, run
    // once after the chain.
    MajDb::Rappels rappels;
    std::function<void(const QString&)> etape; // what is being done
};

struct Bilan {
    QString fichier;              // the file made
    double versionSource = 0;     // the Access file's version
    int etapes = 0;               // upgrade steps run
    QMap<QString, qint64> lignes; // rows copied, by table
    QStringList nonRepris;        // tables and columns (Table.Colonne) not known
};

// Refused (LogeraError, nothing left behind) when the source is not an
// Access database, is damaged, has no Systeme row, is of a version newer
// than the program's, or when the file to make, or one of the copies the
// chain would leave beside it, already exists. The base is built and
// brought up to date in a folder of its own beside the destination, then
// moved into place with its copies, never over an existing file.
Bilan importer(const QString& source, const QString& destination, const Options& options = {});

} // namespace ImportAccess
