// The statements the program writes in its SQL dialect, run on a small
// database: three persons, one grade, one establishment and four rent
// invoices.
#include "common/logeraerror.h"
#include "db/schemadef.h"
#include "db/sql.h"
#include "fixture.h"

#include <QDate>
#include <QSqlRecord>
#include <algorithm>

namespace {

// Results are compared as std::string because GoogleTest prints that type readably when a check
// fails.
std::string texte(const QString& s) {
    return s.toStdString();
}

// Joining a list into one string lets a single comparison check its values, their number and their
// order.
std::string texte(const QStringList& liste) {
    return liste.join(QStringLiteral(" | ")).toStdString();
}

class DialecteSql : public ::testing::Test {
protected:
    // The grade and the establishment go in before the persons, whose rows refer to both, and the
    // persons before the invoices that carry their numbers. Foreign keys are enforced on this
    // connection, so keep the parents first when adding rows.
    void SetUp() override {
        executer(QStringLiteral("INSERT INTO Grade ([Code grade], Categorie, [Libellé emploi]) "
                                "VALUES (?, ?, ?)"),
                 {1, QStringLiteral("A"), QStringLiteral("Professeur")});
        executer(QStringLiteral("INSERT INTO Etablissement (Numéro, Libelle) VALUES (?, ?)"),
                 {QStringLiteral("0690001A"), QStringLiteral("Lycée Ampère")});
        // The key is read back instead of assumed, so the persons below point at the row just
        // written whatever number it received.
        etablissement =
            Sql::valeur(db(), QStringLiteral("SELECT Max([Code établissement]) FROM Etablissement"))
                .toInt();
        // The three persons differ so that each filter has a clear answer. Martin and D'Alembert
        // have Attribut 0, Martin and Durand are subject to teom, and D'Alembert alone leaves
        // before 31 December. Changing a value here changes the expected names and counts in many
        // tests below.
        martin = ajouterPersonne(QStringLiteral("Martin"), QStringLiteral("Anne"), 0, true,
                                 QDate(2024, 1, 1), QDate(2024, 12, 31));
        dalembert = ajouterPersonne(QStringLiteral("D'Alembert"), QStringLiteral("Jean"), 0, false,
                                    QDate(2024, 1, 1), QDate(2024, 6, 30));
        durand = ajouterPersonne(QStringLiteral("Durand"), QStringLiteral("Éric"), 350.5, true,
                                 QDate(2024, 9, 1), QDate(2024, 12, 31));
        // Martin's two charges add up to 50 and D'Alembert's single one to 15. The number 13-1 is
        // there to show that a search for the prefix 3- does not match in the middle of a number.
        ajouterFacture(QStringLiteral("3-1"), martin, 20);
        ajouterFacture(QStringLiteral("4-1"), martin, 30);
        ajouterFacture(QStringLiteral("3-2"), dalembert, 15);
        ajouterFacture(QStringLiteral("13-1"), durand, 0);
    }

    const QSqlDatabase& db() const { return base.db(); }

    QSqlQuery executer(const QString& sql, const QVariantList& valeurs = {}) {
        return Sql::executer(db(), sql, valeurs);
    }

    // Returns the new person's key by reading the highest one in the table. This works because
    // rows are added one at a time and each takes a number above the previous ones.
    int ajouterPersonne(const QString& nom, const QString& prenom, double attribut, bool teom,
                        const QDate& debut, const QDate& fin) {
        executer(
            QStringLiteral("INSERT INTO Personnel (Nom, Prénom, Etablissement, Grade, "
                           "Attribut, soumis_teom, Début, Fin) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {nom, prenom, etablissement, 1, attribut, teom, debut, fin});
        return Sql::valeur(db(), QStringLiteral("SELECT Max(Personnel.[Code personnel]) AS "
                                                "[MaxDeCode] FROM Personnel;"))
            .toInt();
    }

    // The month comes from the part of the number before the hyphen: 3-2 gives month 3 and 13-1
    // gives month 13. The rent is 400 in each row, so the tests tell invoices apart by number,
    // person and charge.
    void ajouterFacture(const QString& numero, int personne, double charge) {
        executer(
            QStringLiteral("INSERT INTO [Factures loyer] ([Numero facture], [Numero "
                           "personnel], Mois, Loyer, [Montant charge]) VALUES (?, ?, ?, ?, ?)"),
            {numero, personne, numero.section(QLatin1Char('-'), 0, 0).toInt(), 400.0, charge});
    }

    // The first column of every row, in order.
    QStringList premiereColonne(const QString& sql, const QVariantList& valeurs = {}) {
        // Values become text, so a Null would show up as an empty string in the list.
        QStringList r;
        QSqlQuery q = executer(sql, valeurs);
        while (q.next())
            r << q.value(0).toString();
        return r;
    }

    // The condition is pasted into the SQL as it stands, which lets a test write it in the
    // program's dialect. The names are sorted afterwards because a SELECT without ORDER BY
    // promises no row order.
    QStringList noms(const QString& condition) {
        QStringList r =
            premiereColonne(QStringLiteral("SELECT Nom FROM Personnel WHERE ") + condition);
        r.sort();
        return r;
    }

    // Built with its default arguments. Several tests below rely on the year 2024 that it leaves
    // in Constantes.
    BaseTemporaire base;
    int etablissement = 0;
    int martin = 0;
    int dalembert = 0;
    int durand = 0;
};

// Martin and D'Alembert have Attribut 0, hence 2. The second lookup checks that a column alias is
// found in another case too.
TEST_F(DialecteSql, ComptageLuParLeNomTotal) {
    QSqlQuery q = executer(QStringLiteral("Select count(*) as Total from personnel where Attribut "
                                          "= 0"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("Total")).toInt(), 2);
    EXPECT_EQ(q.value(QStringLiteral("total")).toInt(), 2);
}

TEST_F(DialecteSql, AgregatsNommesALaManiereDAccess) {
    // One statement, the alias to read and the value expected under that alias. The comparison
    // goes through double, so whole numbers such as a key or a count share the same check as the
    // sums.
    struct Cas {
        const char* nom;
        QString sql;
        QString colonne;
        QVariant attendu; // invalid: Null
    };
    // The statement ends on the equals sign, and each case appends a person's number. The alias
    // contains a blank and repeats part of the column name, so the brackets have to survive
    // translation for the lookup by name to work.
    const QString somme = QStringLiteral(
        "SELECT Sum([Factures loyer].[Montant charge]) AS [SommeDeMontant charge] From [Factures "
        "loyer] WHERE [Factures loyer].[Numero personnel]=");
    const Cas cas[] = {
        {"DernierCodeAttribue",
         QStringLiteral("SELECT Max(Personnel.[Code personnel]) AS [MaxDeCode] FROM Personnel;"),
         QStringLiteral("MaxDeCode"), durand},
        {"NombreDePersonnes",
         QStringLiteral("SELECT Count(Personnel.[Code personnel]) AS [CompteDeCode personnel] FROM "
                        "Personnel;"),
         QStringLiteral("CompteDeCode personnel"), 3},
        {"SommeDesChargesDeDeuxFactures", somme + QString::number(martin),
         QStringLiteral("SommeDeMontant charge"), 50.0},
        {"SommeDesChargesDUneFacture", somme + QString::number(dalembert),
         QStringLiteral("SommeDeMontant charge"), 15.0},
        {"SommeSansFactureNulle", somme + QStringLiteral("999"),
         QStringLiteral("SommeDeMontant charge"), QVariant()},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QSqlQuery q = executer(c.sql);
        // An aggregate without GROUP BY gives one row even when nothing matches. For person 999
        // the row is therefore there, and the sum in it is Null rather than 0.
        ASSERT_TRUE(q.next());
        const QVariant v = q.value(c.colonne);
        if (!c.attendu.isValid()) {
            EXPECT_TRUE(v.isNull());
        } else {
            EXPECT_FALSE(v.isNull());
            EXPECT_DOUBLE_EQ(v.toDouble(), c.attendu.toDouble());
        }
    }
}

TEST_F(DialecteSql, SuppressionParDateDeFinComparaisonDeDates) {
    // D'Alembert's end date, 2024-06-30, comes before the literal and his row goes. Martin and
    // Durand end on 2024-12-31 itself, and the strict comparison keeps them. Had the stored text
    // and the translated literal different forms, equal days could compare as smaller.
    executer(QStringLiteral("delete from Personnel where [fin]<#12/31/2024#"));
    EXPECT_EQ(texte(noms(QStringLiteral("1 = 1"))), "Durand | Martin");
}

TEST_F(DialecteSql, SelectionDesOccupantsPayantsSoumisALaTeom) {
    // Yes/no columns hold -1 for true, so the statement may compare with the number directly.
    // D'Alembert pays nothing either but is not subject to teom, and Durand has an Attribut of
    // 350.5, which leaves Martin.
    QSqlQuery q = executer(
        QStringLiteral("Select * from personnel where Attribut = 0 and [soumis_teom]= -1"));
    QStringList r;
    while (q.next())
        r << q.value(QStringLiteral("Nom")).toString();
    EXPECT_EQ(texte(r), "Martin");
}

TEST_F(DialecteSql, NumerosDeFactureParPrefixe) {
    // Like anchors the pattern at the start of the text, so 13-1 is left out although it contains
    // 3-1. The hyphen before the percent sign would likewise keep out a number such as 30-1.
    QStringList r = premiereColonne(QStringLiteral(
        "SELECT [Numero facture] FROM [Factures loyer] WHERE [Numero facture] Like '3-%'"));
    r.sort();
    EXPECT_EQ(texte(r), "3-1 | 3-2");
}

// Names reach the same object whatever their case, accented names included.
TEST_F(DialecteSql, IdentifiantsSansEgardALaCasse) {
    struct Cas {
        const char* nom;
        const char* sql;
        const char* attendu;
    };
    // Each statement returns one value, compared as text. In the accented cases the letter é is
    // the same in both spellings and just the plain letters change case, which matters because
    // SQLite folds the case of ASCII letters alone in identifiers.
    const Cas cas[] = {
        {"AnneeEnMinuscules", "SELECT annee_en_cours FROM constantes", "2024"},
        {"AnneeCommeDeclaree", "SELECT Annee_en_cours FROM Constantes", "2024"},
        {"AnneeEnMajuscules", "SELECT ANNEE_EN_COURS FROM CONSTANTES", "2024"},
        {"FinEntreCrochetsEnMinuscules", "select [fin] from personnel where nom = 'Martin'",
         "2024-12-31"},
        {"FinCommeDeclaree", "SELECT Fin FROM Personnel WHERE Nom = 'Martin'", "2024-12-31"},
        {"PrixHeuresCreusesEnMinuscules", "SELECT prix_edf_hc FROM Constantes", "0"},
        {"TableEtColonnesAvecBlancs",
         "SELECT count(*) FROM [factures LOYER] WHERE [numero PERSONNEL] = (SELECT [code "
         "personnel] FROM PERSONNEL WHERE nom = 'Martin')",
         "2"},
        {"NomAccentueEnMinuscules", "SELECT début FROM personnel WHERE Nom = 'Martin'",
         "2024-01-01"},
        {"NomQualifieEnMinuscules",
         "SELECT grade.[libellé emploi] FROM personnel INNER JOIN grade ON grade.[code grade] = "
         "personnel.grade WHERE personnel.nom = 'Martin'",
         "Professeur"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(texte(Sql::valeur(db(), QString::fromUtf8(c.sql)).toString()),
                  std::string(c.attendu));
    }
}

TEST_F(DialecteSql, IdentifiantsAccentues) {
    struct Cas {
        const char* nom;
        QString sql;
        QString attendu;
    };
    // Accented names are tried bare, after a table name, in brackets and inside a join condition.
    // The key of the establishment is compared with the number read in SetUp, not with a constant.
    const Cas cas[] = {
        {"Prenom", QStringLiteral("SELECT Prénom FROM Personnel WHERE Nom = 'Durand'"),
         QStringLiteral("Éric")},
        {"Debut", QStringLiteral("SELECT Personnel.Début FROM Personnel WHERE Nom = 'Durand'"),
         QStringLiteral("2024-09-01")},
        {"Numero", QStringLiteral("SELECT Etablissement.Numéro FROM Etablissement"),
         QStringLiteral("0690001A")},
        {"CodeEtablissement",
         QStringLiteral("SELECT [Code établissement] FROM Etablissement WHERE Libelle = 'Lycée "
                        "Ampère'"),
         QString::number(etablissement)},
        {"LibelleEmploi", QStringLiteral("SELECT [Libellé emploi] FROM Grade WHERE [Code grade]=1"),
         QStringLiteral("Professeur")},
        {"JointureSurCodeEtablissement",
         QStringLiteral("SELECT Personnel.Nom FROM Etablissement INNER JOIN Personnel ON "
                        "Etablissement.[Code établissement] = Personnel.Etablissement WHERE "
                        "Personnel.Prénom = 'Éric'"),
         QStringLiteral("Durand")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(texte(Sql::valeur(db(), c.sql).toString()), texte(c.attendu));
    }
}

// Readers take columns by name, as written in the program, not as declared.
TEST_F(DialecteSql, ColonnesLuesParLeurNomEnToutesCasses) {
    QSqlQuery q = executer(QStringLiteral("Select * from personnel where Nom = 'Durand'"));
    ASSERT_TRUE(q.next());
    // The record is a copy of the current row's fields, so it has to be taken after next() has
    // reached a row. It is used to check the position of a name, while the query itself is used to
    // read the value.
    const QSqlRecord r = q.record();
    struct Cas {
        QString nom;
        QString attendu;
    };
    // Here Qt matches the names, not SQLite, so PRÉNOM with a capital É finds Prénom as well. The
    // teom flag of Durand comes back as the text -1, the stored form of true.
    const Cas cas[] = {
        {QStringLiteral("nom"), QStringLiteral("Durand")},
        {QStringLiteral("NOM"), QStringLiteral("Durand")},
        {QStringLiteral("Prénom"), QStringLiteral("Éric")},
        {QStringLiteral("prénom"), QStringLiteral("Éric")},
        {QStringLiteral("PRÉNOM"), QStringLiteral("Éric")},
        {QStringLiteral("début"), QStringLiteral("2024-09-01")},
        {QStringLiteral("fin"), QStringLiteral("2024-12-31")},
        {QStringLiteral("code PERSONNEL"), QString::number(durand)},
        {QStringLiteral("Soumis_Teom"), QStringLiteral("-1")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(texte(c.nom));
        // indexOf gives -1 for an unknown name. Checking it first separates a column that was not
        // found from one that holds the wrong value.
        EXPECT_GE(r.indexOf(c.nom), 0);
        EXPECT_EQ(texte(q.value(c.nom).toString()), texte(c.attendu));
    }
}

TEST_F(DialecteSql, NomAvecApostropheRetrouve) {
    struct Cas {
        const char* nom;
        QString sql;
        QVariantList valeurs;
    };
    // Four ways to carry the apostrophe of D'Alembert: a bound value, a doubled apostrophe, a text
    // in double quotes and a bound Like pattern. The third depends on translation, since SQLite
    // takes double quotes for identifiers before it considers them text. Each must lead to the
    // same key.
    const Cas cas[] = {
        {"ValeurLiee",
         QStringLiteral("SELECT [Code personnel] FROM Personnel WHERE Nom = ?"),
         {QStringLiteral("D'Alembert")}},
        {"ApostropheDoublee",
         QStringLiteral("SELECT [Code personnel] FROM Personnel WHERE Nom = 'D''Alembert'"),
         {}},
        {"TexteEntreGuillemets",
         QStringLiteral("SELECT [Code personnel] FROM Personnel WHERE Nom = \"D'Alembert\""),
         {}},
        {"MotifLie",
         QStringLiteral("SELECT [Code personnel] FROM Personnel WHERE Nom Like ?"),
         {QStringLiteral("D'A%")}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(Sql::valeur(db(), c.sql, c.valeurs).toInt(), dalembert);
    }
}

TEST_F(DialecteSql, BooleensEcritsTrueRelusMoinsUn) {
    struct Cas {
        const char* nom;
        QString ecriture;
        QVariantList valeurs;
        int attendu;
    };
    // Literals and bound booleans must end up as the same number. SQLite's own True is 1, so a
    // literal passed through untranslated would store 1 and fail against the expected -1. The
    // cases share one row of Constantes, and each overwrites what the one before it wrote.
    const Cas cas[] = {
        {"True", QStringLiteral("UPDATE Constantes SET nrj_commune = True"), {}, -1},
        {"False", QStringLiteral("UPDATE Constantes SET nrj_commune = False"), {}, 0},
        {"VraiLie", QStringLiteral("UPDATE Constantes SET nrj_commune = ?"), {true}, -1},
        {"FauxLie", QStringLiteral("UPDATE Constantes SET nrj_commune = ?"), {false}, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        executer(c.ecriture, c.valeurs);
        EXPECT_EQ(Sql::valeur(db(), QStringLiteral("SELECT nrj_commune FROM Constantes")).toInt(),
                  c.attendu);
        // The value is also tested with the literal in a WHERE clause. Reading and writing could
        // each look right alone, but this finds the row only if both sides use the same number.
        const QString test = c.attendu ? QStringLiteral("True") : QStringLiteral("False");
        EXPECT_EQ(Sql::valeur(db(), QStringLiteral("SELECT count(*) FROM Constantes WHERE "
                                                   "nrj_commune = ") +
                                        test)
                      .toInt(),
                  1);
    }
}

TEST_F(DialecteSql, DatesLieesStockeesEnTexteAnneeMoisJour) {
    // SQLite has no date type of its own, so typeof shows what was really stored for a bound
    // QDate. The year-month-day text matters because its alphabetical order is also the order of
    // the dates, which the comparisons in the following tests depend on.
    QSqlQuery q = executer(QStringLiteral("SELECT typeof(Début), Début, typeof(Fin), Fin FROM "
                                          "Personnel WHERE Nom = 'Durand'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(texte(q.value(0).toString()), "text");
    EXPECT_EQ(texte(q.value(1).toString()), "2024-09-01");
    EXPECT_EQ(texte(q.value(2).toString()), "text");
    EXPECT_EQ(texte(q.value(3).toString()), "2024-12-31");
}

TEST_F(DialecteSql, DatesLieesCompareesAuxLitteraux) {
    struct Cas {
        const char* nom;
        const char* condition;
        QVariantList valeurs;
        const char* attendu;
    };
    // Literals put the month first. In MoisDifferentDuJour, 7/1/2024 is 1 July and finds
    // D'Alembert, who ends on 30 June; read as 7 January it would find nobody. BETWEEN includes
    // both bounds, so the two persons ending on 31 December are in the list. FinDuMoisInclus shows
    // a half-open range, from 30 June up to but not including 1 July.
    const Cas cas[] = {
        {"EgaliteMoisJourSurUnChiffre", "Début = #1/1/2024#", {}, "D'Alembert | Martin"},
        {"EgaliteMoisJourSurDeuxChiffres", "Début = #09/01/2024#", {}, "Durand"},
        {"Superieur", "Début > #1/1/2024#", {}, "Durand"},
        {"FinDuMoisInclus", "Fin >= #6/30/2024# AND Fin < #7/1/2024#", {}, "D'Alembert"},
        {"MoisDifferentDuJour", "Fin < #7/1/2024#", {}, "D'Alembert"},
        {"EntreDeuxDates",
         "Fin BETWEEN #1/1/2024# AND #12/31/2024#",
         {},
         "D'Alembert | Durand | Martin"},
        {"DateLieeEnParametre", "Fin < ?", {QDate(2024, 12, 31)}, "D'Alembert"},
        {"DateEtLitteralMeles", "Fin = ? AND Début < #9/1/2024#", {QDate(2024, 12, 31)}, "Martin"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Bound values and date literals may stand in the same condition, so both have to produce
        // the same text form for a date.
        QStringList r = premiereColonne(QStringLiteral("SELECT Nom FROM Personnel WHERE ") +
                                            QString::fromUtf8(c.condition),
                                        c.valeurs);
        r.sort();
        EXPECT_EQ(texte(r), std::string(c.attendu));
    }
}

TEST_F(DialecteSql, DateHeureLieeCompareeAuxLitteraux) {
    struct Cas {
        const char* nom;
        QDateTime valeur;
        const char* stocke;
        const char* condition;
    };
    // A time of midnight is left out of the stored text, which is what makes it equal to a plain
    // date literal. Any other time follows the date: 2024-03-15 10:30:00 sorts after 2024-03-15,
    // being longer with the same start, and before 2024-03-16. A whole day is therefore selected
    // by the day and the one after it, not by equality.
    const Cas cas[] = {
        {"AvecHeure", QDateTime(QDate(2024, 3, 15), QTime(10, 30)), "2024-03-15 10:30:00",
         "date_derniere_sauvegarde = #3/15/2024 10:30:00 AM#"},
        {"AvecHeureApresLeJour", QDateTime(QDate(2024, 3, 15), QTime(10, 30)),
         "2024-03-15 10:30:00",
         "date_derniere_sauvegarde > #3/15/2024# AND date_derniere_sauvegarde < #3/16/2024#"},
        {"MinuitEgalALaDate", QDateTime(QDate(2024, 3, 15), QTime(0, 0)), "2024-03-15",
         "date_derniere_sauvegarde = #3/15/2024#"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The update has no WHERE, so each case replaces the date left by the previous one, and
        // the count further down is 1 when the condition holds.
        executer(QStringLiteral("UPDATE Systeme SET date_derniere_sauvegarde = ?"), {c.valeur});
        EXPECT_EQ(texte(Sql::valeur(db(), QStringLiteral("SELECT date_derniere_sauvegarde FROM "
                                                         "Systeme"))
                            .toString()),
                  std::string(c.stocke));
        EXPECT_EQ(Sql::valeur(db(), QStringLiteral("SELECT count(*) FROM Systeme WHERE ") +
                                        QString::fromUtf8(c.condition))
                      .toInt(),
                  1);
    }
}

// A row written with its number (the demonstration's persons, a copy)
// keeps the counter above it: the next row written without one takes the
// number after, whatever the table's key.
TEST_F(DialecteSql, CompteurAuDelaDesNumerosEcrits) {
    // The three tables have keys of different names, one with a blank and one with an accent. The
    // third column is just one that can take a text, used to find the row again.
    const struct {
        const char* table;
        const char* cle;
        const char* autre;
    } tables[] = {{"Personnel", "Code personnel", "Nom"},
                  {"Etablissement", "Code établissement", "Libelle"},
                  {"Utilisateur", "Code", "Nom"}};
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table);
        const QString table = QString::fromUtf8(t.table);
        const QString cle = QString::fromUtf8(t.cle);
        const QString autre = QString::fromUtf8(t.autre);
        // Passing the three names in one call to arg replaces the markers in a single pass, so a
        // percent sign inside a name would not be taken for another marker. The brackets are
        // needed for the names with blanks.
        executer(QStringLiteral("INSERT INTO [%1] ([%2], [%3]) VALUES (500, 'Écrit')")
                     .arg(table, cle, autre));
        executer(QStringLiteral("INSERT INTO [%1] ([%2]) VALUES ('Suivant')").arg(table, autre));
        // The key is checked twice, as the last key reported by the connection and as the value
        // stored in the row. The explicit 500 is far above the keys given in SetUp, so 501 shows
        // that the counter followed it.
        EXPECT_EQ(Sql::derniereCle(db()), 501);
        EXPECT_EQ(Sql::valeur(db(), QStringLiteral("SELECT [%1] FROM [%2] WHERE [%3] = 'Suivant'")
                                        .arg(cle, table, autre))
                      .toInt(),
                  501);
    }
}

// The rent invoices of an old database get their row number in place: the
// table holds rows, an index and the report queries that read it.
TEST_F(DialecteSql, CompteurAjouteAUneTableQuiADesLignes) {
    const Schema::TableDef& def = Schema::table(QStringLiteral("Factures loyer"));
    // This also removes the invoices from SetUp, so the row counts below start from nothing. The
    // report queries are separate objects and stay in the database while their table is away.
    executer(QStringLiteral("DROP TABLE [Factures loyer]"));
    // The table comes back as it was in the first schema version, before the later columns, so the
    // additions below start from an old structure.
    executer(Schema::creationTable(def, Schema::Initiale));
    // Dropping the table took its indexes along. This one is created by hand so that the test can
    // check that it is still there after the counter is added.
    executer(QStringLiteral("CREATE INDEX [Factures loyer Numero personnel] ON [Factures loyer] "
                            "([Numero personnel])"));
    // The order of these rows matters: the counter is expected to number them 1, 2 and 3 as they
    // were inserted.
    const struct {
        const char* numero;
        int personne;
        double loyer;
    } factures[] = {{"1-1", martin, 400}, {"1-2", dalembert, 380}, {"2-1", martin, 410}};
    for (const auto& f : factures)
        executer(QStringLiteral("INSERT INTO [Factures loyer] ([Numero facture], [Numero "
                                "personnel], Mois, Loyer) VALUES (?, ?, 1, ?)"),
                 {QString::fromUtf8(f.numero), f.personne, f.loyer});

    // Every later column in the order the upgrade adds them, the counter
    // among them.
    QList<Schema::ColonneDef> ajouts;
    for (const Schema::ColonneDef& c : def.colonnes) {
        if (c.depuis > Schema::Initiale && c.presente(Schema::VersionCourante))
            ajouts << c;
    }
    // The sort is stable so that columns introduced in the same version keep the order of the
    // definition.
    std::stable_sort(ajouts.begin(), ajouts.end(),
                     [](const auto& a, const auto& b) { return a.depuis < b.depuis; });
    // SQLite cannot add a primary key column with ALTER TABLE, so the counter takes a different
    // path in the executor from the other columns. Running it in the middle of ordinary additions
    // checks that columns already added are kept and that later ones can still follow.
    for (const Schema::ColonneDef& c : ajouts)
        executer(QStringLiteral("ALTER TABLE [Factures loyer] ADD COLUMN [%1] %2;")
                     .arg(c.nom, Schema::nomType(c.type)));

    // Reading the old columns beside the new number checks that the existing rows kept their
    // contents and not just their count.
    QSqlQuery q = executer(QStringLiteral("SELECT [Numero Auto], [Numero facture], [Numero "
                                          "personnel], Loyer FROM [Factures loyer] ORDER BY "
                                          "[Numero Auto]"));
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), n);
        EXPECT_EQ(texte(q.value(1).toString()), factures[n - 1].numero);
        EXPECT_EQ(q.value(2).toInt(), factures[n - 1].personne);
        EXPECT_DOUBLE_EQ(q.value(3).toDouble(), factures[n - 1].loyer);
    }
    EXPECT_FALSE(q.next());
    // Assigning an empty query lets go of the SELECT before the table is written again.
    q = QSqlQuery();

    // This row gives no number of its own and must continue after the three existing ones, with 4.
    // It refers to a real person because foreign keys are enforced.
    executer(QStringLiteral("INSERT INTO [Factures loyer] ([Numero facture], [Numero personnel]) "
                            "VALUES ('2-2', ?)"),
             {dalembert});
    EXPECT_EQ(Sql::valeur(db(), QStringLiteral("SELECT [Numero Auto] FROM [Factures loyer] WHERE "
                                               "[Numero facture] = '2-2'"))
                  .toInt(),
              4);
    EXPECT_EQ(Sql::valeur(db(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                               "'index' AND name = 'Factures loyer Numero "
                                               "personnel' AND tbl_name = 'Factures loyer'"))
                  .toInt(),
              1);
    // Enforcement is a setting of the connection, not of the table, so it has to be on again if
    // adding the counter switched it off.
    EXPECT_EQ(Sql::valeur(db(), QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
    // SQLite resolves the tables and columns of a view when the view is used. Selecting from each
    // one therefore finds a broken reference that its mere presence in sqlite_master would not
    // reveal.
    for (const char* vue : {"Etat facture loyer", "Etat recap facture loyer",
                            "Etat quittance loyer", "Sous Etat facture loyer"}) {
        SCOPED_TRACE(vue);
        EXPECT_NO_THROW(executer(QStringLiteral("SELECT * FROM [%1]").arg(QString::fromUtf8(vue))));
    }
    // The three old invoices and the one added afterwards make 4.
    EXPECT_EQ(
        Sql::valeur(db(), QStringLiteral("SELECT count(*) FROM [Etat facture loyer]")).toInt(), 4);
}

TEST_F(DialecteSql, ColonneSupprimeeApresCopieDeSaValeur) {
    // The column is created first because the current schema keeps this setting under the other,
    // shorter name. The steps then follow the order of a rename by hand: fill the old column, copy
    // it, drop it. Dropping before copying would lose the value.
    executer(QStringLiteral(
        "ALTER TABLE [Constantes] ADD COLUMN [Mode_calcul_date_limite_paiement_fixe] BIT"));
    executer(QStringLiteral("UPDATE Constantes SET Mode_calcul_date_limite_paiement_fixe = True"));
    executer(QStringLiteral("UPDATE Constantes SET Mde_calc_date_limit_paiment_fix = "
                            "Mode_calcul_date_limite_paiement_fixe"));
    executer(QStringLiteral(
        "ALTER TABLE [Constantes] DROP COLUMN [Mode_calcul_date_limite_paiement_fixe]"));

    const QStringList colonnes = Sql::colonnes(db(), QStringLiteral("Constantes"));
    EXPECT_FALSE(colonnes.contains(QStringLiteral("Mode_calcul_date_limite_paiement_fixe"),
                                   Qt::CaseInsensitive));
    // The copied value is still -1, so the drop removed the old column without touching the one
    // that received its contents.
    EXPECT_EQ(Sql::valeur(db(), QStringLiteral("SELECT Mde_calc_date_limit_paiment_fix FROM "
                                               "Constantes"))
                  .toInt(),
              -1);
    EXPECT_EQ(Sql::valeur(db(), QStringLiteral("SELECT Annee_en_cours FROM Constantes")).toInt(),
              2024);
    // The column is already gone, so the second attempt must raise the program's own error. The
    // checks after it show that this failure leaves the database usable.
    EXPECT_THROW(
        executer(QStringLiteral(
            "ALTER TABLE [Constantes] DROP COLUMN [Mode_calcul_date_limite_paiement_fixe]")),
        LogeraError);

    // The saved queries survive both the drop and the failed one.
    EXPECT_EQ(Sql::valeur(db(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                               "'view'"))
                  .toInt(),
              Schema::vues().size());
    // The four invoices of SetUp are still seen through the view, so it resolves after the drop
    // and not merely exists.
    EXPECT_EQ(
        Sql::valeur(db(), QStringLiteral("SELECT count(*) FROM [Etat facture loyer]")).toInt(), 4);
    // This view exposes a column of the altered table, so it also shows that the table can still
    // be read through a saved query.
    EXPECT_EQ(
        Sql::valeur(db(), QStringLiteral("SELECT Annee_en_cours FROM [Effectif_pondere]")).toInt(),
        2024);
}

} // namespace
