/*
 * Builds a new base at a chosen schema version, either as a local file or inside an empty server
 * base. Both routes open a connection under the same name, run creerSchema, hand the open base to
 * the caller's callback and close the connection. They differ in how a half-made base is kept from
 * view: the file route works on a temporary file and renames it at the end, while the server route
 * wraps the schema and the callback in one outer transaction. On failure both close the connection
 * and rethrow the original exception.
 */
#include "creationbase.h"

#include "common/annees.h"
#include "common/causesysteme.h"
#include "common/logeraerror.h"
#include "connexion.h"
#include "moteur.h"
#include "restes.h"
#include "schemadef.h"
#include "sql.h"
#include "sqltranslator.h"
#include "transaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace CreationBase {

namespace {

// Names such as "Version de la base" contain spaces, so they cannot stand bare in a statement.
QString crochets(const QString& nom) {
    return QLatin1Char('[') + nom + QLatin1Char(']');
}

// The value a single-row table starts with: what the step that added the
// column writes, else zero for numbers and Null for texts and dates.
QVariant valeurInitiale(const Schema::ColonneDef& c) {
    using T = Schema::TypeJet;
    if (c.remplissage.isValid())
        return c.remplissage;
    switch (c.type) {
    case T::Texte:
    case T::DateHeure:
    case T::Date:
        return {};
    case T::Bit:
        return false;
    default:
        return 0;
    }
}

// Columns that the requested version does not have are skipped, so an entry of `valeurs` for such
// a column is ignored without an error. Names, marks and values grow in the same pass, which keeps
// the nth value bound to the nth column.
void insererLigneUnique(const QSqlDatabase& db, const Schema::TableDef& t, double version,
                        const QVariantMap& valeurs) {
    QStringList noms, marques;
    QVariantList liste;
    for (const Schema::ColonneDef& c : t.colonnes) {
        if (!c.presente(version))
            continue;
        noms << crochets(c.nom);
        marques << QStringLiteral("?");
        // The test is on the key, not the value: an entry given as Null, such as an empty company,
        // is written as Null and does not fall back to the initial value.
        liste << (valeurs.contains(c.nom) ? valeurs.value(c.nom) : valeurInitiale(c));
    }
    Sql::executer(db,
                  QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(crochets(t.nom), noms.join(QStringLiteral(", ")),
                           marques.join(QStringLiteral(", "))),
                  liste);
}

QVariant texteOuNull(const QString& texte) {
    return texte.isEmpty() ? QVariant() : QVariant(texte);
}

[[noreturn]] void existeDeja(const QString& chemin) {
    throw LogeraError(NumeroErreur::Generique,
                      QStringLiteral("Le fichier « %1 » existe déjà.").arg(chemin));
}

// A database and the journals the engine keeps beside it during a write.
void supprimerAvecJournaux(const QString& fichier) {
    // The empty suffix stands for the base itself. An absent file only makes remove() return
    // false, which is ignored, so this works however far the creation got.
    for (const QLatin1String suffixe : {QLatin1String(""), QLatin1String("-journal"),
                                        QLatin1String("-wal"), QLatin1String("-shm")})
        QFile::remove(fichier + suffixe);
}

// Gives the finished base its name, never over a file that appeared
// meanwhile.
void mettreEnPlace(const QString& provisoire, const QString& cible, const QString& chemin) {
    const int erreur = Restes::renommerSansRemplacer(provisoire, cible);
    if (erreur == 0)
        return;
    // A file that appeared during the build gets the same message as one found at the start; other
    // errors carry the system's own cause.
    if (erreur == EEXIST)
        existeDeja(chemin);
    throw LogeraError(NumeroErreur::Generique,
                      QStringLiteral("Impossible de mettre la base « %1 » en place : %2.")
                          .arg(chemin, CauseSysteme::erreur(erreur)));
}

// What a server base needs before its tables: the French comparison of
// every text column (letters and accents count, not case), the folding of
// texts (lower case, no accents) through which LIKE searches them, the
// function that keeps a counter above the numbers written, and the domains
// its columns are declared with.
void preparerServeur(const QSqlDatabase& db) {
    // Level 2 compares letters and accents but not case: "Élan" equals "élan" and differs from
    // "elan". PostgreSQL needs deterministic = false to treat texts with different bytes as equal.
    Sql::executerTel(db, QStringLiteral("CREATE COLLATION logera_fr (provider = icu, locale = "
                                        "'fr-u-ks-level2', deterministic = false)"));
    // NFD splits an accented letter into its base and a combining mark, the expression drops the
    // mark, and lower() comes last: "É" becomes "E" plus U+0301, then "E", then "e". The "C"
    // collation is forced because PostgreSQL refuses regular expressions under a nondeterministic
    // collation such as logera_fr.
    Sql::executerTel(
        db, QStringLiteral("CREATE FUNCTION logera_pli(texte text) RETURNS text LANGUAGE sql "
                           "IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT "
                           "lower(regexp_replace(normalize(texte COLLATE \"C\", NFD), "
                           "'[\\u0300-\\u036f]', '', 'g')) $$"));
    // A row written with its number keeps the counter of its table above
    // it, as the file's engine does.
    Sql::executerTel(
        db, QStringLiteral(
                "CREATE FUNCTION logera_compteur() RETURNS trigger LANGUAGE plpgsql AS $$ DECLARE "
                "numero bigint := (to_jsonb(NEW) ->> TG_ARGV[0])::bigint; suite regclass := "
                "pg_get_serial_sequence(quote_ident(TG_TABLE_SCHEMA) || '.' || "
                "quote_ident(TG_TABLE_NAME), TG_ARGV[0])::regclass; BEGIN IF numero > "
                "coalesce(pg_sequence_last_value(suite), 0) THEN PERFORM setval(suite, numero); "
                "END IF; RETURN NEW; END $$"));
    for (const auto& [nom, definition] : domainesServeur())
        Sql::executerTel(db, QStringLiteral("CREATE DOMAIN %1 AS %2").arg(nom, definition));
}

} // namespace

void creerSchema(const QSqlDatabase& db, const Installation& installation) {
    const double v = installation.version;
    Transaction transaction(db);
    if (moteurDe(db) == Moteur::PostgreSql)
        preparerServeur(db);
    for (const Schema::TableDef* t : Schema::tablesAvantLeursLiens(v)) {
        Sql::executer(db, Schema::creationTable(*t, v));
        for (const Schema::IndexDef& i : t->index)
            Sql::executer(db, Schema::creationIndex(*t, i));
    }
    // Views come after the tables because PostgreSQL resolves the tables a view reads when it is
    // created.
    for (const Schema::VueDef& vue : Schema::vues()) {
        if (Schema::versionAtteinte(v, vue.creeeEn))
            Sql::executer(db, Schema::creationVue(vue));
    }

    // Zero or a negative year means the current one, and the range check below applies to that
    // year too. A refusal throws before valider() is reached.
    const int annee = installation.annee > 0 ? installation.annee : QDate::currentDate().year();
    if (!Annees::valide(annee))
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("L'année %1 n'est pas une année de travail (de %2 à %3).")
                              .arg(annee)
                              .arg(Annees::Premiere)
                              .arg(Annees::Derniere));
    insererLigneUnique(db, Schema::table(QStringLiteral("Systeme")), v,
                       {{QStringLiteral("Version de la base"), v},
                        {QStringLiteral("utilisateur"), texteOuNull(installation.utilisateur)},
                        {QStringLiteral("Societe"), texteOuNull(installation.societe)}});
    // The limit date follows the working year: 2024 gives 2024-12-31.
    insererLigneUnique(db, Schema::table(QStringLiteral("Constantes")), v,
                       {{QStringLiteral("Annee_en_cours"), annee},
                        {QStringLiteral("date limite"), QDate(annee, 12, 31)},
                        {QStringLiteral("Unite_gaz"), QStringLiteral("m3")},
                        {QStringLiteral("Intervalle facturation"), QStringLiteral("Mensuel")}});
    // A version older than this table has nowhere to put the row, so the insert is skipped with
    // it.
    const Schema::TableDef& declaration = Schema::table(QStringLiteral("Declaration_fiscale"));
    if (Schema::versionAtteinte(v, declaration.depuis))
        insererLigneUnique(db, declaration, v, Schema::valeursBareme());
    transaction.valider();
}

void creerSurServeur(const SourceDonnees& source, const Installation& installation,
                     const std::function<void(const QSqlDatabase&)>& remplir) {
    const QString nom = QStringLiteral("creation-base");
    try {
        const QSqlDatabase db = Connexion::connecterServeur(source, nom);
        // The table Systeme is the sign of an existing base; the test runs before anything is
        // written.
        if (Sql::tableExiste(db, QStringLiteral("Systeme")))
            throw LogeraError(NumeroErreur::Generique,
                              QStringLiteral("La %1 contient déjà une base Logera : elle n'a pas "
                                             "été modifiée.")
                                  .arg(source.designation()));
        // Everything in one transaction: the server keeps all of it or
        // nothing.
        Transaction transaction(db);
        creerSchema(db, installation);
        if (remplir)
            remplir(db);
        // Reached only once creerSchema and the callback have both returned, so an exception from
        // the callback leaves the schema unconfirmed too.
        transaction.valider();
    } catch (...) {
        // The handler runs after `transaction` and `db` have been destroyed, in that order, so
        // neither still holds the connection when it is closed.
        Connexion::fermer(nom);
        throw;
    }
    Connexion::fermer(nom);
}

// Staying in the target's folder keeps the final rename within one directory, and the pid keeps
// two processes creating the same file from sharing a temporary one.
QString nomProvisoire(const QString& chemin, qint64 pid) {
    const QFileInfo info(Connexion::cheminAbsolu(chemin));
    return info.absoluteDir().filePath(Restes::nomCreation(info.fileName(), pid));
}

void creerFichier(const QString& chemin, const Installation& installation,
                  const std::function<void(const QSqlDatabase&)>& remplir) {
    const QString cible = Connexion::cheminAbsolu(chemin);
    const QFileInfo info(cible);
    // exists() follows links and answers false for a link whose target is missing, so links are
    // tested separately.
    if (info.exists() || info.isSymLink())
        existeDeja(chemin);
    if (!QDir().mkpath(info.absolutePath()))
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("Impossible de créer le dossier de « %1 ».").arg(chemin));
    Restes::nettoyer(info.absolutePath());
    const QString provisoire = nomProvisoire(cible, QCoreApplication::applicationPid());
    const QString nom = QStringLiteral("creation-base");
    try {
        {
            // The inner block ends the life of `db` before the connection is closed, and the
            // connection is closed before the file is renamed.
            const QSqlDatabase db = Connexion::creerFichier(provisoire, nom);
            creerSchema(db, installation);
            // creerSchema has already committed here. If the callback throws, its work is undone
            // by deleting the temporary file, not by that transaction.
            if (remplir)
                remplir(db);
        }
        Connexion::fermer(nom);
        mettreEnPlace(provisoire, cible, chemin);
    } catch (...) {
        // A failed rename also lands here, with the connection already closed once. Only the
        // temporary file and its journals are deleted, never the target.
        Connexion::fermer(nom);
        supprimerAvecJournaux(provisoire);
        throw;
    }
}

} // namespace CreationBase
