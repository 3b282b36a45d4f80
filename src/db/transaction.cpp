#include "transaction.h"

#include "moteur.h"
#include "sql.h"

#include <QSqlQuery>

namespace {

// The key of the lock every writer of a server base takes: one writer at a
// time, as on the working file, while readers go on.
constexpr qint64 VerrouEcriture = 0x4C6F67657261; // "Logera"

} // namespace

Transaction::Transaction(const QSqlDatabase& db) : m_db(db), m_imbriquee(transactionOuverte(db)) {
    // The write lock is taken at once, so that what the operation reads
    // inside the transaction cannot be changed by another program before
    // it writes. Inside another transaction, a savepoint undoes only this
    // operation's writes.
    if (m_imbriquee) {
        Sql::executer(m_db, QStringLiteral("SAVEPOINT operation"));
    } else if (moteurDe(m_db) == Moteur::PostgreSql) {
        Sql::executer(m_db, QStringLiteral("BEGIN"));
        try {
            Sql::executer(m_db,
                          QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(VerrouEcriture));
        } catch (...) {
            QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    } else {
        Sql::executer(m_db, QStringLiteral("BEGIN IMMEDIATE"));
    }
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
