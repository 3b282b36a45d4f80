#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The upkeep of a base on a PostgreSQL server, done by the server's own
// means: its checks, its index rebuild, its size, and how to name it.
namespace EntretienServeur {

// What the server finds wrong in the base's tables: every row of every
// table read through (a damaged page cannot be), and, with `index` and
// when the base has the server's "amcheck" extension, every index checked
// against its table. Empty when all is sound. A lock held by another
// workstation throws, as it says nothing about the base.
QStringList problemes(const QSqlDatabase& db, bool index);

// Rebuilds every index of the base's tables from the tables.
void reconstruireIndex(const QSqlDatabase& db);

// The size of the base on the server, in bytes.
qint64 taille(const QSqlDatabase& db);

// How messages name the base: "base « b » du serveur « h »".
QString designation(const QSqlDatabase& db);

} // namespace EntretienServeur
