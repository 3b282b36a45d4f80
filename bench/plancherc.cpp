/*
 * Replays a job's writes directly on the SQLite handle behind a Qt connection, and gives the means
 * to find and compare what was written. Records from lignesLues go to insertions, or values to
 * ecritures; both translate the statement once and convert every value ahead, so that ecrire only
 * binds, steps and resets. lignesEcrites tells which rows a piece of work touched, and empreinte
 * reduces the stored rows to one hash. The functions share no state but the connection passed to
 * them.
 */
#include "plancherc.h"

#include "db/dbvalues.h"
#include "db/moteursqlite.h"
#include "db/sql.h"
#include "db/sqltranslator.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <unordered_set>

namespace PlancherC {

// The alternative chosen here decides which bind call lier makes, hence the column's storage. The
// switch looks at the value after versBase, not before, since the conversion can change its type.
Valeur valeur(const QVariant& v) {
    const QVariant stockee = ValeursBase::versBase(v);
    if (stockee.isNull())
        return std::monostate{};
    switch (stockee.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        return sqlite3_int64(stockee.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return stockee.toDouble();
    default:
        return stockee.toString().toStdString();
    }
}

Ecritures ecritures(const QString& sqlAccess, const std::vector<QVariantList>& lignes) {
    // Only the first translated statement is kept, so sqlAccess must translate to a single one. An
    // empty `lignes` gives a statement that is prepared but never run.
    Ecritures e{traduireSql(sqlAccess).front().sql.toStdString(), {}};
    e.lignes.reserve(lignes.size());
    for (const QVariantList& l : lignes) {
        std::vector<Valeur> valeurs;
        valeurs.reserve(static_cast<std::size_t>(l.size()));
        for (const QVariant& v : l)
            valeurs.push_back(valeur(v));
        e.lignes.push_back(std::move(valeurs));
    }
    return e;
}

Ecritures insertions(const QString& table, const std::vector<QSqlRecord>& lignes) {
    // Without a record there are no column names to write. The result then has an empty
    // instruction and no row, which ecrire goes through without running anything.
    if (lignes.empty())
        return {};
    QStringList colonnes;
    QStringList marques;
    // The columns come from the first record alone and the values below are taken by position, so
    // every record must have its fields in the same order.
    for (int i = 0; i < lignes.front().count(); ++i) {
        colonnes << QLatin1Char('[') + lignes.front().fieldName(i) + QLatin1Char(']');
        marques << QStringLiteral("?");
    }
    std::vector<QVariantList> valeurs;
    valeurs.reserve(lignes.size());
    for (const QSqlRecord& r : lignes) {
        QVariantList l;
        for (int i = 0; i < r.count(); ++i)
            l << r.value(i);
        valeurs.push_back(std::move(l));
    }
    // One arg call fills the three places in a single pass, so a % sign in a column name is not
    // taken for a marker. Columns A and B give "([A],[B]) VALUES (?,?)".
    return ecritures(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table, colonnes.join(u','), marques.join(u',')),
                     valeurs);
}

std::vector<QSqlRecord> lignesLues(const QSqlDatabase& db, const QString& sqlAccess) {
    std::vector<QSqlRecord> lignes;
    QSqlQuery q = Sql::executer(db, sqlAccess);
    while (Sql::suivant(q))
        lignes.push_back(q.record());
    return lignes;
}

namespace {

// Positions start at 1. SQLITE_STATIC makes SQLite keep a pointer to the text instead of a copy,
// so the string must stay alive and unchanged until the step is done; ecrire meets this as it
// holds the sets by reference.
void lier(sqlite3_stmt* instruction, int position, const Valeur& v) {
    if (const auto* n = std::get_if<sqlite3_int64>(&v))
        sqlite3_bind_int64(instruction, position, *n);
    else if (const auto* d = std::get_if<double>(&v))
        sqlite3_bind_double(instruction, position, *d);
    else if (const auto* t = std::get_if<std::string>(&v))
        sqlite3_bind_text(instruction, position, t->data(), static_cast<int>(t->size()),
                          SQLITE_STATIC);
    else
        sqlite3_bind_null(instruction, position);
}

using Instruction = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

} // namespace

qint64 ecrire(const QSqlDatabase& db, const std::vector<Ecritures>& lots) {
    sqlite3* base = moteurSqlite(db);
    if (!base)
        throw std::runtime_error("la connexion n'est pas une base SQLite ouverte");
    // The message belongs to the connection and the next call may overwrite it; the exception
    // takes its copy before the ROLLBACK runs.
    const auto echouer = [base] { throw std::runtime_error(sqlite3_errmsg(base)); };
    // Taken outside the try: when BEGIN fails, for instance because the caller already has a
    // transaction open, nothing of the caller's is rolled back.
    if (sqlite3_exec(base, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        echouer();
    qint64 changees = 0;
    try {
        for (const Ecritures& lot : lots) {
            sqlite3_stmt* preparee = nullptr;
            if (sqlite3_prepare_v2(base, lot.instruction.c_str(), -1, &preparee, nullptr) !=
                SQLITE_OK)
                echouer();
            // Owns the statement, so that an exception finalizes it while leaving the loop, before
            // the catch block rolls back.
            const Instruction instruction(preparee, &sqlite3_finalize);
            for (const std::vector<Valeur>& ligne : lot.lignes) {
                for (std::size_t i = 0; i < ligne.size(); ++i)
                    lier(preparee, static_cast<int>(i) + 1, ligne[i]);
                // Anything but SQLITE_DONE counts as a failure, so a statement that returns rows
                // cannot be run here.
                if (sqlite3_step(preparee) != SQLITE_DONE)
                    echouer();
                // Read before the next step replaces it. An update that changes 3 rows, run with
                // two sets of values, adds up to 6.
                changees += sqlite3_changes64(base);
                // A reset keeps the bound values, so each row must supply a value for every marker
                // or the previous row's would serve again.
                sqlite3_reset(preparee);
            }
        }
        if (sqlite3_exec(base, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            echouer();
    } catch (...) {
        sqlite3_exec(base, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return changees;
}

namespace {

// `lignes` keeps the order of first writes and `vues` drops repeats: rowids written as 7, 9, 7
// leave 7, 9.
struct Suivi {
    QString table;
    std::vector<sqlite3_int64> lignes;
    std::unordered_set<sqlite3_int64> vues;
};

// SQLite calls this during the write for each row changed in a rowid table. Names are compared
// without case, as SQLite does itself. A row inserted then deleted stays in the list, since
// deletions are passed over.
void noter(void* donnees, int operation, const char*, const char* table, sqlite3_int64 ligne) {
    auto* suivi = static_cast<Suivi*>(donnees);
    if (operation == SQLITE_DELETE ||
        suivi->table.compare(QString::fromUtf8(table), Qt::CaseInsensitive) != 0)
        return;
    if (suivi->vues.insert(ligne).second)
        suivi->lignes.push_back(ligne);
}

} // namespace

std::vector<sqlite3_int64> lignesEcrites(const QSqlDatabase& db, const QString& table,
                                         const std::function<void()>& travail) {
    sqlite3* base = moteurSqlite(db);
    if (!base)
        throw std::runtime_error("la connexion n'est pas une base SQLite ouverte");
    Suivi suivi{table, {}, {}};
    // The hook holds a pointer to the local `suivi`, so it is removed on both ways out. A
    // connection has one update hook: one set earlier is replaced and not put back.
    sqlite3_update_hook(base, &noter, &suivi);
    try {
        travail();
    } catch (...) {
        sqlite3_update_hook(base, nullptr, nullptr);
        throw;
    }
    sqlite3_update_hook(base, nullptr, nullptr);
    return suivi.lignes;
}

QByteArray empreinte(const QSqlDatabase& db) {
    QStringList tables;
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (q.next())
            tables << q.value(0).toString();
    }
    // Sorting by name and by rowid makes the hash independent of reading order. The rowid is
    // hashed too, so the same values under other rowids give another result; indexes and column
    // definitions do not enter it.
    QCryptographicHash hachage(QCryptographicHash::Sha256);
    for (const QString& table : tables) {
        hachage.addData(table.toUtf8());
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT rowid, * FROM [%1] ORDER BY rowid").arg(table));
        const int colonnes = q.record().count();
        while (q.next()) {
            for (int i = 0; i < colonnes; ++i) {
                const QVariant v = q.value(i);
                // The type id tells the integer 1 from the text "1", and the closing \x01 keeps
                // "ab", "c" apart from "a", "bc".
                hachage.addData(v.isNull() ? QByteArrayLiteral("\x01Null")
                                           : QByteArray::number(v.typeId()) + ':' +
                                                 v.toString().toUtf8() + '\x01');
            }
        }
    }
    return hachage.result();
}

void compter(benchmark::State& state, double travail, double plancher) {
    // A floor of zero would make the ratio meaningless, so no counter is set. With 0.030 s for the
    // job and 0.012 s for the floor, the ratio is 2.5 and the floor 12 ms.
    if (plancher <= 0)
        return;
    state.counters["rapport_c"] = travail / plancher;
    state.counters["plancher_c_ms"] = 1000.0 * plancher;
}

} // namespace PlancherC
