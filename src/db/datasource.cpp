/*
 * Decides which base the program opens, and keeps that choice and a few display settings in an INI
 * file. A SourceDonnees comes either from a command-line argument, parsed as a path or a server
 * URI, or from the stored settings. The settings functions go through reglages(), which works out
 * the file's path anew on each call. The path override is shared by the whole process, so it has
 * to be set before the first read for that read to see it.
 */
#include "datasource.h"

#include "common/logeraerror.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

// Case is ignored, so a driver written "qpsql" in the configuration file still selects the server.
bool SourceDonnees::serveur() const {
    return pilote.compare(QLatin1String(PiloteServeur), Qt::CaseInsensitive) == 0;
}

QString SourceDonnees::designation() const {
    if (!serveur())
        return fichier;
    // As in libpq, a missing base name falls back to the user name.
    const QString nomBase = base.isEmpty() ? utilisateur : base;
    // The service is named only when no host is given; with both, the message shows the host.
    if (!service.isEmpty() && hote.isEmpty())
        return nomBase.isEmpty()
                   ? QStringLiteral("base du service « %1 »").arg(service)
                   : QStringLiteral("base « %1 » du service « %2 »").arg(nomBase, service);
    const QString machine = hote.isEmpty() ? QStringLiteral("localhost") : hote;
    return QStringLiteral("base « %1 » du serveur « %2 »").arg(nomBase, machine);
}

bool SourceDonnees::estUri(const QString& argument) {
    return argument.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           argument.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

SourceDonnees SourceDonnees::depuisArgument(const QString& argument) {
    // Whatever lacks one of the two URI prefixes is taken as a file path, unchecked here; the
    // server fields keep their defaults.
    if (!estUri(argument))
        return {QString::fromLatin1(Configuration::PiloteParDefaut), argument};
    auto refuser = [](const QString& texte) {
        throw LogeraError(NumeroErreur::SaisieInvalide, texte);
    };
    const QUrl url(argument, QUrl::StrictMode);
    if (!url.isValid())
        refuser(QStringLiteral("L'adresse du serveur est incorrecte : %1").arg(url.errorString()));
    // This catches the "user:password@" form; a password given as a query parameter is refused in
    // the loop below.
    if (!url.password().isEmpty())
        refuser(QStringLiteral("L'adresse du serveur ne doit pas contenir de mot de passe : "
                               "mettez-le dans le fichier de mots de passe de PostgreSQL "
                               "(~/.pgpass) ou dans un service."));
    SourceDonnees s;
    s.pilote = QString::fromLatin1(PiloteServeur);
    s.hote = url.host(QUrl::FullyDecoded);
    s.port = url.port(0);
    s.utilisateur = url.userName(QUrl::FullyDecoded);
    // The path keeps its leading slash: "/logera" gives "logera", and an empty path gives an empty
    // name.
    s.base = url.path(QUrl::FullyDecoded).mid(1);
    const QUrlQuery parametres(url);
    for (const auto& [cle, valeur] : parametres.queryItems(QUrl::FullyDecoded)) {
        if (cle == QLatin1String("host"))
            s.hote = valeur;
        else if (cle == QLatin1String("port"))
            s.port = valeur.toInt();
        else if (cle == QLatin1String("user"))
            s.utilisateur = valeur;
        else if (cle == QLatin1String("dbname"))
            s.base = valeur;
        else if (cle == QLatin1String("service"))
            s.service = valeur;
        else if (cle == QLatin1String("password"))
            refuser(QStringLiteral("L'adresse du serveur ne doit pas contenir de mot de passe : "
                                   "mettez-le dans le fichier de mots de passe de PostgreSQL "
                                   "(~/.pgpass) ou dans un service."));
        else
            refuser(QStringLiteral("Le paramètre « %1 » de l'adresse du serveur n'est pas pris "
                                   "en charge (seuls host, port, user, dbname et service le "
                                   "sont).")
                        .arg(cle));
    }
    // QUrl limits only the port in the address part; a query such as "port=70000" gets this far
    // and is refused here.
    if (s.port < 0 || s.port > 65535)
        refuser(QStringLiteral("Le port de l'adresse du serveur est incorrect."));
    return s;
}

namespace Configuration {

namespace {
QString g_fichier;

const QString CleSource = QStringLiteral("Logera/");
const QString CleFenetres = QStringLiteral("Fenetres/");

// The server's settings, beside Pilote and Fichier.
const char* const ClesServeur[] = {"Hote", "Port", "Base", "Utilisateur", "Service"};
} // namespace

void definirFichier(const QString& cheminIni) {
    g_fichier = cheminIni;
}

// The first non-empty choice wins: the path set for this process, then the environment variable,
// then the user's configuration folder. A variable set to nothing counts as unset.
QString fichierConfiguration() {
    if (!g_fichier.isEmpty())
        return g_fichier;
    const QString env = qEnvironmentVariable(VariableEnvironnement);
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Logera/logera.conf");
}

std::unique_ptr<QSettings> reglages() {
    return std::make_unique<QSettings>(fichierConfiguration(), QSettings::IniFormat);
}

SourceDonnees sourceLogera() {
    const auto r = reglages();
    auto lire = [&r](const char* cle, const QString& defaut = {}) {
        return r->value(CleSource + QLatin1String(cle), defaut).toString();
    };
    SourceDonnees s;
    s.pilote = lire("Pilote", QString::fromLatin1(PiloteParDefaut));
    s.fichier = lire("Fichier", fichierParDefaut());
    s.hote = lire("Hote");
    // A missing key reads as an empty text, which toInt() turns into 0, the value for libpq's
    // default port.
    s.port = lire("Port").toInt();
    s.base = lire("Base");
    s.utilisateur = lire("Utilisateur");
    s.service = lire("Service");
    return s;
}

void enregistrerSourceLogera(const SourceDonnees& source) {
    const auto r = reglages();
    r->setValue(CleSource + QStringLiteral("Pilote"), source.pilote);
    r->setValue(CleSource + QStringLiteral("Fichier"), source.fichier);
    // Same order as ClesServeur, since the loop below pairs the two by index. Port 0 becomes an
    // empty text, so its key is removed instead of being stored as "0".
    const QString valeurs[] = {source.hote,
                               source.port > 0 ? QString::number(source.port) : QString(),
                               source.base, source.utilisateur, source.service};
    for (size_t i = 0; i < std::size(ClesServeur); ++i) {
        const QString cle = CleSource + QLatin1String(ClesServeur[i]);
        // Removing the key matters when the source changes: a host left from an earlier server
        // would otherwise be read back with the new settings.
        if (valeurs[i].isEmpty())
            r->remove(cle);
        else
            r->setValue(cle, valeurs[i]);
    }
    r->sync();
}

// Either sign is enough: a server source needs no file, so its driver alone counts as a configured
// source.
bool sourceLogeraConfiguree() {
    const auto r = reglages();
    return r->contains(CleSource + QStringLiteral("Fichier")) ||
           r->value(CleSource + QStringLiteral("Pilote"))
                   .toString()
                   .compare(QLatin1String(PiloteServeur), Qt::CaseInsensitive) == 0;
}

QString fichierParDefaut() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Logera/lgr.mdb");
}

QString symboleMonnaie() {
    return reglages()->value(QStringLiteral("Installation/Symbole_monnaie")).toString();
}

QByteArray geometrieFenetre(const QString& fenetre) {
    return reglages()->value(CleFenetres + fenetre).toByteArray();
}

// Stored under the same key geometrieFenetre reads, so `fenetre` must be the same text in both
// calls.
void enregistrerGeometrieFenetre(const QString& fenetre, const QByteArray& geometrie) {
    const auto r = reglages();
    r->setValue(CleFenetres + fenetre, geometrie);
    r->sync();
}

} // namespace Configuration
