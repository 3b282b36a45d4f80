#include "sauvegarde.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "connexion.h"
#include "dbvalues.h"
#include "majbase.h"
#include "schemadef.h"
#include "sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace Sauvegarde {

namespace {

[[noreturn]] void refuser(const QString& texte) {
    throw LogeraError(NumeroErreur::Generique, texte);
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

} // namespace

// As the engine opened it (the connection's name is a URI).
QString cheminBase(const QSqlDatabase& db) {
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA database_list")))
        while (q.next())
            if (q.value(1).toString() == QLatin1String("main"))
                return q.value(2).toString();
    throw LogeraError(NumeroErreur::Generique,
                      QStringLiteral("Le fichier de la base ne peut pas être déterminé."));
}

QStringList verifierIntegrite(const QSqlDatabase& db, Controle controle) {
    QSqlQuery q(db);
    if (!q.exec(controle == Controle::Complet ? QStringLiteral("PRAGMA integrity_check")
                                              : QStringLiteral("PRAGMA quick_check")))
        return {q.lastError().text()};
    QStringList problemes;
    while (q.next()) {
        const QString ligne = q.value(0).toString();
        if (ligne != QLatin1String("ok"))
            problemes << ligne;
    }
    return problemes;
}

void copieCompactee(const QSqlDatabase& db, const QString& destination) {
    if (QFileInfo::exists(destination))
        refuser(QStringLiteral("Le fichier « %1 » existe déjà : il n'est pas remplacé.")
                    .arg(destination));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(destination);
    if (!q.exec())
        refuser(QStringLiteral("La copie de la base vers « %1 » a échoué : %2")
                    .arg(destination, q.lastError().text()));
}

void verifierCopie(const QSqlDatabase& source, const QString& copie) {
    const QString nom = QStringLiteral("verification-copie");
    try {
        const QSqlDatabase db = Connexion::ouvrirFichier(copie, nom);
        const QStringList problemes = verifierIntegrite(db, Controle::Structure);
        if (!problemes.isEmpty())
            refuser(QStringLiteral("La copie « %1 » est endommagée : %2")
                        .arg(copie, problemes.join(QStringLiteral(" ; "))));
        const std::optional<double> v = MajBase::version(db);
        if (v && *v > Schema::VersionCourante && !Schema::memeVersion(*v, Schema::VersionCourante))
            refuser(QStringLiteral("La copie « %1 » est d'une version plus récente que le "
                                   "logiciel.")
                        .arg(copie));
        if (nombresDeLignes(db) != nombresDeLignes(source))
            refuser(QStringLiteral("La copie « %1 » ne contient pas les mêmes lignes que la base.")
                        .arg(copie));
    } catch (...) {
        Connexion::fermer(nom);
        throw;
    }
    Connexion::fermer(nom);
}

void compacter(const QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("VACUUM")))
        refuser(QStringLiteral("Le compactage de la base a échoué : %1").arg(q.lastError().text()));
}

namespace {

// A name that no file of the folder has yet, for a copy being written.
QString nomTemporaire(const QString& dossier, const QString& base) {
    for (int n = 0;; ++n) {
        const QString nom = QDir(dossier).filePath(QStringLiteral("%1.%2-%3.tmp")
                                                       .arg(base)
                                                       .arg(QCoreApplication::applicationPid())
                                                       .arg(n));
        if (!QFileInfo::exists(nom))
            return nom;
    }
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
        refuser(QStringLiteral("« %1 » n'a pas pu être écrit sur le disque : %2")
                    .arg(chemin, QString::fromLocal8Bit(std::strerror(erreur))));
}

// Renames `source` over `destination` in one step: the destination is the
// old file or the new one, never neither.
void remplacer(const QString& source, const QString& destination) {
    surDisque(source);
    std::error_code erreur;
    std::filesystem::rename(std::filesystem::path(source.toStdString()),
                            std::filesystem::path(destination.toStdString()), erreur);
    if (erreur)
        refuser(QStringLiteral("« %1 » n'a pas pu remplacer « %2 » : %3")
                    .arg(source, destination, QString::fromStdString(erreur.message())));
    surDisque(QFileInfo(destination).path(), true);
}

void dossierAccessible(const QString& dossier) {
    const QFileInfo d(dossier);
    if (!d.isDir() || !d.isWritable())
        refuser(QStringLiteral("Le dossier « %1 » n'est pas accessible : choisissez un dossier "
                               "existant où vous pouvez écrire.")
                    .arg(dossier));
}

} // namespace

void copieVerifiee(const QSqlDatabase& db, const QString& destination) {
    if (QFileInfo::exists(destination))
        refuser(QStringLiteral("Le fichier « %1 » existe déjà : il n'est pas remplacé.")
                    .arg(destination));
    const QStringList problemes = verifierIntegrite(db);
    if (!problemes.isEmpty())
        refuser(QStringLiteral("Le fichier de travail est endommagé : %1")
                    .arg(problemes.join(QStringLiteral(" ; "))));
    const QFileInfo cible(destination);
    const QString temporaire = nomTemporaire(cible.path(), cible.fileName());
    try {
        copieCompactee(db, temporaire);
        verifierCopie(db, temporaire);
        // A second name given to the checked copy: refused when the
        // destination appeared meanwhile, and the destination is either
        // absent or whole, never half written.
        surDisque(temporaire);
        if (::link(QFile::encodeName(temporaire).constData(),
                   QFile::encodeName(destination).constData()) != 0)
            refuser(QStringLiteral("La copie « %1 » n'a pas pu être écrite : %2")
                        .arg(destination, QString::fromLocal8Bit(std::strerror(errno))));
        surDisque(cible.path(), true);
    } catch (...) {
        QFile::remove(temporaire);
        throw;
    }
    QFile::remove(temporaire);
}

void sauvegarderDans(const QSqlDatabase& db, const QString& dossier, const QDateTime& maintenant) {
    dossierAccessible(dossier);
    const QStringList problemes = verifierIntegrite(db);
    if (!problemes.isEmpty())
        refuser(QStringLiteral("Le fichier de travail est endommagé : %1 ; la sauvegarde n'est "
                               "pas faite.")
                    .arg(problemes.join(QStringLiteral(" ; "))));
    compacter(db);
    const QString temporaire = nomTemporaire(dossier, QStringLiteral("lgr"));
    try {
        copieCompactee(db, temporaire);
        verifierCopie(db, temporaire);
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
    const QString nom = QStringLiteral("verification-sauvegarde");
    try {
        const QSqlDatabase db = Connexion::ouvrirFichier(fichier, nom);
        const QStringList problemes = verifierIntegrite(db);
        if (!problemes.isEmpty())
            refuser(QStringLiteral("La sauvegarde « %1 » est endommagée : %2")
                        .arg(fichier, problemes.join(QStringLiteral(" ; "))));
        if (!Sql::tableExiste(db, QStringLiteral("Systeme")) ||
            !Sql::tableExiste(db, QStringLiteral("Personnel")))
            refuser(QStringLiteral("« %1 » n'est pas une base de ce logiciel.").arg(fichier));
        const std::optional<double> v = MajBase::version(db);
        if (v && *v > Schema::VersionCourante && !Schema::memeVersion(*v, Schema::VersionCourante))
            refuser(QStringLiteral("La sauvegarde « %1 » est d'une version plus récente (%2) que "
                                   "le logiciel.")
                        .arg(fichier)
                        .arg(*v));
    } catch (const DonneesInaccessibles& e) {
        Connexion::fermer(nom);
        refuser(
            QStringLiteral("La sauvegarde ne peut pas être utilisée : %1").arg(e.description()));
    } catch (...) {
        Connexion::fermer(nom);
        throw;
    }
    Connexion::fermer(nom);
}

QString cheminAvantRestauration(const QString& travail, const QDateTime& maintenant) {
    return QFileInfo(travail).dir().filePath(
        QStringLiteral("lgr avant restauration du %1.mdb")
            .arg(maintenant.toString(QStringLiteral("dd-MM-yyyy hh-mm"))));
}

QString restaurer(const QString& travail, const QString& dossier, const QDateTime& maintenant) {
    const QString sauvegarde = QDir(dossier).filePath(QStringLiteral("lgr.mdb"));
    verifierSauvegarde(sauvegarde);
    const QString avant = cheminAvantRestauration(travail, maintenant);
    if (QFileInfo::exists(avant))
        refuser(QStringLiteral("« %1 » existe déjà : attendez une minute avant de restaurer de "
                               "nouveau.")
                    .arg(avant));
    const QString temporaire = nomTemporaire(QFileInfo(travail).path(), QStringLiteral("lgr"));
    try {
        if (!QFile::copy(sauvegarde, temporaire))
            refuser(QStringLiteral("La sauvegarde n'a pas pu être copiée à côté du fichier de "
                                   "travail."));
        verifierSauvegarde(temporaire);
        if (!QFile::copy(travail, avant))
            refuser(QStringLiteral("Le fichier de travail n'a pas pu être gardé sous « %1 ».")
                        .arg(avant));
        surDisque(avant);
        remplacer(temporaire, travail);
    } catch (...) {
        QFile::remove(temporaire);
        throw;
    }
    return avant;
}

QString restaurerConnexion(const QString& nom, const QString& dossier,
                           const QDateTime& maintenant) {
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
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("REINDEX")))
            problemes = verifierIntegrite(db);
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
    infos.chemin = cheminBase(db);
    infos.version = MajBase::version(db);
    infos.taille = QFileInfo(infos.chemin).size();
    infos.derniereSauvegarde = ValeursBase::dateHeure(
        Sql::valeur(db, QStringLiteral("SELECT date_derniere_sauvegarde FROM Systeme")));
    return infos;
}

} // namespace Sauvegarde

namespace Declarations {

bool Sauve_db(const QSqlDatabase& db, const QString& suffixe) {
    try {
        const QString travail = Sauvegarde::cheminBase(db);
        Sauvegarde::copieVerifiee(db, travail.left(travail.size() - 3) + suffixe);
        return true;
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Sauve_db"),
                               QStringLiteral("Declarations"));
        return false;
    }
}

} // namespace Declarations
