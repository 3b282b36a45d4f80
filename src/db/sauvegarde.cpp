#include "sauvegarde.h"

#include "anneestravail.h"
#include "common/causesysteme.h"
#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "connexion.h"
#include "copiebase.h"
#include "datasource.h"
#include "dbvalues.h"
#include "entretienserveur.h"
#include "majbase.h"
#include "moteur.h"
#include "moteursqlite.h"
#include "restes.h"
#include "schemadef.h"
#include "sql.h"
#include "transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace Sauvegarde {

namespace {

[[noreturn]] void refuser(const QString& texte) {
    throw LogeraError(NumeroErreur::Generique, texte);
}

bool surServeur(const QSqlDatabase& db) {
    return moteurDe(db) == Moteur::PostgreSql;
}

std::function<void(const QString&)>& avantVerification() {
    static std::function<void(const QString&)> alterer;
    return alterer;
}

// Row counts of every table of the schema present in the file.
QMap<QString, qint64> nombresDeLignes(const QSqlDatabase& db) {
    QMap<QString, qint64> nombres;
    for (const Schema::TableDef& t : Schema::tables()) {
        if (Sql::tableExiste(db, t.nom))
            nombres.insert(t.nom,
                           Sql::valeur(db, QStringLiteral("SELECT Count(*) FROM [%1]").arg(t.nom))
                               .toLongLong());
    }
    return nombres;
}

// Reads the copy back: it must pass the integrity check, be a database of
// this program at a version it knows, and hold as many rows in each table
// as the source. What is wrong otherwise, or nothing.
QString defautCopie(const QSqlDatabase& source, const QString& copie) {
    QString defaut;
    try {
        Connexion::surFichier(
            copie, QStringLiteral("verification-copie"), [&](const QSqlDatabase& db) {
                if (!verifierIntegrite(db, Controle::Structure).isEmpty()) {
                    defaut = QStringLiteral("la copie écrite est endommagée");
                    return;
                }
                const std::optional<double> v = MajBase::version(db);
                if (v && *v > Schema::VersionCourante &&
                    !Schema::memeVersion(*v, Schema::VersionCourante))
                    defaut = QStringLiteral("la copie écrite est d'une version plus récente que le "
                                            "logiciel");
                else if (nombresDeLignes(db) != nombresDeLignes(source))
                    defaut =
                        QStringLiteral("la copie écrite ne contient pas les mêmes lignes que la "
                                       "base");
            });
    } catch (const DonneesInaccessibles&) {
        defaut = QStringLiteral("la copie écrite ne peut pas être relue");
    } catch (const Sql::ErreurBase&) {
        defaut = QStringLiteral("la copie écrite ne peut pas être relue");
    }
    return defaut;
}

// Writes the compacted copy of the connection's file at `temporaire` and
// checks it against the connection's rows; `echec` begins the refusal
// ("La copie « … » n'a pas été faite"). The caller holds the write lock of
// `db`: the copy and the rows it is compared with are then the same state.
// The engine cannot copy a file from inside a transaction of the connection
// that copies, so a second connection of this process, which the lock lets
// read, writes it.
void copierSousVerrou(const QSqlDatabase& db, const QString& temporaire, const QString& echec) {
    if (surServeur(db)) {
        // A server base is copied row by row into a new working file, which
        // the copy checks table by table against the base.
        try {
            SourceDonnees copie;
            copie.pilote = QLatin1String(Configuration::PiloteParDefaut);
            copie.fichier = temporaire;
            CopieBase::copier(db, copie);
        } catch (const LogeraError& e) {
            refuser(echec + QStringLiteral(" : ") + e.description());
        }
        return;
    }
    Connexion::surFichier(
        cheminBase(db), QStringLiteral("copie-sous-verrou"), [&](const QSqlDatabase& l) {
            QSqlQuery q(l);
            q.prepare(QStringLiteral("VACUUM INTO ?"));
            q.addBindValue(temporaire);
            if (!q.exec())
                refuser(echec + QStringLiteral(" : ") + Sql::causeFrancaise(q.lastError()));
        });
    if (avantVerification())
        avantVerification()(temporaire);
    const QString defaut = defautCopie(db, temporaire);
    if (!defaut.isEmpty())
        refuser(echec + QStringLiteral(" : ") + defaut + u'.');
}

// Waits until what was written to `chemin` is on the disk, so that a copy
// given its final name survives a power cut as well as a stopped program.
// Never called on a file a connection of this process holds open: closing
// a descriptor of it would drop that connection's locks.
void surDisque(const QString& chemin, bool dossier = false) {
    const int fd = ::open(QFile::encodeName(chemin).constData(),
                          O_RDONLY | O_CLOEXEC | (dossier ? O_DIRECTORY : 0));
    const bool ecrit = fd >= 0 && ::fsync(fd) == 0;
    const int erreur = errno;
    if (fd >= 0)
        ::close(fd);
    // Some file systems cannot sync a folder; the file itself is on disk.
    if (!ecrit && !dossier)
        refuser(QStringLiteral("« %1 » n'a pas pu être écrit sur le disque : %2.")
                    .arg(chemin, CauseSysteme::erreur(erreur)));
}

// Renames `source` over `destination` in one step: the destination is the
// old file or the new one, never neither.
void remplacer(const QString& source, const QString& destination) {
    surDisque(source);
    if (::rename(QFile::encodeName(source).constData(),
                 QFile::encodeName(destination).constData()) != 0)
        refuser(QStringLiteral("« %1 » n'a pas pu être remplacé : %2.")
                    .arg(destination, CauseSysteme::erreur(errno)));
    surDisque(QFileInfo(destination).path(), true);
}

// Gives the finished copy `provisoire` the name `destination`, never over
// a file of that name.
void nommer(const QString& provisoire, const QString& destination) {
    surDisque(provisoire);
    const int erreur = Restes::renommerSansRemplacer(provisoire, destination);
    if (erreur != 0)
        refuser(QStringLiteral("« %1 » n'a pas pu être écrit : %2.")
                    .arg(destination, CauseSysteme::erreur(erreur)));
    surDisque(QFileInfo(destination).path(), true);
}

void dossierAccessible(const QString& dossier) {
    const QFileInfo d(dossier);
    if (!d.isDir() || !d.isWritable())
        refuser(QStringLiteral("Le dossier « %1 » n'est pas accessible : choisissez un dossier "
                               "existant où vous pouvez écrire.")
                    .arg(dossier));
}

void travailSain(const QSqlDatabase& db, const QString& suite) {
    const QStringList problemes = verifierIntegrite(db);
    if (!problemes.isEmpty())
        refuser(QStringLiteral("Le fichier de travail est endommagé (%1) : %2")
                    .arg(problemes.mid(0, 3).join(QStringLiteral(" ; ")), suite));
}

} // namespace

// As the engine opened it (the connection's name is a URI).
QString cheminBase(const QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!surServeur(db) && q.exec(QStringLiteral("PRAGMA database_list")))
        while (q.next())
            if (q.value(1).toString() == QLatin1String("main"))
                return q.value(2).toString();
    throw LogeraError(NumeroErreur::Generique,
                      QStringLiteral("Le fichier de la base ne peut pas être déterminé."));
}

QString dossierFichiers(const QSqlDatabase& db) {
    if (!surServeur(db))
        return QFileInfo(cheminBase(db)).absolutePath();
    const QString dossier = QFileInfo(Configuration::fichierParDefaut()).absolutePath();
    if (!QDir().mkpath(dossier))
        refuser(QStringLiteral("Le dossier « %1 » n'a pas pu être créé.").arg(dossier));
    return dossier;
}

QString cheminCopie(const QSqlDatabase& db, const QString& suffixe) {
    return AnneesTravail::cheminArchive(
        surServeur(db) ? QDir(dossierFichiers(db)).filePath(QStringLiteral("lgr.mdb"))
                       : cheminBase(db),
        suffixe);
}

QStringList verifierIntegrite(const QSqlDatabase& db, Controle controle) {
    if (surServeur(db))
        return EntretienServeur::problemes(db, controle == Controle::Complet);
    QStringList problemes;
    try {
        QSqlQuery q = Sql::executer(db, controle == Controle::Complet
                                            ? QStringLiteral("PRAGMA integrity_check")
                                            : QStringLiteral("PRAGMA quick_check"));
        while (Sql::suivant(q)) {
            const QString ligne = q.value(0).toString();
            if (ligne != QLatin1String("ok"))
                problemes << ligne;
        }
    } catch (const Sql::ErreurBase& e) {
        // A file that cannot be read to its end is damaged; one that
        // another program holds is not.
        if ((e.numero() & 0xFF) == 5 || (e.numero() & 0xFF) == 6)
            throw;
        problemes << e.description();
    }
    return problemes;
}

void definirAvantVerification(std::function<void(const QString&)> alterer) {
    avantVerification() = std::move(alterer);
}

void compacter(const QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("VACUUM")))
        refuser(QStringLiteral("Le compactage de la base a échoué : %1")
                    .arg(Sql::causeFrancaise(q.lastError())));
}

void copieVerifiee(const QSqlDatabase& db, const QString& destination, Source source) {
    if (QFileInfo::exists(destination))
        refuser(QStringLiteral("Le fichier « %1 » existe déjà : il n'est pas remplacé.")
                    .arg(destination));
    if (source == Source::AVerifier)
        travailSain(db, QStringLiteral("la copie n'est pas faite."));
    const QFileInfo cible(destination);
    Restes::nettoyer(cible.path());
    const QString temporaire = Restes::nomTemporaire(cible.path(), cible.fileName());
    try {
        Transaction verrou(db);
        copierSousVerrou(db, temporaire,
                         QStringLiteral("La copie « %1 » n'a pas été faite").arg(destination));
        nommer(temporaire, destination);
    } catch (...) {
        QFile::remove(temporaire);
        throw;
    }
}

void sauvegarderDans(const QSqlDatabase& db, const QString& dossier, const QDateTime& maintenant) {
    dossierAccessible(dossier);
    travailSain(db, QStringLiteral("la sauvegarde n'est pas faite."));
    Restes::nettoyer(dossier);
    if (!surServeur(db))
        Restes::nettoyer(QFileInfo(cheminBase(db)).absolutePath());
    compacter(db);
    const QString temporaire = Restes::nomTemporaire(dossier, QStringLiteral("lgr"));
    try {
        {
            Transaction verrou(db);
            copierSousVerrou(db, temporaire,
                             QStringLiteral("La sauvegarde dans « %1 » n'a pas été faite (celle "
                                            "que le dossier avait reste en place)")
                                 .arg(dossier));
        }
        remplacer(temporaire, QDir(dossier).filePath(QStringLiteral("lgr.mdb")));
    } catch (...) {
        QFile::remove(temporaire);
        throw;
    }
    Sql::executer(db,
                  QStringLiteral("UPDATE Systeme SET [Chemin sauvegarde] = ?, "
                                 "date_derniere_sauvegarde = ?"),
                  {QDir::toNativeSeparators(dossier), maintenant});
}

void verifierSauvegarde(const QString& fichier) {
    if (!QFileInfo(fichier).isFile())
        refuser(QStringLiteral("Aucune sauvegarde « %1 » n'a été trouvée.").arg(fichier));
    try {
        Connexion::surFichier(
            fichier, QStringLiteral("verification-sauvegarde"), [&](const QSqlDatabase& db) {
                const QStringList problemes = verifierIntegrite(db);
                if (!problemes.isEmpty())
                    refuser(QStringLiteral("La sauvegarde « %1 » est endommagée : %2")
                                .arg(fichier, problemes.mid(0, 3).join(QStringLiteral(" ; "))));
                if (!Sql::tableExiste(db, QStringLiteral("Systeme")) ||
                    !Sql::tableExiste(db, QStringLiteral("Personnel")))
                    refuser(
                        QStringLiteral("« %1 » n'est pas une base de ce logiciel.").arg(fichier));
                const std::optional<double> v = MajBase::version(db);
                if (v && *v > Schema::VersionCourante &&
                    !Schema::memeVersion(*v, Schema::VersionCourante))
                    refuser(
                        QStringLiteral("La sauvegarde « %1 » est d'une version plus récente (%2) "
                                       "que le logiciel.")
                            .arg(fichier)
                            .arg(*v));
            });
    } catch (const DonneesInaccessibles& e) {
        refuser(
            QStringLiteral("La sauvegarde ne peut pas être utilisée : %1").arg(e.description()));
    }
}

QString cheminAvantRestauration(const QString& travail, const QDateTime& maintenant) {
    return QFileInfo(travail).dir().filePath(
        QStringLiteral("lgr avant restauration du %1.mdb")
            .arg(maintenant.toString(QStringLiteral("dd-MM-yyyy hh-mm"))));
}

namespace {

// The working file a restore replaces, as it finds it.
enum class EtatTravail { Absent, Sain, Endommage };

EtatTravail examinerTravail(const QString& travail) {
    if (!QFileInfo::exists(travail) && !QFileInfo(travail).isSymLink())
        return EtatTravail::Absent;
    using Raison = DonneesInaccessibles::Raison;
    try {
        bool sain = true;
        Connexion::surFichier(travail, QStringLiteral("restauration-examen"),
                              [&](const QSqlDatabase& db) {
                                  sain = verifierIntegrite(db, Controle::Structure).isEmpty();
                              });
        return sain ? EtatTravail::Sain : EtatTravail::Endommage;
    } catch (const DonneesInaccessibles& e) {
        // A file in use or out of reach is left alone; one that is not a
        // sound base of this program is what a restore is for.
        if (e.raison() == Raison::Endommage || e.raison() == Raison::Etranger)
            return EtatTravail::Endommage;
        refuser(QStringLiteral("Le fichier de travail ne peut pas être remplacé : %1")
                    .arg(e.description()));
    }
}

// Copies the file open as `fd` to `avant`, written under a temporary name
// and given its name once whole.
void garderCopie(int fd, const QString& avant) {
    const QFileInfo cible(avant);
    const QString temporaire = Restes::nomTemporaire(cible.path(), cible.fileName());
    try {
        QFile copie(temporaire);
        if (!copie.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            refuser(QStringLiteral("Le fichier de travail n'a pas pu être gardé sous « %1 » : "
                                   "%2.")
                        .arg(avant, CauseSysteme::fichier(copie)));
        QByteArray bloc(1 << 20, Qt::Uninitialized);
        for (off_t position = 0;;) {
            const ssize_t lus = ::pread(fd, bloc.data(), bloc.size(), position);
            if (lus < 0)
                refuser(QStringLiteral("Le fichier de travail n'a pas pu être lu : %1.")
                            .arg(CauseSysteme::erreur(errno)));
            if (lus == 0)
                break;
            if (copie.write(bloc.constData(), lus) != lus)
                refuser(QStringLiteral("Le fichier de travail n'a pas pu être gardé sous « %1 » "
                                       ": %2.")
                            .arg(avant, CauseSysteme::fichier(copie)));
            position += lus;
        }
        if (!copie.flush())
            refuser(QStringLiteral("Le fichier de travail n'a pas pu être gardé sous « %1 » : "
                                   "%2.")
                        .arg(avant, CauseSysteme::fichier(copie)));
        copie.close();
        nommer(temporaire, avant);
    } catch (...) {
        QFile::remove(temporaire);
        throw;
    }
}

// What the engine's result code `code` on the connection means.
[[noreturn]] void echecCopie(sqlite3* base, int code) {
    QSqlError e(QString(), QString::fromUtf8(sqlite3_errmsg(base)), QSqlError::StatementError,
                QString::number(code));
    refuser(QStringLiteral("La restauration n'a pas été faite : %1").arg(Sql::causeFrancaise(e)));
}

// Gives the sound working file `travail` the content of the checked copy
// `copie`, after keeping it byte for byte under `avant`. Both happen under
// the working file's write lock, taken by the engine's copy before any page
// is written: no other program can write between the file kept and the
// file restored, and a program that has the working file open goes on
// with the restored content.
void remplacerContenu(const QString& travail, const QString& copie, const QString& avant) {
    // Closing a descriptor of a file drops every lock the process holds on
    // it: this one, for the copy kept, is closed only once the connections
    // to the file are.
    const int fd = ::open(QFile::encodeName(travail).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        refuser(QStringLiteral("Le fichier de travail ne peut pas être lu : %1.")
                    .arg(CauseSysteme::erreur(errno)));
    struct Descripteur {
        int fd;
        ~Descripteur() { ::close(fd); }
    } descripteur{fd};
    const QString nomTravail = QStringLiteral("restauration-travail");
    const QString nomCopie = QStringLiteral("restauration-copie");
    struct Connexions {
        const QString& a;
        const QString& b;
        ~Connexions() {
            Connexion::fermer(a);
            Connexion::fermer(b);
        }
    } connexions{nomTravail, nomCopie};
    const QSqlDatabase cible = Connexion::ouvrirFichier(travail, nomTravail);
    const QSqlDatabase source = Connexion::ouvrirFichier(copie, nomCopie);
    sqlite3* base = moteurSqlite(cible);
    sqlite3_backup* remplacement = sqlite3_backup_init(base, "main", moteurSqlite(source), "main");
    if (!remplacement)
        echecCopie(base, sqlite3_errcode(base));
    // No page copied yet: the write lock only.
    int code = sqlite3_backup_step(remplacement, 0);
    if (code != SQLITE_OK && code != SQLITE_DONE) {
        sqlite3_backup_finish(remplacement);
        echecCopie(base, code);
    }
    try {
        garderCopie(fd, avant);
    } catch (...) {
        sqlite3_backup_finish(remplacement);
        throw;
    }
    code = sqlite3_backup_step(remplacement, -1);
    const int fin = sqlite3_backup_finish(remplacement);
    if (code != SQLITE_DONE || fin != SQLITE_OK) {
        // Nothing of the working file changed: the copy kept is not needed.
        QFile::remove(avant);
        echecCopie(base, code != SQLITE_DONE ? code : fin);
    }
}

// Moves a damaged working file (and the journal the engine may have left
// beside it, which would otherwise be played back onto the restored file)
// aside under `avant`, then gives the checked copy its place.
void remplacerEndommage(const QString& travail, const QString& copie, const QString& avant) {
    const QString journal = travail + QStringLiteral("-journal");
    int erreur = Restes::renommerSansRemplacer(travail, avant);
    if (erreur != 0)
        refuser(QStringLiteral("Le fichier de travail endommagé n'a pas pu être gardé sous « %1 » "
                               ": %2.")
                    .arg(avant, CauseSysteme::erreur(erreur)));
    // The damaged file's journal leaves with it: left behind, it would be
    // played back onto the restored file.
    if (QFileInfo::exists(journal)) {
        erreur = Restes::renommerSansRemplacer(journal, avant + QStringLiteral("-journal"));
        if (erreur != 0) {
            Restes::renommerSansRemplacer(avant, travail);
            refuser(QStringLiteral("Le journal du fichier de travail endommagé n'a pas pu être "
                                   "gardé : %1.")
                        .arg(CauseSysteme::erreur(erreur)));
        }
    }
    erreur = Restes::renommerSansRemplacer(copie, travail);
    if (erreur != 0) {
        Restes::renommerSansRemplacer(avant, travail);
        refuser(QStringLiteral("La sauvegarde n'a pas pu prendre la place du fichier de travail : "
                               "%1.")
                    .arg(CauseSysteme::erreur(erreur)));
    }
}

// What a restore readies before it replaces anything: the backup
// "lgr.mdb" of `dossier` checked, the pre-restore name of `travail` free,
// and the backup, which may sit on a removable disk, copied beside
// `travail` under a temporary name and checked again. The caller removes
// the copy.
struct CopieARestaurer {
    QString sauvegarde;
    QString avant;
    QString temporaire;
};

CopieARestaurer preparerRestauration(const QString& travail, const QString& dossier,
                                     const QDateTime& maintenant) {
    const QString sauvegarde = QDir(dossier).filePath(QStringLiteral("lgr.mdb"));
    verifierSauvegarde(sauvegarde);
    const QString dossierTravail = QFileInfo(travail).absolutePath();
    Restes::nettoyer(dossierTravail);
    const CopieARestaurer r{sauvegarde, cheminAvantRestauration(travail, maintenant),
                            Restes::nomTemporaire(dossierTravail, QStringLiteral("lgr"))};
    if (QFileInfo::exists(r.avant))
        refuser(QStringLiteral("« %1 » existe déjà : attendez une minute avant de restaurer de "
                               "nouveau.")
                    .arg(r.avant));
    try {
        if (!QFile::copy(sauvegarde, r.temporaire))
            refuser(QStringLiteral("La sauvegarde n'a pas pu être copiée dans « %1 ».")
                        .arg(dossierTravail));
        verifierSauvegarde(r.temporaire);
    } catch (...) {
        QFile::remove(r.temporaire);
        throw;
    }
    return r;
}

} // namespace

QString restaurer(const QString& travail, const QString& dossier, const QDateTime& maintenant) {
    const QString dossierTravail = QFileInfo(travail).absolutePath();
    const auto [sauvegarde, avant, temporaire] = preparerRestauration(travail, dossier, maintenant);
    try {
        surDisque(temporaire);
        switch (examinerTravail(travail)) {
        case EtatTravail::Sain:
            remplacerContenu(travail, temporaire, avant);
            QFile::remove(temporaire);
            return avant;
        case EtatTravail::Endommage:
            remplacerEndommage(travail, temporaire, avant);
            surDisque(dossierTravail, true);
            return avant;
        case EtatTravail::Absent:
            // A journal without its base can restore nothing, and would be
            // played back onto the restored file.
            QFile::remove(travail + QStringLiteral("-journal"));
            nommer(temporaire, travail);
            return {};
        }
    } catch (...) {
        QFile::remove(temporaire);
        throw;
    }
    return {};
}

QString restaurerServeur(const QSqlDatabase& db, const QString& dossier,
                         const QDateTime& maintenant) {
    const auto [sauvegarde, avant, temporaire] = preparerRestauration(
        QDir(dossierFichiers(db)).filePath(QStringLiteral("lgr.mdb")), dossier, maintenant);
    try {
        Connexion::surFichier(
            temporaire, QStringLiteral("restauration-version"), [&](const QSqlDatabase& copie) {
                const std::optional<double> v = MajBase::version(copie);
                if (!v || !Schema::memeVersion(*v, Schema::VersionCourante))
                    refuser(QStringLiteral("La sauvegarde « %1 » est de la version %2 : une base "
                                           "du serveur ne reprend qu'une sauvegarde de la "
                                           "version du logiciel (%3). Ouvrez-la d'abord comme "
                                           "fichier de travail pour la mettre à jour.")
                                .arg(sauvegarde)
                                .arg(v.value_or(0))
                                .arg(Schema::VersionCourante));
            });
        // One write lock from the copy kept to the rows restored: what
        // another workstation writes lands in the one or the other.
        Transaction verrou(db);
        copieVerifiee(db, avant, Source::Neuve);
        try {
            Connexion::surFichier(
                temporaire, QStringLiteral("restauration-copie"),
                [&](const QSqlDatabase& copie) { CopieBase::remplacerLignes(copie, db); });
            verrou.valider();
        } catch (...) {
            // Nothing of the base changed: the copy kept is not needed.
            QFile::remove(avant);
            throw;
        }
    } catch (const DonneesInaccessibles& e) {
        QFile::remove(temporaire);
        refuser(
            QStringLiteral("La sauvegarde ne peut pas être utilisée : %1").arg(e.description()));
    } catch (...) {
        QFile::remove(temporaire);
        throw;
    }
    QFile::remove(temporaire);
    return avant;
}

QString restaurerConnexion(const QString& nom, const QString& dossier,
                           const QDateTime& maintenant) {
    if (surServeur(Connexion::base(nom)))
        return restaurerServeur(Connexion::base(nom), dossier, maintenant);
    const QString travail = cheminBase(Connexion::base(nom));
    Connexion::fermer(nom);
    QString avant;
    try {
        avant = restaurer(travail, dossier, maintenant);
    } catch (...) {
        Connexion::ouvrirFichier(travail, nom);
        throw;
    }
    Connexion::ouvrirFichier(travail, nom);
    return avant;
}

int reparer(const QSqlDatabase& db) {
    QStringList problemes = verifierIntegrite(db);
    if (!problemes.isEmpty()) {
        // Indexes are rebuilt from the tables; damaged tables cannot be.
        if (surServeur(db)) {
            EntretienServeur::reconstruireIndex(db);
            problemes = verifierIntegrite(db);
        } else {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("REINDEX")))
                problemes = verifierIntegrite(db);
        }
    }
    if (!problemes.isEmpty())
        refuser(QStringLiteral("La base de données est endommagée et ne peut pas être réparée : "
                               "%1. Restaurez la dernière sauvegarde.")
                    .arg(problemes.mid(0, 5).join(QStringLiteral(" ; "))));
    return Sql::executer(db, QStringLiteral("UPDATE Personnel SET Rattachement = 'Etat' WHERE "
                                            "Rattachement Is Null Or Rattachement = ''"))
        .numRowsAffected();
}

Informations informations(const QSqlDatabase& db) {
    Informations infos;
    infos.version = MajBase::version(db);
    if (surServeur(db)) {
        infos.chemin = EntretienServeur::designation(db);
        infos.taille = EntretienServeur::taille(db);
    } else {
        infos.chemin = cheminBase(db);
        infos.taille = QFileInfo(infos.chemin).size();
    }
    infos.derniereSauvegarde = ValeursBase::dateHeure(
        Sql::valeur(db, QStringLiteral("SELECT date_derniere_sauvegarde FROM Systeme")));
    return infos;
}

} // namespace Sauvegarde

namespace Declarations {

bool Sauve_db(const QSqlDatabase& db, const QString& suffixe) {
    try {
        Sauvegarde::copieVerifiee(db, Sauvegarde::cheminCopie(db, suffixe));
        return true;
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Sauve_db"),
                               QStringLiteral("Declarations"));
        return false;
    }
}

} // namespace Declarations
