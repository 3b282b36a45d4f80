/*
 * Tells the two engines apart by Qt's driver name, and goes past Qt to the native connection to
 * learn whether a transaction is open.
 */
#include "moteur.h"

#include "moteursqlite.h"

#include <QSqlDriver>
#include <QVariant>
#include <libpq-fe.h>
#include <sqlite3.h>

Moteur moteurDe(const QSqlDatabase& db) {
    return db.driverName() == QLatin1String("QPSQL") ? Moteur::PostgreSql : Moteur::Sqlite;
}

QString piloteDe(Moteur moteur) {
    return moteur == Moteur::PostgreSql ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
}

PGconn* moteurPostgreSql(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    // Qt names the type after libpq's struct.
    if (!v.isValid() || qstrcmp(v.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn* const*>(v.constData());
}

// A failed PostgreSQL transaction awaiting its rollback is not idle, so it counts as open. SQLite
// turns autocommit off while a transaction lasts.
bool transactionOuverte(const QSqlDatabase& db) {
    if (PGconn* serveur = moteurPostgreSql(db))
        return PQtransactionStatus(serveur) != PQTRANS_IDLE;
    sqlite3* base = moteurSqlite(db);
    return base && sqlite3_get_autocommit(base) == 0;
}
