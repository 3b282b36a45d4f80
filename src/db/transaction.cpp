#include "transaction.h"

#include "moteursqlite.h"
#include "sql.h"

#include <QSqlQuery>
#include <sqlite3.h>

namespace {

// Whether the connection is already inside a transaction.
bool dejaOuverte(const QSqlDatabase& db) {
    sqlite3* base = moteurSqlite(db);
    return base && sqlite3_get_autocommit(base) == 0;
}

} // namespace

Transaction::Transaction(const QSqlDatabase& db) : m_db(db), m_imbriquee(dejaOuverte(db)) {
    // The write lock is taken at once, so that what the operation reads
    // inside the transaction cannot be changed by another program before
    // it writes. Inside another transaction, a savepoint undoes only this
    // operation's writes.
    Sql::executer(m_db, m_imbriquee ? QStringLiteral("SAVEPOINT operation")
                                    : QStringLiteral("BEGIN IMMEDIATE"));
    m_active = true;
}

Transaction::~Transaction() {
    if (!m_active)
        return;
    QSqlQuery q(m_db);
    if (m_imbriquee) {
        q.exec(QStringLiteral("ROLLBACK TO operation"));
        q.exec(QStringLiteral("RELEASE operation"));
    } else {
        q.exec(QStringLiteral("ROLLBACK"));
    }
}

void Transaction::valider() {
    Sql::executer(m_db,
                  m_imbriquee ? QStringLiteral("RELEASE operation") : QStringLiteral("COMMIT"));
    m_active = false;
}
