#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include "db/connexion.h"
#include "db/creationbase.h"

// What a schema is made of, as the engine reports it: columns with their
// type, default, key and empty-text rule, foreign keys, indexes and views.
inline QStringList empreinteSchema(const QSqlDatabase& db) {
    QStringList l;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name NOT "
                          "LIKE 'sqlite_%' ORDER BY type, name"));
    QList<QStringList> objets;
    while (q.next())
        objets << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString()};
    q.finish();
    for (const QStringList& o : objets) {
        if (o[0] == QLatin1String("view") || o[0] == QLatin1String("index")) {
            l << o[0] + QLatin1Char(' ') + o[1] + QLatin1Char(' ') + o[3];
            continue;
        }
        // Each column as the table's statement defines it: type, collation,
        // default, key and the rule on empty texts.
        QSqlQuery c(db);
        c.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(o[1]));
        while (c.next()) {
            const QString debut = QLatin1Char('[') + c.value(1).toString() + QStringLiteral("] ");
            const qsizetype i = o[3].indexOf(debut);
            qsizetype fin = o[3].indexOf(QStringLiteral(", ["), i + 1);
            const qsizetype contrainte = o[3].indexOf(QStringLiteral(", CONSTRAINT"), i + 1);
            if (fin < 0 || (contrainte >= 0 && contrainte < fin))
                fin = contrainte;
            if (fin < 0)
                fin = o[3].lastIndexOf(QLatin1Char(')'));
            l << o[1] + QLatin1Char('.') + o[3].mid(i, fin - i).trimmed();
        }
        QSqlQuery f(db);
        f.exec(QStringLiteral("PRAGMA foreign_key_list(\"%1\")").arg(o[1]));
        while (f.next())
            l << QStringLiteral("%1 -> %2(%3.%4)")
                     .arg(o[1], f.value(2).toString(), f.value(3).toString(),
                          f.value(4).toString());
    }
    return l;
}

// The same for a new base of the current version.
inline QStringList empreinteSchemaNeuf() {
    QTemporaryDir dossier;
    CreationBase::creerFichier(dossier.filePath(QStringLiteral("lgr.mdb")), {2019, {}, {}});
    QStringList empreinte;
    {
        const QSqlDatabase db = Connexion::ouvrirFichier(
            dossier.filePath(QStringLiteral("lgr.mdb")), QStringLiteral("schema-neuf"));
        empreinte = empreinteSchema(db);
    }
    Connexion::fermer(QStringLiteral("schema-neuf"));
    return empreinte;
}
