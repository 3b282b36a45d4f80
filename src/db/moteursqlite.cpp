/*
 * Takes SQLite's own pointer out of Qt's driver handle, once the handle's type name matches.
 */
#include "moteursqlite.h"

#include <QSqlDriver>
#include <QVariant>

sqlite3* moteurSqlite(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}
