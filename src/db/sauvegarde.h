#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Copies of the working file as a whole, made and checked by the database
// engine itself: a copy is written compacted by the engine, then read back
// and compared with its source before anything relies on it.
namespace Sauvegarde {

// The file the connection works on.
QString cheminBase(const QSqlDatabase& db);

// What the engine's integrity check finds in the connection's file: empty
// when the file is sound.
QStringList verifierIntegrite(const QSqlDatabase& db);

// Writes a compacted copy of the connection's file at `destination`;
// refused (LogeraError) when a file is already there. The connection stays
// open and usable.
void copieCompactee(const QSqlDatabase& db, const QString& destination);

// Reads the copy back: it must pass the integrity check, be a database of
// this program at a version it knows, and hold as many rows in each table
// as the source. LogeraError saying what is wrong otherwise.
void verifierCopie(const QSqlDatabase& source, const QString& copie);

// Compacts the connection's file in place, by the engine (the file is
// never deleted nor renamed).
void compacter(const QSqlDatabase& db);

} // namespace Sauvegarde

namespace Declarations {

// Checks the working file and writes its compacted, verified copy beside
// it: the working path without its last three characters ("mdb"), then
// `suffixe` (lgr.15 for "15"). An existing copy is never replaced. False
// after the standard box ("Sauve_db", "Declarations") on any failure, with
// no partial copy left behind; the connection stays usable.
bool Sauve_db(const QSqlDatabase& db, const QString& suffixe);

} // namespace Declarations
