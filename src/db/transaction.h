#pragma once

#include <QSqlDatabase>

// Groups the writes of one operation: begun on construction with the
// write lock (so what the operation reads inside it is what it writes
// over), kept by valider(), undone by the destructor when valider() was not
// reached. A lock another program keeps beyond the connection's wait
// throws LogeraError. Opened inside another one, it is a savepoint of it.
class Transaction {
public:
    explicit Transaction(const QSqlDatabase& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void valider();

private:
    QSqlDatabase m_db;
    bool m_imbriquee;
    bool m_active = false;
};
