#include "datasource.h"

#include <QDir>
#include <QStandardPaths>

namespace Configuration {

namespace {
QString g_fichier;

const QString CleSource = QStringLiteral("Logera/");
const QString CleFenetres = QStringLiteral("Fenetres/");
} // namespace

void definirFichier(const QString& cheminIni) {
    g_fichier = cheminIni;
}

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
    return {r->value(CleSource + QStringLiteral("Pilote"), QString::fromLatin1(PiloteParDefaut))
                .toString(),
            r->value(CleSource + QStringLiteral("Fichier"), fichierParDefaut()).toString()};
}

void enregistrerSourceLogera(const SourceDonnees& source) {
    const auto r = reglages();
    r->setValue(CleSource + QStringLiteral("Pilote"), source.pilote);
    r->setValue(CleSource + QStringLiteral("Fichier"), source.fichier);
    r->sync();
}

bool sourceLogeraConfiguree() {
    return reglages()->contains(CleSource + QStringLiteral("Fichier"));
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

void enregistrerGeometrieFenetre(const QString& fenetre, const QByteArray& geometrie) {
    const auto r = reglages();
    r->setValue(CleFenetres + fenetre, geometrie);
    r->sync();
}

} // namespace Configuration
