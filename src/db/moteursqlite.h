#pragma once

#include <QSqlDatabase>

struct sqlite3;

// The SQLite engine behind an open connection, for what Qt SQL does not
// offer (collations, functions, the transaction state); null when the
// connection is not an SQLite one.
sqlite3* moteurSqlite(const QSqlDatabase& db);
