#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <memory>

// The data source "Logera": which driver and which working file the program
// opens. It lives in the user's configuration file (an INI file in the XDG
// configuration folder), which the option --config or the environment
// variable LOGERA_CONFIG can replace, so that tests never touch the user's
// own settings.
struct SourceDonnees {
    QString pilote;
    QString fichier;
};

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
