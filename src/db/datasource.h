#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <memory>

// The data source "Logera": which driver the program opens and where: a
// working file (QSQLITE), or a base on a PostgreSQL server (QPSQL) named by
// its host, port, base and user, or by a service of libpq's service file.
// It lives in the user's configuration file (an INI file in the XDG
// configuration folder), which the option --config or the environment
// variable LOGERA_CONFIG can replace, so that tests never touch the user's
// own settings. No password is ever kept there: libpq finds it in its own
// password or service file.
struct SourceDonnees {
    QString pilote;
    QString fichier;
    QString hote{}; // a host name, or the folder of the server's socket
    int port = 0;   // 0: libpq's default
    QString base{};
    QString utilisateur{};
    QString service{};

    bool operator==(const SourceDonnees&) const = default;

    bool serveur() const;
    // How messages name it: the file as written, or "base « b » du serveur
    // « h »".
    QString designation() const;

    // A working file's path, or a libpq connection URI
    // ("postgresql://utilisateur@hote:port/base",
    // "postgresql:///base?host=/dossier/socket", "postgresql://?service=s").
    // A URI holding a password, or a parameter other than host, port, user,
    // dbname and service, throws LogeraError.
    static SourceDonnees depuisArgument(const QString& argument);
    static bool estUri(const QString& argument);
};

inline constexpr const char* PiloteServeur = "QPSQL";

namespace Configuration {

inline constexpr const char* PiloteParDefaut = "QSQLITE";
inline constexpr const char* VariableEnvironnement = "LOGERA_CONFIG";

// Chooses the configuration file for this process (the --config option).
void definirFichier(const QString& cheminIni);
QString fichierConfiguration();
std::unique_ptr<QSettings> reglages();

SourceDonnees sourceLogera();
void enregistrerSourceLogera(const SourceDonnees& source);
bool sourceLogeraConfiguree();

// The working file used when none is configured: lgr.mdb in the user's
// data folder.
QString fichierParDefaut();

// Currency symbol chosen by the installation; empty: the locale's own.
QString symboleMonnaie();

// A window's geometry as it was when last closed (QWidget::saveGeometry);
// empty when it was never saved.
QByteArray geometrieFenetre(const QString& fenetre);
void enregistrerGeometrieFenetre(const QString& fenetre, const QByteArray& geometrie);

} // namespace Configuration
