/*
 * Runs the database upgrade on temporary bases made at older versions and checks what it leaves
 * behind. BaseAncienne builds the base and its rows; a test then calls either Maj_base_donnees,
 * which runs the chain of steps that the stored version calls for, or executerEtape, which runs
 * the single step found by etape(). Results are read from the version in Systeme, the copies
 * beside the file, and the tables. A test that alters the base does so before the upgrade, since
 * the steps act on what they find.
 */
#include "db/connexion.h"
#include "db/creationbase.h"
#include "db/dbvalues.h"
#include "db/majbase.h"
#include "db/majdb.h"
#include "db/sql.h"
#include "empreinteschema.h"
#include "fixture.h"
#include "messagesenregistres.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A working file made at an older version, with a few rows of that time.
class BaseAncienne : public BaseTemporaire {
public:
    // BaseTemporaire gets the version first, so the tables already have the shape of that time
    // when the rows go in. The INSERTs must therefore keep to columns that exist at 1.0, the
    // oldest version used.
    explicit BaseAncienne(double version, const QString& nomFichier = QStringLiteral("lgr.mdb"))
        : BaseTemporaire(-1, 2019, nomFichier, version) {
        // Two grades, so that a replacement can be told from the original: the person below has
        // grade 7, and step 4.0 gives 3 to someone whose grade no longer exists.
        Sql::executer(db(), QStringLiteral("INSERT INTO Grade ([Code grade], Categorie, [Libellé "
                                           "emploi]) VALUES (3, 'A', 'Intendant')"));
        Sql::executer(db(), QStringLiteral("INSERT INTO Grade ([Code grade], Categorie, [Libellé "
                                           "emploi]) VALUES (7, 'B', 'Agent')"));
        Sql::executer(db(), QStringLiteral("INSERT INTO Etablissement (Libelle, Adresse, [Adresse "
                                           "2], [Code postal], Ville, [Code chauffage]) VALUES "
                                           "('Lycée Curie', '1 rue Haute', 'Bât. A', '75005', "
                                           "'Paris', 4)"));
        // The doubled quote is SQL for D'Almeida, a name that would break a step which rebuilt the
        // table by pasting values into a statement.
        Sql::executer(db(), QStringLiteral("INSERT INTO Personnel (Nom, Prénom, Etablissement, "
                                           "Grade, Début, Fin, Loyer) VALUES ('D''Almeida', "
                                           "'Hélène', 1, 7, #9/1/2019#, #12/31/2019#, 300)"));
    }
    // The copies beside the file.
    QStringList copies() const {
        QStringList l = QDir(dossier()).entryList({QStringLiteral("lgr.*")}, QDir::Files);
        l.removeAll(QFileInfo(chemin()).fileName());
        return l;
    }
};

// Compared with memeVersion because versions are doubles here. An unknown threshold throws, so a
// wrong number in a test stops it instead of running some other step.
const MajDb::Etape& etape(double seuil) {
    for (const MajDb::Etape& e : MajDb::etapes()) {
        if (Schema::memeVersion(e.seuil, seuil))
            return e;
    }
    throw std::logic_error("étape inconnue");
}

double version(const QSqlDatabase& db) {
    return MajBase::version(db).value_or(-1);
}

QStringList textesEcran(const QSqlDatabase& db) {
    QStringList textes;
    MajDb::Maj_base_donnees(db, {[&](const QString& t) { textes << t; }, {}});
    return textes;
}

} // namespace

// Which steps run: every one above the stored version, none on an archive
// or on a Null version.
TEST(MajDb, EtapesSelonLaVersion) {
    // A copy takes its name from the step about to run, not from the stored version: 6.2 yields
    // lgr.700. As 6.11 is below 6.2, it runs 14 steps against 12, and 10.2 has nothing left to
    // run. The last case has the same version as the first and differs only in the file name,
    // which alone marks it as an archive.
    const struct {
        double version;
        const char* nomFichier;
        const char* premiereCopie;
        int copies;
    } cas[] = {
        {6.11, "lgr.mdb", "lgr.611", 14}, {6.2, "lgr.mdb", "lgr.700", 12},
        {10.1, "lgr.mdb", "lgr.1010", 1}, {10.2, "lgr.mdb", nullptr, 0},
        {6.11, "lgr.2019", nullptr, 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.nomFichier);
        BaseAncienne base(c.version, QString::fromLatin1(c.nomFichier));
        const QStringList textes = textesEcran(base.db());
        EXPECT_EQ(textes.size(), c.copies);
        EXPECT_EQ(base.copies().size(), c.copies);
        if (c.premiereCopie) {
            EXPECT_TRUE(base.copies().contains(QString::fromLatin1(c.premiereCopie)));
            EXPECT_DOUBLE_EQ(version(base.db()), 10.2);
        } else {
            EXPECT_DOUBLE_EQ(version(base.db()), c.version);
        }
    }
    BaseAncienne sansVersion(6.2);
    // Null is not treated as older than everything: taking it for 0 would run the chain from its
    // first step.
    Sql::executer(sansVersion.db(), QStringLiteral("UPDATE Systeme SET [Version de la base] = "
                                                   "Null"));
    EXPECT_TRUE(textesEcran(sansVersion.db()).isEmpty());
    EXPECT_TRUE(sansVersion.copies().isEmpty());
}

// From the oldest version, all the steps in one go: a copy before each, the
// rows kept, and a schema equal to a new base's.
TEST(MajDb, DeLaPremiereVersionALaDerniere) {
    BaseAncienne base(1.0);
    int recalculs = 0;
    QStringList textes;
    const int faites =
        MajDb::Maj_base_donnees(base.db(), {[&](const QString& t) { textes << t; },
                                            [&](const QSqlDatabase&) { ++recalculs; }});
    EXPECT_EQ(faites, 35);
    // Thirty-five steps ran, yet the recalculation is called once: it belongs to the chain, not to
    // a step.
    EXPECT_EQ(recalculs, 1);
    EXPECT_EQ(textes.first(),
              QStringLiteral("Veuillez patienter pendant la mise à jour de la base de données."));
    EXPECT_EQ(textes.last(), QStringLiteral("Veuillez patienter pendant la mise à jour de la base "
                                            "de données version 10.2.0"));
    QStringList attendues;
    for (const MajDb::Etape& e : MajDb::etapes())
        attendues << QStringLiteral("lgr.") + e.tag;
    QStringList copies = base.copies();
    copies.sort();
    attendues.sort();
    EXPECT_EQ(copies, attendues);
    EXPECT_DOUBLE_EQ(version(base.db()), 10.2);

    EXPECT_EQ(Sql::valeur(base.db(), QStringLiteral("SELECT Nom FROM Personnel")).toString(),
              QStringLiteral("D'Almeida"));
    EXPECT_EQ(
        Sql::valeur(base.db(), QStringLiteral("SELECT Rattachement FROM Personnel")).toString(),
        QStringLiteral("Etat"));
    EXPECT_EQ(
        Sql::valeur(base.db(), QStringLiteral("SELECT [Code chauffage] FROM Personnel")).toInt(),
        1);

    // The upgraded base and a new one must match in structure, so a change to the way new bases
    // are created needs a matching step, or this fails.
    EXPECT_EQ(empreinteSchema(base.db()), empreinteSchemaNeuf());
}

// A copy that cannot be made stops the chain before the step: nothing of it
// is written, and no later step runs.
TEST(MajDb, CopieExistanteArreteLaChaine) {
    BaseAncienne base(3.7);
    // The file only has to exist: lgr.37 is the name the copy before step 4.0 would take, and an
    // existing copy is not overwritten.
    QFile f(base.dossier() + QStringLiteral("/lgr.37"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    MessagesEnregistres messages;
    try {
        MajDb::Maj_base_donnees(base.db());
        FAIL() << "la chaîne aurait dû s'arrêter";
    } catch (const LogeraError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("version 4.0")));
        EXPECT_TRUE(e.description().contains(QStringLiteral("reste en version 3.7")));
    }
    EXPECT_DOUBLE_EQ(version(base.db()), 3.7);
    EXPECT_EQ(base.copies(), QStringList{QStringLiteral("lgr.37")});
    EXPECT_FALSE(Sql::colonnes(base.db(), QStringLiteral("Personnel"))
                     .contains(QStringLiteral("Type_calcul")));
}

// A failure inside a step leaves the whole step out, its statements too.
TEST(MajDb, EchecDansUneEtapeNeLaisseRienDElle) {
    BaseAncienne base(9.2);
    // The trigger lets the step work until it stores its new version, then refuses. In SQLite,
    // ABORT undoes only the statement that failed, so what the step did before it goes away only
    // if the whole step is one transaction that is rolled back.
    Sql::executer(base.db(), QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE OF [Version de la "
                                            "base] ON Systeme BEGIN SELECT RAISE(ABORT, 'refusé'); "
                                            "END"));
    EXPECT_THROW(MajDb::Maj_base_donnees(base.db()), LogeraError);
    EXPECT_DOUBLE_EQ(version(base.db()), 9.2);
    EXPECT_FALSE(Sql::colonnes(base.db(), QStringLiteral("Personnel"))
                     .contains(QStringLiteral("type_occupation")));
    // Its saved queries are still there.
    EXPECT_TRUE(Sql::tableExiste(base.db(), QStringLiteral("Etat facture loyer")) ||
                Sql::valeur(base.db(), QStringLiteral("SELECT Count(*) FROM sqlite_master WHERE "
                                                      "type = 'view'"))
                        .toInt() > 0);
}

// The steps with work of their own.
TEST(MajDb, EtapesParticulieres) {
    {
        SCOPED_TRACE("3.0 : le barème");
        BaseAncienne base(2.9);
        MajDb::executerEtape(base.db(), etape(3.0));
        EXPECT_EQ(Sql::valeur(base.db(), QStringLiteral("SELECT Tranche_8_Piece_x FROM "
                                                        "Declaration_fiscale"))
                      .toInt(),
                  115);
    }
    {
        SCOPED_TRACE("4.0 : grades orphelins");
        BaseAncienne base(3.7);
        // With the check on, SQLite would refuse a grade that has no row in Grade. It is turned
        // off only to plant the orphan, and back on so that the step runs under normal conditions.
        Sql::executer(base.db(), QStringLiteral("PRAGMA foreign_keys = OFF"));
        Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Grade = 99"));
        Sql::executer(base.db(), QStringLiteral("PRAGMA foreign_keys = ON"));
        MajDb::executerEtape(base.db(), etape(4.0));
        EXPECT_EQ(Sql::valeur(base.db(), QStringLiteral("SELECT Grade FROM Personnel")).toInt(), 3);
        // The expected date is fixed: the person's own Début is in September 2019 and plays no
        // part.
        EXPECT_EQ(ValeursBase::date(Sql::valeur(base.db(), QStringLiteral("SELECT "
                                                                          "Date_entree_lieux FROM "
                                                                          "Personnel"))),
                  QDate(2005, 9, 1));
    }
    {
        SCOPED_TRACE("8.1.0 : adresses des factures");
        BaseAncienne base(8.0);
        // The step copies the address onto the invoice part by part: the street is the flat's own,
        // while the second line, the postcode and the town come from the establishment's main
        // address.
        Sql::executer(base.db(), QStringLiteral("UPDATE Etablissement SET [Adresse appartement] = "
                                                "'3 allée Basse', [Ville appartement] = ''"));
        Sql::executer(base.db(), QStringLiteral("INSERT INTO [Factures loyer] ([Numero facture], "
                                                "[Numero personnel], [Date facture], Loyer) "
                                                "VALUES ('1-1', 1, #1/1/2019#, 300)"));
        MajDb::executerEtape(base.db(), etape(8.1));
        QSqlQuery q = Sql::executer(
            base.db(), QStringLiteral("SELECT Adresse_appartement, Adresse_appartement_complement, "
                                      "Adresse_appartement_cp, Adresse_appartement_ville, "
                                      "Loyer_garage FROM [Factures loyer]"));
        ASSERT_TRUE(Sql::suivant(q));
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("3 allée Basse"));
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("Bât. A"));
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("75005"));
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("Paris"));
        EXPECT_EQ(q.value(4).toDouble(), 0.0);
    }
    {
        SCOPED_TRACE("9.2.0 : colonnes manquantes");
        BaseAncienne base(9.1);
        // The column exists at 9.1, so it is dropped to imitate a base that lacks it; the step
        // must add it again, with 'Etat' on the rows already there.
        Sql::executer(base.db(), QStringLiteral("ALTER TABLE Personnel DROP COLUMN Rattachement"));
        MajDb::executerEtape(base.db(), etape(9.2));
        EXPECT_EQ(
            Sql::valeur(base.db(), QStringLiteral("SELECT Rattachement FROM Personnel")).toString(),
            QStringLiteral("Etat"));
        EXPECT_TRUE(Sql::colonnes(base.db(), QStringLiteral("Personnel"))
                        .contains(QStringLiteral("Date_derogation")));
    }
    {
        SCOPED_TRACE("10.2.0 : interrupteurs renommés");
        BaseAncienne base(10.1);
        // One switch is on and the other off, so a step that lost the values or crossed the two
        // would be seen. They must be set under the old names, before the step renames them.
        Sql::executer(base.db(), QStringLiteral("UPDATE Constantes SET "
                                                "Mode_calcul_date_limite_paiement_fixe = True, "
                                                "Regularisation_facture_independante = False"));
        MajDb::executerEtape(base.db(), etape(10.2));
        EXPECT_TRUE(ValeursBase::booleen(Sql::valeur(
            base.db(), QStringLiteral("SELECT Mde_calc_date_limit_paiment_fix FROM Constantes"))));
        EXPECT_FALSE(ValeursBase::booleen(Sql::valeur(
            base.db(), QStringLiteral("SELECT Regul_facture_independant FROM Constantes"))));
        EXPECT_FALSE(Sql::colonnes(base.db(), QStringLiteral("Constantes"))
                         .contains(QStringLiteral("Mode_calcul_date_limite_paiement_fixe")));
    }
}

// The steps that make a table anew keep its counter: a person added after
// the upgrade is not given the code of one deleted before it (he would
// inherit whatever still names that code, his meter row first).
TEST(MajDb, LesTablesRefaitesGardentLeurCompteur) {
    BaseAncienne base(1.0);
    Sql::executer(base.db(), QStringLiteral("INSERT INTO Personnel (Nom, Etablissement, Grade) "
                                            "VALUES ('Parti', 1, 7)"));
    // The code is read before the row goes, as Max would no longer find it. With 1 for the first
    // person and 2 for this one, deleting 2 leaves a maximum of 1: a counter restarted from the
    // rows would give 2 again, and a kept one gives 3.
    const qint64 parti =
        Sql::valeur(base.db(), QStringLiteral("SELECT Max([Code personnel]) FROM Personnel"))
            .toLongLong();
    Sql::executer(base.db(), QStringLiteral("DELETE FROM Personnel WHERE [Code personnel] = ?"),
                  {parti});
    MajDb::Maj_base_donnees(base.db());
    // Without this, the last check could pass on a chain that stopped early, with the tables never
    // rebuilt.
    ASSERT_DOUBLE_EQ(version(base.db()), 10.2);
    Sql::executer(base.db(), QStringLiteral("INSERT INTO Personnel (Nom, Etablissement, Grade) "
                                            "VALUES ('Nouveau', 1, 7)"));
    EXPECT_EQ(Sql::valeur(base.db(), QStringLiteral("SELECT [Code personnel] FROM Personnel WHERE "
                                                    "Nom = 'Nouveau'"))
                  .toLongLong(),
              parti + 1);
}
