#pragma once

#include "common/logeraerror.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Runs statements of the program's SQL dialect on a connection. Values typed
// by a user go in `valeurs`, bound in order to the '?' of the statement,
// never into its text. Any failure throws LogeraError with the engine's
// code and a French description.
namespace Sql {

// A failure of the database itself (lock, damaged or read-only file, a
// statement the engine refuses), as opposed to a wrong value in a row.
class ErreurBase : public LogeraError {
public:
    using LogeraError::LogeraError;
};

// What the engine's failure means for the user, in one French sentence
// that says what to do; never the engine's own (English) text.
QString causeFrancaise(const QSqlError& erreur);

// Throws the engine's failure of `instruction` as ErreurBase with its
// French cause; the engine's own text and the statement go to the log
// (category logera.sql, off unless asked for), never to the user.
[[noreturn]] void echec(const QSqlError& erreur, const QString& instruction);

QSqlQuery executer(const QSqlDatabase& db, const QString& sqlAccess,
                   const QVariantList& valeurs = {});

// Runs a statement already written in the engine's own SQL (what only the
// database layer writes: settings, the engine's catalogue).
QSqlQuery executerTel(const QSqlDatabase& db, const QString& instruction,
                      const QVariantList& valeurs = {});

// The engine's own form, for the connection's engine, of a statement of the
// program's SQL that gives one instruction; LogeraError for any other.
QString instructionMoteur(const QSqlDatabase& db, const QString& sqlAccess);

// A prepared statement for repeated use (bulk writes): bind with lier(),
// run with executerPrepare().
QSqlQuery preparer(const QSqlDatabase& db, const QString& sqlAccess);
void lier(QSqlQuery& requete, int position, const QVariant& valeur);
void executerPrepare(QSqlQuery& requete);

// A query whose rows a grid shows: the same statement, its rows readable in
// any order (a grid model goes back and forth over them).
QSqlQuery lecturePourGrille(const QSqlDatabase& db, const QString& sqlAccess,
                            const QVariantList& valeurs = {});

// Moves to the next row of a result: false at its end. A read that fails
// on the way (a damaged page, a lock) throws instead of ending the loop as
// if every row had been read.
bool suivant(QSqlQuery& requete);

// The first column of the first row, or an invalid value when there is none.
QVariant valeur(const QSqlDatabase& db, const QString& sqlAccess, const QVariantList& valeurs = {});

// The key the connection's last insertion gave its row (its counter).
qint64 derniereCle(const QSqlDatabase& db);

bool tableExiste(const QSqlDatabase& db, const QString& table);
QStringList colonnes(const QSqlDatabase& db, const QString& table);

// A column of a table or saved query with the type the schema declares it
// with, as the file declares it (TEXT, DOUBLE, SINGLE, CURRENCY, SHORT, BIT,
// LONG, INTEGER, DATETIME, DATE...); empty for a value a saved query
// computes.
struct ColonneDeclaree {
    QString nom;
    QString type;
};
QList<ColonneDeclaree> colonnesDeclarees(const QSqlDatabase& db, const QString& table);

// A saved query's statement as the engine keeps it (on a server, as the
// program wrote it); empty when the base has none of that name.
QString texteVue(const QSqlDatabase& db, const QString& vue);

// The table's counter (its AutoNumber column) gives its next number above
// `dernier`, or above the number it would have given if that is higher.
void continuerCompteur(const QSqlDatabase& db, const QString& table, qint64 dernier);

// Makes the table anew from `creation`, its CREATE TABLE statement in the
// engine's own SQL: the rows copied in their order for the columns both
// forms have, the old table dropped, the new one given its name and the
// indexes made again (`index`, the engine's statements, or the old table's
// when empty); its counter goes on from where the old one was. Within the caller's transaction, if
// any; foreign keys are then the caller's to set aside, since the engine cannot change that setting
// inside a transaction.
void reconstruireTable(const QSqlDatabase& db, const QString& table, const QString& creation,
                       QStringList index = {});

} // namespace Sql
