#pragma once

#include <QSqlDatabase>

typedef struct pg_conn PGconn;

// The engine behind a connection: the embedded file or a PostgreSQL server.
// Only the database layer asks; the statements of the rest of the program
// are the same for both.
enum class Moteur { Sqlite, PostgreSql };

Moteur moteurDe(const QSqlDatabase& db);

// The name of Qt's driver for an engine.
QString piloteDe(Moteur moteur);

// The server connection behind an open PostgreSQL connection, for what Qt
// SQL does not offer (the transaction state); null for any other.
PGconn* moteurPostgreSql(const QSqlDatabase& db);

// Whether the connection is inside a transaction.
bool transactionOuverte(const QSqlDatabase& db);
