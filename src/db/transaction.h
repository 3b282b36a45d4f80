#pragma once

#include <QSqlDatabase>

// Groups the writes of one operation: begun on construction, kept by
// valider(), undone by the destructor when valider() was not reached.
class Transaction {
public:
    explicit Transaction(const QSqlDatabase& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void valider();

private:
    QSqlDatabase m_db;
    bool m_active = false;
};
