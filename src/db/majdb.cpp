#include "majdb.h"

#include "common/logeraerror.h"
#include "dbvalues.h"
#include "instructionrepetee.h"
#include "majbase.h"
#include "moteur.h"
#include "sauvegarde.h"
#include "schemadef.h"
#include "sql.h"
#include "transaction.h"

#include <QDate>
#include <QSqlQuery>

namespace MajDb {

namespace {

QString crochets(const QString& nom) {
    return QLatin1Char('[') + nom + QLatin1Char(']');
}

// Saved queries are made again at the end of each step: no statement of
// the step then meets a query that names a column not yet there.
void supprimerVues(const QSqlDatabase& db) {
    QStringList vues;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'"));
    while (q.next())
        vues << q.value(0).toString();
    q.finish();
    for (const QString& v : vues)
        Sql::executer(db, QStringLiteral("DROP VIEW %1").arg(crochets(v)));
}

void creerVues(const QSqlDatabase& db, double seuil) {
    for (const Schema::VueDef& vue : Schema::vues()) {
        if (Schema::versionAtteinte(seuil, vue.creeeEn))
            Sql::executer(db, Schema::creationVue(vue));
    }
}

// A table whose columns get a default or accept empty texts from this
// version on, or that gains a column with a default, is made anew in its
// form of that version: SQLite cannot change a column's definition in
// place.
bool proprietesChangent(const Schema::TableDef& t, double seuil) {
    for (const Schema::ColonneDef& c : t.colonnes) {
        if (!c.presente(seuil))
            continue;
        if (!c.defaut.isEmpty() && Schema::memeVersion(c.defautDepuis, seuil))
            return true;
        if (c.texteVideAdmis && Schema::memeVersion(c.texteVideDepuis, seuil) &&
            !Schema::memeVersion(c.depuis, seuil))
            return true;
    }
    return false;
}

// Makes the table anew in its form of `version`.
void reconstruire(const QSqlDatabase& db, const Schema::TableDef& t, double version) {
    QStringList index;
    for (const Schema::IndexDef& i : t.index)
        index << Sql::instructionMoteur(db, Schema::creationIndex(t, i));
    Sql::reconstruireTable(db, t.nom, Sql::instructionMoteur(db, Schema::creationTable(t, version)),
                           index);
}

void alignerTables(const QSqlDatabase& db, double seuil) {
    for (const Schema::TableDef& t : Schema::tables()) {
        if (Sql::tableExiste(db, t.nom) && proprietesChangent(t, seuil))
            reconstruire(db, t, seuil);
    }
}

// After the steps from `depuis` to `version` run without making their
// tables anew: each table whose form changed on the way is made once, in
// its form of `version`.
void alignerTablesUneFois(const QSqlDatabase& db, double depuis, double version) {
    for (const Schema::TableDef& t : Schema::tables()) {
        if (!Sql::tableExiste(db, t.nom))
            continue;
        for (const Etape& e : etapes()) {
            if (!Schema::versionAtteinte(depuis, e.seuil) &&
                Schema::versionAtteinte(version, e.seuil) && proprietesChangent(t, e.seuil)) {
                reconstruire(db, t, version);
                break;
            }
        }
    }
}

// The values the schema gives the columns this version adds, in one pass
// over each table.
void remplirColonnesAjoutees(const QSqlDatabase& db, double seuil) {
    for (const Schema::TableDef& t : Schema::tables()) {
        QStringList affectations;
        QVariantList valeurs;
        QStringList presentes;
        for (const Schema::ColonneDef& c : t.colonnes) {
            if (!Schema::memeVersion(c.depuis, seuil) || !c.remplissage.isValid())
                continue;
            if (presentes.isEmpty())
                presentes = Sql::colonnes(db, t.nom);
            if (!presentes.contains(c.nom, Qt::CaseInsensitive))
                continue;
            affectations << crochets(c.nom) + QStringLiteral(" = ?");
            valeurs << c.remplissage;
        }
        if (!affectations.isEmpty())
            Sql::executer(db,
                          QStringLiteral("UPDATE %1 SET %2")
                              .arg(crochets(t.nom), affectations.join(QStringLiteral(", "))),
                          valeurs);
    }
}

void remplir(const QSqlDatabase& db, const Remplissage& r) {
    QString sql = QStringLiteral("UPDATE %1 SET %2 = %3")
                      .arg(crochets(r.table), crochets(r.colonne), r.valeur);
    if (r.siVide)
        sql += QStringLiteral(" WHERE %1 Is Null").arg(crochets(r.colonne));
    Sql::executer(db, sql);
}

// One statement prepared once and run with each list of values.
void executerPourChaque(const QSqlDatabase& db, const QString& sql,
                        const QList<QVariantList>& valeurs) {
    InstructionRepetee q(db, sql);
    for (const QVariantList& v : valeurs) {
        for (int i = 0; i < v.size(); ++i)
            q.lier(i, v[i]);
        q.executer();
    }
}

void ajouterBareme(const QSqlDatabase& db) {
    const QVariantMap valeurs = Schema::valeursBareme();
    QStringList noms, marques;
    QVariantList liste;
    for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it) {
        noms << crochets(it.key());
        marques << QStringLiteral("?");
        liste << it.value();
    }
    Sql::executer(db,
                  QStringLiteral("INSERT INTO Declaration_fiscale (%1) VALUES (%2)")
                      .arg(noms.join(QStringLiteral(", ")), marques.join(QStringLiteral(", "))),
                  liste);
}

// Persons whose grade matches no grade get the first grade.
void rattacherGradesOrphelins(const QSqlDatabase& db) {
    const QVariant premier = Sql::valeur(db, QStringLiteral("SELECT Min([Code grade]) FROM Grade"));
    if (premier.isNull())
        return;
    QSqlQuery q = Sql::executer(db, QStringLiteral("SELECT DISTINCTROW Personnel.[Code "
                                                   "personnel] FROM Personnel LEFT JOIN Grade "
                                                   "ON Personnel.Grade = Grade.[Code grade] "
                                                   "WHERE (((Grade.[Code grade]) Is Null));"));
    QList<QVariantList> orphelins;
    while (Sql::suivant(q))
        orphelins << QVariantList{premier, q.value(0)};
    q.finish();
    executerPourChaque(
        db, QStringLiteral("UPDATE Personnel SET Grade = ? WHERE [Code personnel] = ?"), orphelins);
}

// Each rent invoice is due 30 days after its date: the invoices of a run
// share their date, so each date is computed once and written to all of
// them in one statement.
void datesLimites(const QSqlDatabase& db) {
    QSqlQuery q = Sql::executer(db, QStringLiteral("SELECT DISTINCT [Date facture] FROM [Factures "
                                                   "loyer] WHERE [Date facture] Is Not Null"));
    QList<QVariantList> dates;
    while (Sql::suivant(q)) {
        const QDateTime d = ValeursBase::dateHeure(q.value(0));
        dates.append({d.isValid() ? QVariant(d.addDays(30)) : QVariant(), q.value(0)});
    }
    q.finish();
    executerPourChaque(db,
                       QStringLiteral("UPDATE [Factures loyer] SET Date_limite_paiement = ? WHERE "
                                      "[Date facture] = ?"),
                       dates);
}

// Each rent invoice takes the address of the dwellings of its person's
// establishment, line by line, else the establishment's own: the same for
// all the invoices of an establishment's persons, written to them at once.
void adressesFactures(const QSqlDatabase& db) {
    const auto ligne = [](const QVariant& appartement, const QVariant& etablissement) {
        return appartement.toString().isEmpty() ? etablissement : appartement;
    };
    QSqlQuery q = Sql::executer(
        db, QStringLiteral("SELECT [Code établissement], [Adresse appartement], Adresse, "
                           "[Adresse2 appartement], [Adresse 2], [Code postal appartement], "
                           "[Code postal], [Ville appartement], Ville FROM Etablissement"));
    QList<QVariantList> adresses;
    while (Sql::suivant(q))
        adresses << QVariantList{ligne(q.value(1), q.value(2)), ligne(q.value(3), q.value(4)),
                                 ligne(q.value(5), q.value(6)), ligne(q.value(7), q.value(8)),
                                 q.value(0)};
    q.finish();
    executerPourChaque(
        db,
        QStringLiteral("UPDATE [Factures loyer] SET Adresse_appartement = ?, "
                       "Adresse_appartement_complement = ?, Adresse_appartement_cp = ?, "
                       "Adresse_appartement_ville = ?, Loyer_garage = 0 WHERE [Numero personnel] "
                       "IN (SELECT [Code personnel] FROM Personnel WHERE Etablissement = ?)"),
        adresses);
}

// A base that missed the step that added them gets them now.
void colonnesManquantes(const QSqlDatabase& db) {
    if (!Sql::colonnes(db, QStringLiteral("Personnel"))
             .contains(QStringLiteral("Rattachement"), Qt::CaseInsensitive)) {
        Sql::executer(db, QStringLiteral("ALTER TABLE [Personnel] ADD COLUMN [Rattachement] "
                                         "TEXT"));
        Sql::executer(db, QStringLiteral("UPDATE Personnel SET Rattachement = 'Etat'"));
    }
    if (!Sql::colonnes(db, QStringLiteral("Personnel"))
             .contains(QStringLiteral("Date_derogation"), Qt::CaseInsensitive))
        Sql::executer(db, QStringLiteral("ALTER TABLE [Personnel] ADD COLUMN [Date_derogation] "
                                         "DATE"));
}

void verifierGrades(const QSqlDatabase& db) {
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA foreign_key_check(Personnel)")) && q.next())
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("des personnes ont un grade qui n'existe pas."));
}

// Foreign keys are set aside for the step: tables made anew are dropped
// while other tables still name them.
struct ClesEtrangeresSuspendues {
    const QSqlDatabase& db;
    explicit ClesEtrangeresSuspendues(const QSqlDatabase& d) : db(d) {
        QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    }
    ~ClesEtrangeresSuspendues() { QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = ON")); }
};

void executer(const QSqlDatabase& db, const Etape& etape, Mode mode) {
    using P = Particularite;
    ClesEtrangeresSuspendues cles(db);
    Transaction transaction(db);
    if (mode == Mode::EnPlace)
        supprimerVues(db);
    for (const QString& i : etape.instructions)
        Sql::executer(db, i);
    if (etape.particularite == P::Bareme)
        ajouterBareme(db);
    if (etape.particularite == P::ColonnesManquantes)
        colonnesManquantes(db);
    remplirColonnesAjoutees(db, etape.seuil);
    for (const Remplissage& r : etape.remplissages)
        remplir(db, r);
    switch (etape.particularite) {
    case P::GradesOrphelins:
        rattacherGradesOrphelins(db);
        verifierGrades(db);
        break;
    case P::DatesLimites:
        datesLimites(db);
        break;
    case P::AdressesFactures:
        adressesFactures(db);
        break;
    default:
        break;
    }
    for (const QString& i : etape.instructionsFinales)
        Sql::executer(db, i);
    if (mode == Mode::EnPlace) {
        alignerTables(db, etape.seuil);
        creerVues(db, etape.seuil);
    }
    Sql::executer(db, QStringLiteral("UPDATE Systeme SET [Version de la base] = ?"), {etape.seuil});
    if (Schema::versionAtteinte(etape.seuil, 6.0))
        Sql::executer(db,
                      QStringLiteral("UPDATE Systeme SET date_derniere_sauvegarde = ?, "
                                     "date_dernier_compactage = ?"),
                      {QDate::currentDate(), QDate::currentDate()});
    transaction.valider();
}

// What an import's chain left to its end: the tables in their last form and
// the saved queries of that version.
void terminerImport(const QSqlDatabase& db, double depuis, double version) {
    ClesEtrangeresSuspendues cles(db);
    Transaction transaction(db);
    alignerTablesUneFois(db, depuis, version);
    creerVues(db, version);
    transaction.valider();
}

} // namespace

QString libelle(double version) {
    for (const Etape& e : etapes()) {
        if (Schema::memeVersion(e.seuil, version))
            return e.libelle;
    }
    if (Schema::memeVersion(version, Schema::VersionInitiale))
        return QStringLiteral("1.0");
    return QString::number(version);
}

void executerEtape(const QSqlDatabase& db, const Etape& etape) {
    executer(db, etape, Mode::EnPlace);
}

int Maj_base_donnees(const QSqlDatabase& db, const Rappels& rappels) {
    // Archives are left as they are; a server holds only the working base.
    if (moteurDe(db) == Moteur::Sqlite && !MajBase::estFichierDeTravail(Sauvegarde::cheminBase(db)))
        return 0;
    return mettreAJour(db, rappels);
}

int mettreAJour(const QSqlDatabase& db, const Rappels& rappels, Mode mode) {
    int faites = 0;
    bool recalcul = false;
    const std::optional<double> depart = MajBase::version(db);
    for (const Etape& etape : etapes()) {
        const std::optional<double> version = MajBase::version(db);
        if (!version || Schema::versionAtteinte(*version, etape.seuil))
            continue;
        if (rappels.annoncer)
            rappels.annoncer(texteEcran(etape));
        const QString reste = QStringLiteral(" La base reste en version %1 ; elle n'est pas "
                                             "ouverte.")
                                  .arg(libelle(*version));
        if (mode == Mode::EnPlace && !Declarations::Sauve_db(db, etape.tag))
            throw LogeraError(NumeroErreur::VersionBase,
                              QStringLiteral("Impossible de mettre à jour la base de données en "
                                             "version %1 : sa copie de sécurité lgr.%2 n'a pas "
                                             "pu être faite.")
                                      .arg(etape.libelle, etape.tag) +
                                  reste);
        try {
            // An import's queries are made once, at the end, on the last
            // form of the tables.
            if (mode == Mode::Import && faites == 0)
                supprimerVues(db);
            executer(db, etape, mode);
        } catch (const LogeraError& e) {
            throw LogeraError(NumeroErreur::VersionBase,
                              QStringLiteral("La mise à jour de la base de données en version %1 "
                                             "a échoué : %2")
                                      .arg(etape.libelle, e.description()) +
                                  reste);
        }
        ++faites;
        recalcul = recalcul || etape.recalcul;
    }
    if (mode == Mode::Import && faites > 0)
        terminerImport(db, *depart, *MajBase::version(db));
    if (recalcul && rappels.recalculer)
        rappels.recalculer(db);
    return faites;
}

QStringList copies(double version) {
    QStringList tags;
    for (const Etape& e : etapes()) {
        if (!Schema::versionAtteinte(version, e.seuil))
            tags << e.tag;
    }
    return tags;
}

} // namespace MajDb
