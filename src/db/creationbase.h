#pragma once

#include "datasource.h"
#include "schemadef.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

// Makes a new, empty working database at a schema version: every
// table, relation and saved query, and the single rows of Systeme,
// Constantes and Declaration_fiscale.
namespace CreationBase {

struct Installation {
    int annee = 0; // working year; 0 for the current year
    QString utilisateur;
    QString societe;
    // The schema version made: an older one gives the tables, columns and
    // saved queries a database of that version had, for bringing older
    // data in and for the upgrade chain's tests.
    double version = Schema::VersionCourante;
};

// Creates the schema on an open, empty database, in one transaction.
void creerSchema(const QSqlDatabase& db, const Installation& installation);

// Creates the file (which must not exist yet) with its schema, then lets
// `remplir` add its data. The base is built under a temporary name beside
// the file and renamed into place only once complete and closed, never
// over a file that appeared meanwhile: the file is either absent or whole,
// even when the process is killed. Nothing is left behind when it fails,
// and the temporary files of earlier creations of the same file that were
// killed before their end are removed first.
void creerFichier(const QString& chemin, const Installation& installation,
                  const std::function<void(const QSqlDatabase&)>& remplir = {});

// Creates the schema, then lets `remplir` add its data, in the empty base
// of a PostgreSQL server: all of it in one transaction, so that the base is
// left empty when anything fails. A base that already holds Logera's
// tables is refused and left alone.
void creerSurServeur(const SourceDonnees& source, const Installation& installation,
                     const std::function<void(const QSqlDatabase&)>& remplir = {});

// The temporary name of a creation of `chemin` by the process `pid`:
// ".<name>.creation-<pid>" in the same folder.
QString nomProvisoire(const QString& chemin, qint64 pid);

} // namespace CreationBase
