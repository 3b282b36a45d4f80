/*
 * Runs PostgreSQL's own queries and commands on an open connection to check, reindex, measure and
 * name a database. Checking and reindexing both start from the schema's tables found there. Each
 * check goes through a savepoint wrapper, so a damaged table or index becomes one line of the
 * report and the next is still tried. An error that comes from a lock is not reported but thrown
 * on to the caller.
 */
#include "entretienserveur.h"

#include "datasource.h"
#include "moteur.h"
#include "schemadef.h"
#include "sql.h"

#include <QSqlDriver>

namespace EntretienServeur {

namespace {

// The schema's tables the base has, each as the server names it.
QStringList tablesPresentes(const QSqlDatabase& db) {
    QStringList tables;
    for (const Schema::TableDef& t : Schema::tables()) {
        if (Sql::tableExiste(db, t.nom))
            tables << db.driver()->escapeIdentifier(t.nom, QSqlDriver::TableName);
    }
    return tables;
}

// A failure that tells about the base, not about another workstation.
bool estDefaut(const Sql::ErreurBase& e) {
    // Only the low byte counts, so 5 and 261 (0x105) both pass for a lock, while 6 is a fault of
    // the base.
    return (e.numero() & 0xFF) != 5;
}

// The first value of a statement of the server's own SQL.
QVariant premiere(const QSqlDatabase& db, const QString& instruction,
                  const QVariantList& valeurs = {}) {
    QSqlQuery q = Sql::executerTel(db, instruction, valeurs);
    // Without a row the result is an invalid QVariant, which toInt() and toLongLong() turn into 0.
    return Sql::suivant(q) ? q.value(0) : QVariant();
}

// Runs one check; inside a transaction, one that fails leaves the
// transaction usable.
template <typename F> void controler(const QSqlDatabase& db, F controle) {
    // After an error PostgreSQL refuses further statements in the transaction until a rollback,
    // hence the savepoint. Outside a transaction SAVEPOINT is itself an error, so none is set.
    const bool dansTransaction = transactionOuverte(db);
    if (dansTransaction)
        Sql::executerTel(db, QStringLiteral("SAVEPOINT controle"));
    try {
        controle();
    } catch (...) {
        // The savepoint outlives this rollback; the next one of the same name hides it until the
        // transaction ends.
        if (dansTransaction)
            Sql::executerTel(db, QStringLiteral("ROLLBACK TO SAVEPOINT controle"));
        throw;
    }
    if (dansTransaction)
        Sql::executerTel(db, QStringLiteral("RELEASE SAVEPOINT controle"));
}

} // namespace

QStringList problemes(const QSqlDatabase& db, bool index) {
    QStringList r;
    // A row read as text has every value read, those kept apart included.
    for (const QString& table : tablesPresentes(db)) {
        try {
            // The count is not used: the WHERE clause is what makes the server convert each row to
            // text.
            controler(db, [&] {
                premiere(db, QStringLiteral("SELECT count(*) FROM %1 AS ligne WHERE ligne::text "
                                            "IS NOT NULL")
                                 .arg(table));
            });
        } catch (const Sql::ErreurBase& e) {
            if (!estDefaut(e))
                throw;
            r << QStringLiteral("table %1 : %2").arg(table, e.description());
        }
    }
    // bt_index_check exists only with the extension; without it the report stops at the tables.
    if (!index || premiere(db, QStringLiteral("SELECT count(*) FROM pg_catalog.pg_extension "
                                              "WHERE extname = 'amcheck'"))
                          .toInt() == 0)
        return r;
    // bt_index_check takes B-tree indexes only, hence the filter. The oid identifies the index to
    // the check, the name serves the message.
    QSqlQuery liste = Sql::executerTel(
        db, QStringLiteral("SELECT c.oid, c.relname FROM pg_catalog.pg_class c JOIN "
                           "pg_catalog.pg_namespace n ON n.oid = c.relnamespace JOIN "
                           "pg_catalog.pg_am a ON a.oid = c.relam WHERE c.relkind = 'i' AND "
                           "a.amname = 'btree' AND n.nspname = current_schema() ORDER BY "
                           "c.relname"));
    while (Sql::suivant(liste)) {
        try {
            controler(db, [&] {
                // The second argument, true, also looks for table rows that lack their index
                // entry.
                premiere(db, QStringLiteral("SELECT bt_index_check(?::oid::regclass, true)"),
                         {liste.value(0)});
            });
        } catch (const Sql::ErreurBase& e) {
            if (!estDefaut(e))
                throw;
            r << QStringLiteral("index « %1 » : %2")
                     .arg(liste.value(1).toString(), e.description());
        }
    }
    return r;
}

void reconstruireIndex(const QSqlDatabase& db) {
    // An identifier cannot be a bound value, so the escaped name goes into the text. A failure
    // ends the loop and leaves the remaining tables as they were.
    for (const QString& table : tablesPresentes(db))
        Sql::executerTel(db, QStringLiteral("REINDEX TABLE %1").arg(table));
}

qint64 taille(const QSqlDatabase& db) {
    return premiere(db, QStringLiteral("SELECT pg_database_size(current_database())")).toLongLong();
}

QString designation(const QSqlDatabase& db) {
    SourceDonnees source;
    source.pilote = QLatin1String(PiloteServeur);
    source.hote = db.hostName();
    // The database name is asked of the server; host and user come from the connection's settings.
    source.base = premiere(db, QStringLiteral("SELECT current_database()")).toString();
    source.utilisateur = db.userName();
    return source.designation();
}

} // namespace EntretienServeur
