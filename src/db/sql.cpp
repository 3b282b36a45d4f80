#include "sql.h"

#include "cataloguenoms.h"
#include "common/logeraerror.h"
#include "dbvalues.h"
#include "moteur.h"
#include "sqltranslator.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>

namespace Sql {

namespace {

// The error number the program gives a server's SQLSTATE: the file
// engine's number for the same cause (a lock, a broken rule, a wrong type,
// a base that may not be written), so that callers tell them apart, and
// users are told of them, the same way on both.
int numeroServeur(const QString& etat) {
    if (etat == QLatin1String("55P03") || etat.startsWith(QLatin1String("40")))
        return 5; // SQLITE_BUSY
    if (etat.startsWith(QLatin1String("23")))
        return 19; // SQLITE_CONSTRAINT
    if (etat.startsWith(QLatin1String("22")))
        return 20; // SQLITE_MISMATCH
    if (etat == QLatin1String("25006") || etat == QLatin1String("42501"))
        return 8; // SQLITE_READONLY
    return NumeroErreur::Generique;
}

// What only a server's failure can mean, in the words of a workstation
// sharing a server (another workstation, not another program); empty when
// the file's words serve.
QString causeServeur(const QString& etat) {
    const QString classe = etat.left(2);
    switch (numeroServeur(etat)) {
    case 5:
        return QStringLiteral("La base est en cours de modification sur un autre poste : rien "
                              "n'a été modifié. Réessayez lorsque cet autre poste aura "
                              "terminé.");
    case 8:
        return QStringLiteral("Le serveur n'autorise pas cet utilisateur à modifier la base : "
                              "rien n'a été modifié.");
    case 19:
    case 20:
        return {};
    default:
        break;
    }
    if (classe == QLatin1String("53"))
        return QStringLiteral("Le serveur manque de place ou de mémoire : rien n'a été modifié. "
                              "Prévenez son administrateur.");
    if (classe == QLatin1String("08") || classe == QLatin1String("57"))
        return QStringLiteral("La connexion au serveur a été perdue : rien n'a été modifié. "
                              "Vérifiez le réseau, puis recommencez.");
    return QStringLiteral("La base de données n'a pas pu exécuter l'opération : rien n'a été "
                          "modifié. Si cela se reproduit, prévenez l'administrateur du "
                          "serveur.");
}

} // namespace

// What the user is told of a failure: by SQLite's primary result code, or
// by a server's SQLSTATE.
QString causeFrancaise(const QSqlError& erreur) {
    const QString natif = erreur.nativeErrorCode();
    // SQLite's codes are numbers of at most four digits.
    const bool serveur = natif.size() == 5;
    if (serveur) {
        const QString propre = causeServeur(natif);
        if (!propre.isEmpty())
            return propre;
    }
    const int code = serveur ? numeroServeur(natif) : natif.toInt();
    switch (code & 0xFF) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return QStringLiteral("Le fichier de données est verrouillé par un autre programme : "
                              "rien n'a été modifié. Réessayez lorsque cet autre programme aura "
                              "terminé.");
    case 8: // SQLITE_READONLY
        return QStringLiteral("Le fichier de données est en lecture seule : rien n'a été "
                              "modifié.");
    case 10: // SQLITE_IOERR
        return QStringLiteral("Le fichier de données ne peut pas être lu ou écrit (erreur "
                              "d'entrée-sortie) : rien n'a été modifié.");
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return QStringLiteral("Le fichier de données est endommagé : vérifiez-le avec la "
                              "gestion avancée de la base de données, ou restaurez une "
                              "sauvegarde.");
    case 13: // SQLITE_FULL
        return QStringLiteral("Le disque est plein : rien n'a été modifié. Libérez de la place "
                              "puis recommencez.");
    case 14: // SQLITE_CANTOPEN
        return QStringLiteral("Le fichier de données ne peut pas être ouvert : vérifiez qu'il "
                              "existe et que vous avez le droit de l'écrire.");
    case 7: // SQLITE_NOMEM
        return QStringLiteral("La mémoire manque pour terminer l'opération : fermez d'autres "
                              "programmes puis recommencez.");
    case 18: // SQLITE_TOOBIG
        return QStringLiteral("Une valeur est trop grande pour être enregistrée : rien n'a été "
                              "modifié.");
    case 19: // SQLITE_CONSTRAINT
        return QStringLiteral("L'enregistrement contredit une règle de la base (valeur en "
                              "double, manquante ou liée à une fiche absente) : rien n'a été "
                              "modifié.");
    case 20: // SQLITE_MISMATCH
        return QStringLiteral("Une valeur n'a pas le type attendu : rien n'a été modifié.");
    default:
        return QStringLiteral("La base de données n'a pas pu exécuter l'opération : rien n'a été "
                              "modifié. Si cela se reproduit, vérifiez la base avec la gestion "
                              "avancée de la base de données.");
    }
}

namespace {
Q_LOGGING_CATEGORY(lcSql, "logera.sql", QtCriticalMsg)
} // namespace

void echec(const QSqlError& erreur, const QString& instruction) {
    const QString natif = erreur.nativeErrorCode();
    bool ok = false;
    int numero = natif.size() == 5 ? numeroServeur(natif) : natif.toInt(&ok);
    if ((natif.size() != 5 && !ok) || numero == 0)
        numero = NumeroErreur::Generique;
    qCWarning(lcSql).noquote() << erreur.text() << "--" << instruction;
    throw ErreurBase(numero, causeFrancaise(erreur));
}

namespace {

// Whether a query reads its rows one way only. On the file, rows are read
// as they are found. A server's driver then reads them one at a time on the
// connection, which no other statement may use until they are all read: a
// job reading persons while it writes their invoices needs its rows
// received at once.
bool lectureEnAvant(const QSqlDatabase& db) {
    return moteurDe(db) == Moteur::Sqlite;
}

QSqlQuery executerMoteur(const QSqlDatabase& db, const QString& instruction,
                         const QVariantList& valeurs) {
    QSqlQuery q(db);
    q.setForwardOnly(lectureEnAvant(db));
    // A server prepares only queries and row changes, never the making of
    // tables or a transaction's bounds: a statement without values is sent
    // as it is.
    if (valeurs.isEmpty() && moteurDe(db) == Moteur::PostgreSql) {
        if (!q.exec(instruction))
            echec(q.lastError(), instruction);
        return q;
    }
    if (!q.prepare(instruction))
        echec(q.lastError(), instruction);
    for (int i = 0; i < valeurs.size(); ++i)
        q.bindValue(i, ValeursBase::versBase(valeurs[i]));
    if (!q.exec())
        echec(q.lastError(), instruction);
    return q;
}

void executerSimple(const QSqlDatabase& db, const QString& instruction) {
    executerMoteur(db, instruction, {});
}

// The CREATE TABLE statement of a table as the engine keeps it.
QString creationActuelle(const QSqlDatabase& db, const QString& table, QString* nom) {
    QSqlQuery def = executerMoteur(
        db,
        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? "
                       "COLLATE NOCASE"),
        {table});
    if (!suivant(def))
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("La table « %1 » n'existe pas.").arg(table));
    *nom = def.value(0).toString();
    // A read left open on sqlite_master keeps the table locked: a DROP TABLE
    // would fail.
    return def.value(1).toString();
}

// Adds a numbered key column to an existing table: SQLite cannot add such a
// column in place, so the table is made anew with it.
void ajouterCompteur(const QSqlDatabase& db, const QString& table, const QString& colonne) {
    QString nom;
    const QString creation = creationActuelle(db, table, &nom);
    const qsizetype fermante = creation.lastIndexOf(u')');
    Sql::reconstruireTable(
        db, nom,
        creation.left(fermante) +
            QStringLiteral(", [%1] %2)").arg(colonne, typeMoteur(QStringLiteral("COUNTER"))));
}

// A column drop as the translator writes it.
bool estSuppressionColonne(const QString& instruction) {
    static const QRegularExpression motif(
        QStringLiteral(R"(^ALTER TABLE \[[^\]]*\] DROP COLUMN \[)"));
    return motif.match(instruction).hasMatch();
}

// Drops a column. SQLite checks every view again after the drop and wrongly
// rejects the saved queries' form "FROM Constantes, (A INNER JOIN B ...)"
// (no such column), so the views are set aside while the column goes and
// made again afterwards.
void supprimerColonne(const QSqlDatabase& db, const QString& instruction) {
    QList<std::pair<QString, QString>> vues;
    QSqlQuery q = executerMoteur(
        db,
        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'view' ORDER BY rowid"),
        {});
    while (suivant(q))
        vues.append({q.value(0).toString(), q.value(1).toString()});
    q.finish();

    const bool transaction = QSqlDatabase(db).transaction();
    try {
        for (const auto& vue : vues)
            executerSimple(db, QStringLiteral("DROP VIEW [%1]").arg(vue.first));
        executerSimple(db, instruction);
        for (const auto& vue : vues)
            executerSimple(db, vue.second);
        if (transaction && !QSqlDatabase(db).commit())
            echec(QSqlDatabase(db).lastError(), QStringLiteral("COMMIT"));
    } catch (...) {
        if (transaction)
            QSqlDatabase(db).rollback();
        throw;
    }
}

} // namespace

QSqlQuery executer(const QSqlDatabase& db, const QString& sqlAccess, const QVariantList& valeurs) {
    const std::vector<InstructionSql> instructions = traduireSql(sqlAccess, moteurDe(db));
    QSqlQuery derniere(db);
    for (const InstructionSql& i : instructions) {
        if (i.nature == InstructionSql::Nature::AjoutCompteur)
            ajouterCompteur(db, i.table, i.colonne);
        else if (estSuppressionColonne(i.sql))
            supprimerColonne(db, i.sql);
        else
            derniere =
                executerMoteur(db, i.sql, instructions.size() == 1 ? valeurs : QVariantList{});
    }
    return derniere;
}

QSqlQuery executerTel(const QSqlDatabase& db, const QString& instruction,
                      const QVariantList& valeurs) {
    return executerMoteur(db, instruction, valeurs);
}

QString instructionMoteur(const QSqlDatabase& db, const QString& sqlAccess) {
    const std::vector<InstructionSql> instructions = traduireSql(sqlAccess, moteurDe(db));
    if (instructions.size() != 1 || instructions.front().nature != InstructionSql::Nature::Sql)
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("Instruction impossible à préparer : ") + sqlAccess);
    return instructions.front().sql;
}

QSqlQuery preparer(const QSqlDatabase& db, const QString& sqlAccess) {
    const QString instruction = instructionMoteur(db, sqlAccess);
    QSqlQuery q(db);
    q.setForwardOnly(lectureEnAvant(db));
    if (!q.prepare(instruction))
        echec(q.lastError(), instruction);
    return q;
}

QSqlQuery lecturePourGrille(const QSqlDatabase& db, const QString& sqlAccess,
                            const QVariantList& valeurs) {
    QSqlQuery q = preparer(db, sqlAccess);
    q.setForwardOnly(false);
    for (int i = 0; i < valeurs.size(); ++i)
        lier(q, i, valeurs[i]);
    executerPrepare(q);
    return q;
}

void lier(QSqlQuery& requete, int position, const QVariant& valeur) {
    requete.bindValue(position, ValeursBase::versBase(valeur));
}

void executerPrepare(QSqlQuery& requete) {
    if (!requete.exec())
        echec(requete.lastError(), requete.lastQuery());
}

bool suivant(QSqlQuery& requete) {
    if (requete.next())
        return true;
    if (requete.lastError().isValid())
        echec(requete.lastError(), requete.lastQuery());
    return false;
}

QVariant valeur(const QSqlDatabase& db, const QString& sqlAccess, const QVariantList& valeurs) {
    QSqlQuery q = executer(db, sqlAccess, valeurs);
    return suivant(q) ? q.value(0) : QVariant();
}

namespace {

// The first value of a statement in the engine's own SQL.
QVariant valeurTelle(const QSqlDatabase& db, const QString& instruction,
                     const QVariantList& valeurs) {
    QSqlQuery q = executerMoteur(db, instruction, valeurs);
    return suivant(q) ? q.value(0) : QVariant();
}

} // namespace

qint64 derniereCle(const QSqlDatabase& db) {
    return valeurTelle(db,
                       moteurDe(db) == Moteur::PostgreSql
                           ? QStringLiteral("SELECT lastval()")
                           : QStringLiteral("SELECT last_insert_rowid()"),
                       {})
        .toLongLong();
}

bool tableExiste(const QSqlDatabase& db, const QString& table) {
    const bool serveur = moteurDe(db) == Moteur::PostgreSql;
    return valeurTelle(db,
                       serveur ? QStringLiteral("SELECT count(*) FROM pg_catalog.pg_class c JOIN "
                                                "pg_catalog.pg_namespace n ON n.oid = "
                                                "c.relnamespace WHERE n.nspname = "
                                                "current_schema() AND c.relkind IN ('r', 'v', "
                                                "'p') AND lower(c.relname) = lower(?)")
                               : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type "
                                                "IN ('table', 'view') AND name = ? COLLATE "
                                                "NOCASE"),
                       {table})
               .toInt() > 0;
}

QList<ColonneDeclaree> colonnesDeclarees(const QSqlDatabase& db, const QString& table) {
    const bool serveur = moteurDe(db) == Moteur::PostgreSql;
    QList<ColonneDeclaree> r;
    QSqlQuery q = executerMoteur(
        db,
        // The number a server gives the rows of a table without a counter
        // is not one of its columns, as on the file. A server column's
        // domain is named after the file's type; a counter is a plain
        // integer.
        serveur ? QStringLiteral("SELECT a.attname, CASE WHEN t.typname LIKE 'logera\\_%' THEN "
                                 "upper(substr(t.typname, 8)) WHEN t.typname = 'int4' THEN "
                                 "'INTEGER' ELSE '' END FROM pg_catalog.pg_attribute a JOIN "
                                 "pg_catalog.pg_class c ON c.oid = a.attrelid JOIN "
                                 "pg_catalog.pg_namespace n ON n.oid = c.relnamespace JOIN "
                                 "pg_catalog.pg_type t ON t.oid = a.atttypid WHERE n.nspname = "
                                 "current_schema() AND c.relkind IN ('r', 'v', 'p') AND "
                                 "lower(c.relname) = lower(?) AND a.attnum > 0 AND NOT "
                                 "a.attisdropped AND a.attname <> 'rowid' ORDER BY a.attnum")
                : QStringLiteral("SELECT name, upper(type) FROM pragma_table_info(?)"),
        {table});
    while (suivant(q))
        r.append({q.value(0).toString(), q.value(1).toString()});
    return r;
}

QStringList colonnes(const QSqlDatabase& db, const QString& table) {
    QStringList r;
    for (const ColonneDeclaree& c : colonnesDeclarees(db, table))
        r << c.nom;
    return r;
}

QString texteVue(const QSqlDatabase& db, const QString& vue) {
    const bool serveur = moteurDe(db) == Moteur::PostgreSql;
    return valeurTelle(db,
                       serveur
                           ? QStringLiteral("SELECT obj_description(c.oid, 'pg_class') FROM "
                                            "pg_catalog.pg_class c JOIN pg_catalog.pg_namespace "
                                            "n ON n.oid = c.relnamespace WHERE n.nspname = "
                                            "current_schema() AND c.relkind = 'v' AND "
                                            "lower(c.relname) = lower(?)")
                           : QStringLiteral("SELECT sql FROM sqlite_master WHERE type = "
                                            "'view' AND name = ? COLLATE NOCASE"),
                       {vue})
        .toString();
}

namespace {

// The engine keeps counters in a table of its own, made with the first
// table that has one.
bool compteursTenus(const QSqlDatabase& db) {
    QSqlQuery q = executerMoteur(db,
                                 QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' "
                                                "AND name = 'sqlite_sequence'"),
                                 {});
    return suivant(q);
}

// The last number the table's counter gave, as the engine keeps it.
QVariant dernierNumero(const QSqlDatabase& db, const QString& table) {
    if (!compteursTenus(db))
        return {};
    QSqlQuery q = executerMoteur(
        db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"),
        {table});
    return suivant(q) ? q.value(0) : QVariant();
}

} // namespace

void continuerCompteur(const QSqlDatabase& db, const QString& table, qint64 dernier) {
    if (moteurDe(db) == Moteur::PostgreSql) {
        // The sequence of the table's identity column (its counter, or the
        // row number of a table without one), never taken back.
        const QVariant colonne =
            valeurTelle(db,
                        QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                       "table_schema = current_schema() AND lower(table_name) = "
                                       "lower(?) AND is_identity = 'YES'"),
                        {table});
        if (colonne.isNull())
            return;
        const QString nom = CatalogueNoms::orthographes(table).value(0, table);
        executerMoteur(db,
                       QStringLiteral("SELECT setval(s, greatest(?::bigint, nextval(s) - 1)) "
                                      "FROM (SELECT pg_get_serial_sequence(quote_ident(?), ?) "
                                      "AS s) AS sequence"),
                       {dernier, nom, colonne});
        return;
    }
    const QVariant actuel = dernierNumero(db, table);
    if (!actuel.isNull() && actuel.toLongLong() >= dernier)
        return;
    if (actuel.isNull())
        executerMoteur(db, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                       {table, dernier});
    else
        executerMoteur(
            db, QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ? COLLATE NOCASE"),
            {dernier, table});
}

void reconstruireTable(const QSqlDatabase& db, const QString& table, const QString& creation,
                       QStringList index) {
    QString nom;
    creationActuelle(db, table, &nom);
    // The new table's counter would start over above its highest row.
    const QVariant compteur = dernierNumero(db, nom);
    if (index.isEmpty()) {
        QSqlQuery qi = executerMoteur(db,
                                      QStringLiteral("SELECT sql FROM sqlite_master WHERE type = "
                                                     "'index' AND tbl_name = ? AND sql IS NOT "
                                                     "NULL"),
                                      {nom});
        while (suivant(qi))
            index << qi.value(0).toString();
    }
    const QString provisoire = nom + QStringLiteral(" reconstruction");
    const QString nouvelle = QStringLiteral("CREATE TABLE [%1] %2")
                                 .arg(provisoire, creation.mid(creation.indexOf(u'(')));
    QStringList liste;

    executerSimple(db, QStringLiteral("PRAGMA foreign_keys = OFF"));
    executerSimple(db, QStringLiteral("PRAGMA legacy_alter_table = ON"));
    const bool transaction = QSqlDatabase(db).transaction();
    try {
        executerSimple(db, nouvelle);
        const QStringList nouvelles = colonnes(db, provisoire);
        for (const QString& c : colonnes(db, nom)) {
            if (nouvelles.contains(c, Qt::CaseInsensitive))
                liste << QLatin1Char('[') + c + QLatin1Char(']');
        }
        executerSimple(db,
                       QStringLiteral("INSERT INTO [%1] (%2) SELECT %2 FROM [%3] ORDER BY rowid")
                           .arg(provisoire, liste.join(QStringLiteral(", ")), nom));
        executerSimple(db, QStringLiteral("DROP TABLE [%1]").arg(nom));
        executerSimple(db, QStringLiteral("ALTER TABLE [%1] RENAME TO [%2]").arg(provisoire, nom));
        if (!compteur.isNull())
            continuerCompteur(db, nom, compteur.toLongLong());
        for (const QString& i : std::as_const(index))
            executerSimple(db, i);
        if (transaction && !QSqlDatabase(db).commit())
            echec(QSqlDatabase(db).lastError(), QStringLiteral("COMMIT"));
    } catch (...) {
        if (transaction)
            QSqlDatabase(db).rollback();
        executerSimple(db, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        executerSimple(db, QStringLiteral("PRAGMA foreign_keys = ON"));
        throw;
    }
    executerSimple(db, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    executerSimple(db, QStringLiteral("PRAGMA foreign_keys = ON"));
}

} // namespace Sql
