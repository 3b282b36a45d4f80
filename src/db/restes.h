#pragma once

#include <QString>

// The temporary files and folders a job makes beside the files it works on
// carry the id of its process, so that what a job stopped dead leaves
// behind (a killed program, a power cut) can be told from the work of a
// job still running and removed by the next job on that folder.
namespace Restes {

// Whether a process of this id is running on this machine.
bool processusEnCours(qint64 pid);

// A name that no file of `dossier` has yet, for a copy being written by
// this process: "<base>.<pid>-<n>.tmp".
QString nomTemporaire(const QString& dossier, const QString& base);

// Gives the finished temporary file `provisoire` its name `cible` in one
// step, never over a file of that name, even one that appeared a moment
// ago. 0, or the system's error number (EEXIST: `cible` exists).
int renommerSansRemplacer(const QString& provisoire, const QString& cible);

// The pattern of the folder an import builds in: ".import-<pid>-XXXXXX",
// for QTemporaryDir.
QString modeleAtelierImport(const QString& dossier);

// The temporary name of a creation of the file `nomFichier` by the process
// `pid`: ".<nomFichier>.creation-<pid>".
QString nomCreation(const QString& nomFichier, qint64 pid);

// Removes from `dossier` what jobs of processes that no longer run left
// there: temporary copies and bases being created, with the journals the
// engine kept beside them, and import folders. A user's own file never has
// such a name; the work of a running process is left alone.
void nettoyer(const QString& dossier);

} // namespace Restes
