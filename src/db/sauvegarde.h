#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Copies of the working file as a whole, made and checked by the database
// engine itself: a copy is written compacted by the engine, then read back
// and compared with its source before anything relies on it. A base on a
// server is copied the same way into a working file, which then holds its
// rows and is checked against it table by table: backups and archives are
// working files whatever engine the working data lives on.
namespace Sauvegarde {

// The file the connection works on; LogeraError for a server base.
QString cheminBase(const QSqlDatabase& db);

// The folder where the base's own files go (the archives of its closed
// years, the copy kept before a restore): the working file's folder; for a
// server base, the folder of the default working file, made when missing.
QString dossierFichiers(const QSqlDatabase& db);

// A copy of the base named after its working file with another suffix: the
// working path without its last three characters ("mdb"), then `suffixe`
// ("lgr.2024" for "2024"); for a server base, "lgr." then `suffixe` in
// dossierFichiers().
QString cheminCopie(const QSqlDatabase& db, const QString& suffixe);

// How far the engine checks a file: Complet compares every index with its
// table as well; Structure checks pages, records and constraints only,
// enough for a copy the engine has just written, whose indexes it built
// from the tables.
enum class Controle { Complet, Structure };

// What the engine's integrity check finds in the connection's file (on a
// server, the server's checks of the base): empty when it is sound.
QStringList verifierIntegrite(const QSqlDatabase& db, Controle controle = Controle::Complet);

// Checks the connection's file and writes its compacted copy at
// `destination`, which must not exist: the copy is written under a
// temporary name beside it, read back (it must pass the integrity check, be
// a database of this program at a version it knows, and hold as many rows
// in each table as the file) and only then given its name, so that
// `destination` never holds a partial copy, even when the program is
// stopped on the way. The write lock is held from the copy to its check,
// so that no other program writes in between; a caller that opened a
// Transaction before keeps it until its own writes. LogeraError on any
// failure, with nothing left behind. A file this process has just built
// (an import's) need not be checked before its copy: Source::Neuve.
enum class Source { AVerifier, Neuve };
void copieVerifiee(const QSqlDatabase& db, const QString& destination,
                   Source source = Source::AVerifier);

// For the tests: `alterer` is called on each copy once written and before
// it is checked (a test spoils it there, to see the check refuse it); an
// empty function for none.
void definirAvantVerification(std::function<void(const QString& copie)> alterer);

// Compacts the connection's file in place, by the engine (the file is
// never deleted nor renamed); on a server, the server's VACUUM.
void compacter(const QSqlDatabase& db);

// Writes a verified backup of the connection's file into `dossier`, as
// "lgr.mdb": the working file is first compacted in place, its copy written
// under a temporary name in the folder, checked, and only then renamed over
// the folder's "lgr.mdb" (the earlier backup stays until the new one is
// sound). Then `Chemin sauvegarde` and `date_derniere_sauvegarde` of
// Systeme take the folder and `maintenant`. LogeraError on any failure,
// with the folder's earlier backup and the working file as they were.
void sauvegarderDans(const QSqlDatabase& db, const QString& dossier, const QDateTime& maintenant);

// Checks that `fichier` may replace the working file: it passes the
// integrity check, is a database of this program and is not of a version
// newer than the program. LogeraError saying why not.
void verifierSauvegarde(const QString& fichier);

// The name under which a restore keeps the replaced working file, beside
// it: "lgr avant restauration du dd-MM-yyyy hh-mm.mdb".
QString cheminAvantRestauration(const QString& travail, const QDateTime& maintenant);

// Puts the backup "lgr.mdb" of `dossier` in place of the working file
// `travail`, on which no connection of this process may be open: the
// backup is checked first (nothing changes when it is refused), then
// copied beside the working file and checked again. A sound working file
// is copied under its pre-restore name and given the backup's content
// under one write lock, so that what another program writes lands either
// in the file kept or in the restored one; a damaged one (or a file that is
// not a base of this program) is moved aside under that name; a missing one
// is simply replaced. Gives the pre-restore path, empty when there was no
// working file to keep.
QString restaurer(const QString& travail, const QString& dossier, const QDateTime& maintenant);

// Gives the base of the server connection `db` the rows of the backup
// "lgr.mdb" of `dossier`, which must be of the program's version: the
// backup is checked, copied into dossierFichiers() and checked again; then,
// under one write lock, the base is kept as a working file under its
// pre-restore name there and its rows replaced by the backup's, checked
// table by table. On any failure the base keeps its rows and no copy is
// left. Gives the pre-restore path.
QString restaurerServeur(const QSqlDatabase& db, const QString& dossier,
                         const QDateTime& maintenant);

// The restore of the working file of the connection `nom`: the connection
// is closed (no query may still use it), the file restored from `dossier`,
// and the connection opened again on the same path whatever happened, so
// that it then works on the restored data; a server base is restored by
// restaurerServeur() on the open connection. Gives the pre-restore path.
QString restaurerConnexion(const QString& nom, const QString& dossier, const QDateTime& maintenant);

// Checks the connection's file with the engine's integrity check. Damage
// that only concerns indexes is mended by rebuilding them; anything else is
// reported (LogeraError naming what was found, with the advice to restore
// a backup) and nothing is written. On a sound file, every person without
// an attachment is attached to "Etat". Gives how many persons were.
int reparer(const QSqlDatabase& db);

// What the database tools show of the working file.
struct Informations {
    QString chemin;
    std::optional<double> version;
    qint64 taille = 0; // bytes
    QDateTime derniereSauvegarde;
};
Informations informations(const QSqlDatabase& db);

} // namespace Sauvegarde

namespace Declarations {

// Checks the working file and writes its compacted, verified copy at
// cheminCopie(db, suffixe) (lgr.15 for "15"). An existing copy is never replaced. False
// after the standard box ("Sauve_db", "Declarations") on any failure, with
// no partial copy left behind; the connection stays usable.
bool Sauve_db(const QSqlDatabase& db, const QString& suffixe);

} // namespace Declarations
