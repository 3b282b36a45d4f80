#include "transaction.h"

#include "common/logeraerror.h"

#include <QSqlError>

Transaction::Transaction(const QSqlDatabase& db) : m_db(db) {
    if (!m_db.transaction())
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("Impossible de commencer une transaction : ") +
                              m_db.lastError().text());
    m_active = true;
}

Transaction::~Transaction() {
    if (m_active)
        m_db.rollback();
}

void Transaction::valider() {
    if (!m_db.commit())
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("Impossible d'enregistrer les modifications : ") +
                              m_db.lastError().text());
    m_active = false;
}
