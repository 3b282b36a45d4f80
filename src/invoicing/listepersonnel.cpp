/*
 * Turns each row of Personnel into one line of text, whose code in brackets keeps persons of the
 * same name apart; an empty table gives an empty list.
 */
#include "listepersonnel.h"

#include "db/sql.h"

#include <QSqlQuery>

namespace Facturation {

QStringList entreesPersonnel(const QSqlDatabase& db) {
    QStringList entrees;
    QSqlQuery q = Sql::executer(
        db, QStringLiteral("SELECT Nom, Prénom, [Code personnel] FROM Personnel ORDER BY Nom"));
    while (Sql::suivant(q))
        entrees << QStringLiteral("%1 %2 (%3)")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return entrees;
}

} // namespace Facturation
