#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Runs statements of the program's SQL dialect on a connection. Values typed
// by a user go in `valeurs`, bound in order to the '?' of the statement,
// never into its text. Any failure throws LogeraError with the engine's
// code and a French description.
namespace Sql {

QSqlQuery executer(const QSqlDatabase& db, const QString& sqlAccess,
                   const QVariantList& valeurs = {});

// A prepared statement for repeated use (bulk writes): bind with lier(),
// run with executerPrepare().
QSqlQuery preparer(const QSqlDatabase& db, const QString& sqlAccess);
void lier(QSqlQuery& requete, int position, const QVariant& valeur);
void executerPrepare(QSqlQuery& requete);

// The first column of the first row, or an invalid value when there is none.
QVariant valeur(const QSqlDatabase& db, const QString& sqlAccess, const QVariantList& valeurs = {});

bool tableExiste(const QSqlDatabase& db, const QString& table);
QStringList colonnes(const QSqlDatabase& db, const QString& table);

} // namespace Sql
