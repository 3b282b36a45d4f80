#pragma once

#include "common/logeraerror.h"
#include "datasource.h"

#include <QSqlDatabase>
#include <QString>

// The data source cannot be reached: missing, unreadable or locked file, a
// file that is not a database or not one of this program.
class DonneesInaccessibles : public LogeraError {
public:
    explicit DonneesInaccessibles(const QString& description)
        : LogeraError(NumeroErreur::DonneesInaccessibles, description) {}
};

// Opening and closing the program's database connections. The shared
// connection of the session is named "Connexion"; every window's data
// model uses it.
namespace Connexion {

inline const QString NomPartage = QStringLiteral("Connexion");

// Opens an existing working database without ever creating or changing a
// file; throws DonneesInaccessibles when it cannot be used.
QSqlDatabase ouvrir(const SourceDonnees& source, const QString& nom = NomPartage);
QSqlDatabase ouvrirFichier(const QString& chemin, const QString& nom = NomPartage);

// Creates a new, empty database file and opens it.
QSqlDatabase creerFichier(const QString& chemin, const QString& nom);

QSqlDatabase base(const QString& nom = NomPartage);
void fermer(const QString& nom = NomPartage);

} // namespace Connexion
