#pragma once

#include "datasource.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The schema version of a database and the checks a database passes before
// the program works on it.
namespace MajBase {

// `Version de la base` of the Systeme row; no value when it is Null or when
// there is no row. A value that is not a number throws LogeraError.
std::optional<double> version(const QSqlDatabase& db);

// Only the working file is ever brought forward: its name, without a final
// ".mdb", ends in "lgr". Archives (lgr.2019) and other files are left as
// they are.
bool estFichierDeTravail(const QString& chemin);

// The version step of opening: a working database at the current version
// (or with no version) passes; an older one is refused with LogeraError
// and left untouched.
// `designation`: how the message names the base, when not by `chemin`.
void Maj_base_donnees(const QSqlDatabase& db, const QString& chemin,
                      const QString& designation = {});

// The one way the program opens the file it works on, at start-up and for
// every job of the command line: on the connection `nom`, a file that is a
// database of this program (Connexion::ouvrir), with its Systeme row and a
// version that is Null or a number, passed by Maj_base_donnees; a base at
// the current version gets any saved query it lacks. A refused
// file is left untouched and the connection closed: DonneesInaccessibles
// when it is not a usable database of this program, LogeraError for its
// version.
//
// Start-up brings an older working file forward itself, once its splash
// window shows (MajDb): it asks for such files to be let through, and the
// leftovers of jobs killed on the way are cleared from the file's folder.
enum class Anciennes { Refusees, AMettreAJour };
QSqlDatabase ouvrirBase(const SourceDonnees& source, const QString& nom,
                        Anciennes anciennes = Anciennes::Refusees);

} // namespace MajBase
