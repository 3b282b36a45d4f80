#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The working file "lgr.mdb" and, beside it, one archive "lgr.<année>" per
// closed year. The program works on one of them at a time: the data source
// says which, and a change takes effect at the next start.
namespace AnneesTravail {

// A copy of the working file `travail` named by `suffixe`, the year for an
// archive: its path without the last three characters ("mdb"), then the
// suffix.
QString cheminArchive(const QString& travail, const QString& suffixe);

// True when `chemin` is not a working file "lgr.mdb" (an archive, or any
// other file opened as the working file).
bool estArchive(const QString& chemin);

// True when the base open on `db` is an archive rather than the working
// base. A server holds only the working base.
bool archiveOuverte(const QSqlDatabase& db);

// The files the user may work on, for the file `chemin` now open: every
// archive "lgr.20??" of its folder, in name order, then the folder's
// working file "lgr.mdb" last, under the name the folder gives it (LGR.MDB
// …), and only when it exists. Full paths.
QStringList fichiers(const QString& chemin);

// The same for the base open on `db`; for a base on a server, the archives
// of its closed years (they are working files, in the folder of the
// default working file), the server base being chosen in the data
// source's settings.
QStringList fichiers(const QSqlDatabase& db);

// Points the data source at the working file `fichier` for the next start;
// the settings of a server, if any, are kept for a later choice.
void choisir(const QString& fichier);

} // namespace AnneesTravail
