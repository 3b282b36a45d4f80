#include "connexion.h"

#include "comparaisonfrancaise.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace Connexion {

namespace {

const QByteArray EnteteSqlite("SQLite format 3\0", 16);

[[noreturn]] void inaccessible(const QString& texte) {
    throw DonneesInaccessibles(texte);
}

void verifierFichier(const QString& chemin) {
    if (chemin.isEmpty())
        inaccessible(QStringLiteral("Aucun fichier de données n'est configuré."));
    const QFileInfo info(chemin);
    if (!info.exists())
        inaccessible(QStringLiteral("Le fichier de données « %1 » est introuvable.").arg(chemin));
    if (!info.isFile())
        inaccessible(QStringLiteral("« %1 » n'est pas un fichier de données.").arg(chemin));
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        inaccessible(QStringLiteral("Le fichier de données « %1 » ne peut pas être lu : %2")
                         .arg(chemin, f.errorString()));
    if (f.read(EnteteSqlite.size()) != EnteteSqlite)
        inaccessible(
            QStringLiteral("Le fichier « %1 » n'est pas une base de données.").arg(chemin));
}

QSqlDatabase nouvelleConnexion(const QString& nom) {
    if (QSqlDatabase::contains(nom))
        fermer(nom);
    return QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom);
}

void configurer(QSqlDatabase& db) {
    // French sorting and searching on every text column.
    ComparaisonFrancaise::installer(db);
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    // Replaced or deleted values (an old password…) are overwritten in the
    // file, not left in its free pages.
    q.exec(QStringLiteral("PRAGMA secure_delete = ON"));
    // A page cache of 64 MiB holds the working year's tables for the runs
    // over every person.
    q.exec(QStringLiteral("PRAGMA cache_size = -65536"));
}

} // namespace

QSqlDatabase ouvrirFichier(const QString& chemin, const QString& nom) {
    verifierFichier(chemin);
    QSqlDatabase db = nouvelleConnexion(nom);
    // mode=rw: SQLite must never create the file.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=1000"));
    db.setDatabaseName(
        QUrl::fromLocalFile(QFileInfo(chemin).absoluteFilePath()).toString(QUrl::FullyEncoded) +
        QStringLiteral("?mode=rw"));
    if (!db.open()) {
        const QString texte = db.lastError().text();
        db = QSqlDatabase();
        fermer(nom);
        inaccessible(QStringLiteral("Impossible d'ouvrir « %1 » : %2").arg(chemin, texte));
    }
    configurer(db);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT [Version de la base] FROM Systeme"))) {
        const QSqlError e = q.lastError();
        const QString texte = e.databaseText();
        // Nothing may still hold the connection when it is removed.
        q = QSqlQuery();
        db = QSqlDatabase();
        fermer(nom);
        if (texte.contains(QLatin1String("locked")) || texte.contains(QLatin1String("busy")))
            inaccessible(QStringLiteral("Le fichier « %1 » est verrouillé par un autre programme.")
                             .arg(chemin));
        if (texte.contains(QLatin1String("no such")))
            inaccessible(QStringLiteral("Le fichier « %1 » n'est pas une base de données Logera.")
                             .arg(chemin));
        inaccessible(
            QStringLiteral("Le fichier « %1 » ne peut pas être lu : %2").arg(chemin, texte));
    }
    return db;
}

QSqlDatabase ouvrir(const SourceDonnees& source, const QString& nom) {
    if (source.pilote.compare(QLatin1String(Configuration::PiloteParDefaut), Qt::CaseInsensitive) !=
        0)
        inaccessible(
            QStringLiteral("Le pilote « %1 » n'est pas pris en charge.").arg(source.pilote));
    return ouvrirFichier(source.fichier, nom);
}

QSqlDatabase creerFichier(const QString& chemin, const QString& nom) {
    QSqlDatabase db = nouvelleConnexion(nom);
    db.setDatabaseName(chemin);
    if (!db.open()) {
        const QString texte = db.lastError().text();
        db = QSqlDatabase();
        fermer(nom);
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("Impossible de créer « %1 » : %2").arg(chemin, texte));
    }
    configurer(db);
    return db;
}

QSqlDatabase base(const QString& nom) {
    return QSqlDatabase::database(nom, false);
}

void fermer(const QString& nom) {
    if (!QSqlDatabase::contains(nom))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(nom, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(nom);
}

} // namespace Connexion
