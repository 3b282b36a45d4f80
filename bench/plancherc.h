#pragma once

// The floor a bulk job's benchmark sets it against: the same writes made
// through SQLite's own C interface, as a C program knowing the values in
// advance would make them. Each statement is prepared once, its values are
// converted beforehand (outside the timed part), every row is bound,
// stepped and reset, and the whole runs in one transaction taken with the
// write lock, as the program's own. What the job costs above it is what the
// program adds to the engine's own work.

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <benchmark/benchmark.h>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <variant>
#include <vector>

namespace PlancherC {

// A value as a C program holds it, ready to bind.
using Valeur = std::variant<std::monostate, sqlite3_int64, double, std::string>;

// A value of the program in the form the program stores it (dates as text,
// yes/no as -1/0).
Valeur valeur(const QVariant& v);

// One statement in the engine's own SQL and the rows of values it is run
// with, one run a row.
struct Ecritures {
    std::string instruction;
    std::vector<std::vector<Valeur>> lignes;
};

// `sqlAccess`, a statement of the program's SQL, run once with each list of
// values; by default once, with none.
Ecritures ecritures(const QString& sqlAccess, const std::vector<QVariantList>& lignes = {{}});

// The insertion of `lignes`, records with the same fields, into `table`
// (its name as the program's SQL writes it).
Ecritures insertions(const QString& table, const std::vector<QSqlRecord>& lignes);

// Every row `sqlAccess` reads, as records.
std::vector<QSqlRecord> lignesLues(const QSqlDatabase& db, const QString& sqlAccess);

// Runs each set of writes in turn, in one transaction, on the engine behind
// `db`. Gives how many rows the statements changed. A failure undoes the
// transaction and throws std::runtime_error with the engine's message.
qint64 ecrire(const QSqlDatabase& db, const std::vector<Ecritures>& lots);

// The rowids of the rows of `table` (its name in the engine) that
// `travail` inserted or updated on `db`, in the order of their first write,
// each once.
std::vector<sqlite3_int64> lignesEcrites(const QSqlDatabase& db, const QString& table,
                                         const std::function<void()>& travail);

// A fingerprint of every row of every table of the file behind `db`, values
// and their types: two files that have the same are written alike.
QByteArray empreinte(const QSqlDatabase& db);

// The counters of the job's ratio to its floor, from the time of each for
// one iteration (a mean or a median, in seconds): rapport_c (job ÷ floor)
// and plancher_c_ms.
void compter(benchmark::State& state, double travail, double plancher);

} // namespace PlancherC
