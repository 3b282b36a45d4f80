#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// A statement of the program's SQL that a bulk job runs once per row
// (thousands of inserts or updates): prepared once on the engine, each value
// bound by position straight to it, with none of the per-row work of a
// QSqlQuery. The rows are held together by the caller's transaction. A
// failure throws Sql::ErreurBase with its French cause, as Sql::executer.
class InstructionRepetee {
public:
    InstructionRepetee(const QSqlDatabase& db, const QString& sqlAccess);
    ~InstructionRepetee();
    InstructionRepetee(const InstructionRepetee&) = delete;
    InstructionRepetee& operator=(const InstructionRepetee&) = delete;

    // The value of the '?' at `position` (from 0), converted as the program
    // stores it (dates as text, yes/no as -1/0).
    void lier(int position, const QVariant& valeur);
    // Runs the statement with the values bound, then readies it for the
    // next row.
    void executer();

private:
    [[noreturn]] void echouer(int code) const;

    sqlite3* m_base = nullptr;
    sqlite3_stmt* m_instruction = nullptr;
    QString m_sql;
};
