#include "connexion.h"

#include "common/causesysteme.h"
#include "comparaisonfrancaise.h"
#include "sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace Connexion {

namespace {

int g_attenteVerrou = AttenteVerrouMs;

QuestionMotDePasse& questionMotDePasse() {
    static QuestionMotDePasse question;
    return question;
}

// The passwords given in this process, by base: in memory only.
QHash<QString, QString>& motsDePasse() {
    static QHash<QString, QString> donnes;
    return donnes;
}

QString cleMotDePasse(const SourceDonnees& source) {
    return QStringList{source.hote, QString::number(source.port), source.base, source.utilisateur,
                       source.service}
        .join(QChar(0x1F));
}

// Whether libpq's refusal is for a password it lacks or that was wrong,
// whatever language it answers in.
bool motDePasseAttendu(const QString& message) {
    for (const char* signe : {"no password supplied", "password authentication failed",
                              "aucun mot de passe", "authentification par mot de passe"}) {
        if (message.contains(QLatin1String(signe), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

using Raison = DonneesInaccessibles::Raison;

[[noreturn]] void inaccessible(const QString& texte, Raison raison = Raison::Illisible) {
    throw DonneesInaccessibles(texte, raison);
}

// `absolu` is checked, `chemin` (as the user wrote it) named. The file is
// not opened here: closing any descriptor of a file drops the locks every
// connection of this process holds on it.
void verifierFichier(const QString& absolu, const QString& chemin) {
    if (chemin.isEmpty())
        inaccessible(QStringLiteral("Aucun fichier de données n'est configuré."));
    const QFileInfo info(absolu);
    if (!info.exists())
        inaccessible(QStringLiteral("Le fichier de données « %1 » est introuvable.").arg(chemin),
                     Raison::Absent);
    if (!info.isFile())
        inaccessible(QStringLiteral("« %1 » n'est pas un fichier de données.").arg(chemin));
    if (!info.isReadable())
        inaccessible(
            QStringLiteral("Le fichier de données « %1 » ne peut pas être lu.").arg(chemin));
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

// Opens the existing file `absolu`. The engine gets it as a URI built from
// the absolute path, every special character escaped, so that no name is
// read as anything but a file; mode=rw: it never creates the file.
QSqlDatabase connecter(const QString& absolu, const QString& chemin, const QString& nom) {
    QSqlDatabase db = nouvelleConnexion(nom);
    db.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(g_attenteVerrou));
    db.setDatabaseName(QUrl::fromLocalFile(absolu).toString(QUrl::FullyEncoded) +
                       QStringLiteral("?mode=rw"));
    if (!db.open()) {
        const QString cause = Sql::causeFrancaise(db.lastError());
        db = QSqlDatabase();
        fermer(nom);
        inaccessible(QStringLiteral("Impossible d'ouvrir « %1 » : %2").arg(chemin, cause));
    }
    return db;
}

} // namespace

void definirAttenteVerrou(int millisecondes) {
    g_attenteVerrou = millisecondes;
}

QString cheminAbsolu(const QString& chemin) {
    // QDir would keep a name beginning with ':' as it is (a Qt resource).
    if (chemin.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(chemin);
    return QDir::cleanPath(QDir::currentPath() + QLatin1Char('/') + chemin);
}

QSqlDatabase ouvrirFichier(const QString& chemin, const QString& nom) {
    const QString absolu = cheminAbsolu(chemin);
    verifierFichier(absolu, chemin);
    QSqlDatabase db = connecter(absolu, chemin, nom);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT [Version de la base] FROM Systeme"))) {
        const QSqlError e = q.lastError();
        const QString texte = e.databaseText();
        const QString cause = Sql::causeFrancaise(e);
        const int code = e.nativeErrorCode().toInt() & 0xFF;
        // Nothing may still hold the connection when it is removed.
        q = QSqlQuery();
        db = QSqlDatabase();
        fermer(nom);
        if (code == 5 || code == 6) // SQLITE_BUSY, SQLITE_LOCKED
            inaccessible(QStringLiteral("Le fichier « %1 » est verrouillé par un autre programme.")
                             .arg(chemin),
                         Raison::Verrouille);
        if (code == 26) // SQLITE_NOTADB
            inaccessible(
                QStringLiteral("Le fichier « %1 » n'est pas une base de données.").arg(chemin),
                Raison::Etranger);
        if (texte.contains(QLatin1String("no such")))
            inaccessible(QStringLiteral("Le fichier « %1 » n'est pas une base de données Logera.")
                             .arg(chemin),
                         Raison::Etranger);
        inaccessible(
            QStringLiteral("Le fichier « %1 » ne peut pas être lu : %2").arg(chemin, cause),
            code == 11 ? Raison::Endommage : Raison::Illisible); // SQLITE_CORRUPT
    }
    q.finish();
    configurer(db);
    return db;
}

namespace {

// A libpq parameter's value as its connection string wants it: quoted, with
// its quotes and backslashes escaped.
QString valeurConnexion(const QString& valeur) {
    QString v = valeur;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

} // namespace

QString causeConnexion(const QString& message, const SourceDonnees& source) {
    const QString m = message.toLower();
    const auto dit = [&m](std::initializer_list<const char*> mots) {
        for (const char* mot : mots) {
            if (m.contains(QString::fromUtf8(mot)))
                return true;
        }
        return false;
    };
    if (dit({"password", "authentication", "mot de passe", "authentification"}))
        return QStringLiteral("l'identification de l'utilisateur a échoué (vérifiez le nom de "
                              "l'utilisateur et le fichier de mots de passe de PostgreSQL)");
    const bool absent = dit({"does not exist", "n'existe pas"});
    if (absent && dit({"database", "base de données"}))
        return QStringLiteral("la base « %1 » n'existe pas sur ce serveur").arg(source.base);
    if (absent && dit({"role", "rôle"}))
        return QStringLiteral("l'utilisateur « %1 » n'existe pas sur ce serveur")
            .arg(source.utilisateur);
    if (dit({"service"}))
        return QStringLiteral("le service « %1 » est introuvable dans le fichier des services "
                              "de PostgreSQL")
            .arg(source.service);
    if (dit({"timeout", "délai", "expir"}))
        return QStringLiteral("le serveur ne répond pas");
    if (dit({"connection refused", "no such file", "could not", "translate host",
             "connexion refusée", "aucun fichier", "a échoué", "traduire le nom"}))
        return QStringLiteral("le serveur est injoignable (vérifiez son adresse, son port et "
                              "qu'il est démarré)");
    return QStringLiteral("le serveur a refusé la connexion");
}

QSqlDatabase connecterServeur(const SourceDonnees& source, const QString& nom) {
    if (!QSqlDatabase::isDriverAvailable(QLatin1String(PiloteServeur)))
        inaccessible(QStringLiteral("Le pilote PostgreSQL de Qt n'est pas installé (paquet "
                                    "libqt6sql6-psql)."));
    // Qt passes the options to libpq as they are, with ';' between them.
    if (source.service.contains(QLatin1Char(';')))
        inaccessible(QStringLiteral("Le nom du service « %1 » est incorrect.").arg(source.service));
    if (QSqlDatabase::contains(nom))
        fermer(nom);
    QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(PiloteServeur), nom);
    db.setHostName(source.hote);
    if (source.port > 0)
        db.setPort(source.port);
    db.setDatabaseName(source.base);
    db.setUserName(source.utilisateur);
    QStringList options{QStringLiteral("connect_timeout=10"),
                        QStringLiteral("application_name=Logera")};
    if (!source.service.isEmpty())
        options << QStringLiteral("service=") + valeurConnexion(source.service);
    db.setConnectOptions(options.join(QLatin1Char(';')));
    const QString cle = cleMotDePasse(source);
    db.setPassword(motsDePasse().value(cle));
    bool ouverte = db.open();
    for (int essai = 0; !ouverte && essai < 3 && questionMotDePasse() &&
                        motDePasseAttendu(db.lastError().databaseText());
         ++essai) {
        const std::optional<QString> donne = questionMotDePasse()(source, !db.password().isEmpty());
        if (!donne)
            break;
        db.setPassword(*donne);
        ouverte = db.open();
    }
    if (ouverte && !db.password().isEmpty())
        motsDePasse().insert(cle, db.password());
    if (!ouverte) {
        const QString cause = causeConnexion(db.lastError().databaseText(), source);
        db = QSqlDatabase();
        fermer(nom);
        inaccessible(
            QStringLiteral("Impossible d'ouvrir la %1 : %2.").arg(source.designation(), cause),
            Raison::Absent);
    }
    QSqlQuery q(db);
    // A write waits for another workstation's lock as long as on the file;
    // dates are read and written in the stored form.
    q.exec(QStringLiteral("SET lock_timeout = %1").arg(g_attenteVerrou));
    q.exec(QStringLiteral("SET datestyle = ISO"));
    q.exec(QStringLiteral("SET client_encoding = 'UTF8'"));
    return db;
}

void definirQuestionMotDePasse(QuestionMotDePasse question) {
    questionMotDePasse() = std::move(question);
    motsDePasse().clear();
}

QSqlDatabase ouvrirServeur(const SourceDonnees& source, const QString& nom) {
    QSqlDatabase db = connecterServeur(source, nom);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT \"Version de la base\" FROM \"Systeme\""))) {
        const QString etat = q.lastError().nativeErrorCode();
        const QString cause = Sql::causeFrancaise(q.lastError());
        q = QSqlQuery();
        db = QSqlDatabase();
        fermer(nom);
        if (etat == QLatin1String("42P01")) // undefined_table
            inaccessible(QStringLiteral("La %1 n'est pas une base de données Logera.")
                             .arg(source.designation()),
                         Raison::Etranger);
        inaccessible(
            QStringLiteral("La %1 ne peut pas être lue : %2").arg(source.designation(), cause),
            Raison::Illisible);
    }
    return db;
}

QSqlDatabase ouvrir(const SourceDonnees& source, const QString& nom) {
    if (source.serveur())
        return ouvrirServeur(source, nom);
    if (source.pilote.compare(QLatin1String(Configuration::PiloteParDefaut), Qt::CaseInsensitive) !=
        0)
        inaccessible(
            QStringLiteral("Le pilote « %1 » n'est pas pris en charge.").arg(source.pilote));
    return ouvrirFichier(source.fichier, nom);
}

QSqlDatabase creerFichier(const QString& chemin, const QString& nom) {
    const QString absolu = cheminAbsolu(chemin);
    // Made here, never by the engine: NewOnly refuses a file that exists,
    // even one that appeared a moment ago. An empty file is an empty
    // database.
    QFile f(absolu);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw LogeraError(NumeroErreur::Generique,
                          QFileInfo::exists(absolu) || QFileInfo(absolu).isSymLink()
                              ? QStringLiteral("Le fichier « %1 » existe déjà.").arg(chemin)
                              : QStringLiteral("Impossible de créer « %1 » : %2.")
                                    .arg(chemin, CauseSysteme::fichier(f)));
    f.close();
    try {
        QSqlDatabase db = connecter(absolu, chemin, nom);
        configurer(db);
        return db;
    } catch (...) {
        QFile::remove(absolu);
        throw;
    }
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
