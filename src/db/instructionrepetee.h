#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A statement of the program's SQL that a bulk job runs once per row
// (thousands of inserts, updates or lookups): prepared once on the engine,
// each value bound by position straight to it, and the rows it gives read
// by position, with none of the per-row work of a QSqlQuery (no record, no
// lookup by name). The rows are held together by the caller's transaction.
// On a server, the statement is prepared there once and run through Qt's
// driver, with the same reading and binding.
// A failure throws Sql::ErreurBase with its French cause, as Sql::executer.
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
    // The key the last insertion gave its row.
    qint64 derniereCle() const;
    // An insertion of one row: its values bound in order, the statement
    // run; gives the row's key.
    qint64 inserer(const QVariantList& valeurs);

    // Runs the statement with the values bound, or goes to its next row:
    // false when there is none, the statement then ready to be bound again.
    bool ligneSuivante();
    // The value at `colonne` (from 0) of the current row: Null, a whole
    // number (qint64), a real one (double) or a text.
    QVariant valeur(int colonne) const;
    // Lets the rows not read go, for the statement to be bound again.
    void terminer();

    // A record of the columns the statement gives, by name, with no value:
    // for remplir(). On a server, the statement runs then with the values
    // bound, its rows read next by ligneSuivante().
    QSqlRecord enregistrement();
    // Puts the current row's values into a record made by enregistrement(),
    // for code that reads a row by its columns' names.
    void remplir(QSqlRecord& ligne) const;

private:
    [[noreturn]] void echouer(int code) const;
    // On a server: runs the statement with the values bound, once before
    // its rows are read.
    void lancerSurServeur();

    sqlite3* m_base = nullptr;
    sqlite3_stmt* m_instruction = nullptr;
    QString m_sql;
    // The server's statement, when the connection is not the file's.
    QSqlDatabase m_db;
    std::optional<QSqlQuery> m_requete;
    bool m_lancee = false;
    // The texts bound, in UTF-8, kept until the next row: the engine reads
    // them in place.
    std::vector<QByteArray> m_textes;
};
