#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The working file "lgr.mdb" and, beside it, one archive "lgr.<année>" per
// closed year. The program works on one of them at a time: the data source
// says which, and a change takes effect at the next start.
namespace AnneesTravail {

// The archive of `annee` for the working file `travail`: its path without
// the last three characters ("mdb"), then the year.
QString cheminArchive(const QString& travail, int annee);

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

// Points the data source at `fichier` for the next start, keeping its
// driver.
void choisir(const QString& fichier);

} // namespace AnneesTravail
