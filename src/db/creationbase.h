#pragma once

#include <QSqlDatabase>
#include <QString>

// Makes a new, empty working database at the current schema version: every
// table, relation and saved query, and the single rows of Systeme,
// Constantes and Declaration_fiscale.
namespace CreationBase {

struct Installation {
    int annee = 0; // working year; 0 for the current year
    QString utilisateur;
    QString societe;
};

// Creates the schema on an open, empty database, in one transaction.
void creerSchema(const QSqlDatabase& db, const Installation& installation);

// Creates the file (which must not exist yet) and its schema; nothing is
// left behind when it fails.
void creerFichier(const QString& chemin, const Installation& installation);

} // namespace CreationBase
