/*
 * Checks that saving constants or the tax scale recalculates the amounts stored for the people
 * concerned, and that a refused or interrupted save writes nothing. The fixture builds two
 * identical persons with known inputs; its tests pass typed values to GestionConstantes or
 * DeclarationFiscale, then read the tables back. Refusals are proved by comparing a text dump of
 * four tables before and after. The last test does the same through the command line program, run
 * as a separate process on a temporary base, and compares file fingerprints instead.
 */
#include "common/session.h"
#include "db/sql.h"
#include "fixture.h"
#include "messagesenregistres.h"
#include "reference/constantes.h"
#include "reference/declarationfiscale.h"

#include <QLocale>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Working year 2023, heating 450 a year per radiator by days; grade 1
// allows 1200. Two persons the whole year with two radiators and two
// rooms, bracket 1, the scale read by calculation mode 0; their prices are
// their own.
class Constantes : public ::testing::Test {
protected:
    // The session is reset before the locale is applied, so nothing remains from an earlier test.
    // The French locale matters: the values typed below use a decimal comma and the euro sign.
    void SetUp() override {
        Session::reinitialiser();
        Session::courante().appliquerLocale(QLocale(QLocale::French, QLocale::France),
                                            QStringLiteral("€"));
        // The common prices differ from the personal ones inserted below (gas 0.05 against 0.09),
        // so a copy from one to the other can be seen.
        executer("UPDATE Constantes SET Annee_en_cours = 2023, [Tarif chauffage] = 450, "
                 "Chauffage_prorata = 0, Forfait = 1000, Forfait_annuel_evaluation = 500, "
                 "nrj_commune = 0, Prix_edf = 0.1, Prix_edf_hc = 0.08, Prix_gaz = 0.05, "
                 "Prix_eau = 3, Prix_eau_2 = 6");
        executer("INSERT INTO Grade ([Code grade], [Attribut Collectif], [Attribut Individuel]) "
                 "VALUES (1, 1200, 2400)");
        // Two persons rather than one, so that a change reaching only the first would show. The
        // three parameters are the name, the start and the end; the dates cover all 365 days of
        // 2023, which leaves yearly amounts whole.
        for (const char* nom : {"ANDRE", "BLANC"})
            executer("INSERT INTO Personnel (Nom, Grade, [Code chauffage], Début, Fin, [Valeur "
                     "locative brut], Radiateur, Type_calcul, Nombre_piece, Tranche_salaire, "
                     "Prix_edf, Prix_edf_hc, Prix_gaz, Prix_eau, Prix_eau_2) VALUES (?, 1, 1, ?, "
                     "?, 3650, 2, 0, 2, 1, 0.2, 0.15, 0.09, 4, 8)",
                     {QString::fromUtf8(nom), QDate(2023, 1, 1), QDate(2023, 12, 31)});
    }

    // Read as UTF-8 because column names such as Début carry accents.
    void executer(const char* sql, const QVariantList& valeurs = {}) {
        Sql::executer(base.db(), QString::fromUtf8(sql), valeurs);
    }

    // Table and column names cannot be bound as parameters, so they are put into the text, in
    // brackets because some contain spaces. The query sets no row order: compare lists of equal
    // values, or tables with one row.
    QVariantList colonne(const char* table, const char* nom) {
        QVariantList v;
        QSqlQuery q =
            Sql::executer(base.db(), QStringLiteral("SELECT [%1] FROM [%2]")
                                         .arg(QString::fromUtf8(nom), QString::fromUtf8(table)));
        while (q.next())
            v << q.value(0);
        return v;
    }

    // Every row of the tables a save may touch, to show nothing was written.
    QString etat() {
        // Cells end with a bar and rows with a line break, so a changed cell, an added row or a
        // removed one alters the text.
        QString texte;
        for (const char* table : {"Constantes", "Systeme", "Declaration_fiscale", "Personnel"}) {
            QSqlQuery q = Sql::executer(
                base.db(), QStringLiteral("SELECT * FROM [%1]").arg(QString::fromUtf8(table)));
            while (q.next()) {
                for (int i = 0; i < q.record().count(); ++i)
                    texte += q.value(i).toString() + QLatin1Char('|');
                texte += QLatin1Char('\n');
            }
        }
        return texte;
    }

    // GoogleTest builds a new fixture object for each test, so a save in one test never reaches
    // the next.
    BaseTemporaire base;
    MessagesEnregistres messages;
};

TEST_F(Constantes, TarifDuChauffageChangeLeChauffageStockeDeChacun) {
    // In French the comma starts the decimals: "500,000 €" is 500, not 500000.
    const Declarations::BilanTraitement b = GestionConstantes::enregistrer(
        base.db(), {{QStringLiteral("Tarif chauffage"), QStringLiteral("500,000 €")}});
    EXPECT_FALSE(b.interrompu);
    EXPECT_EQ(b.traites, 2);
    // Two radiators at 500 a year, the whole year.
    for (const QVariant& v : colonne("Personnel", "Chauffage Prorata"))
        EXPECT_NEAR(v.toDouble(), 1000, 1e-9);
    EXPECT_EQ(colonne("Constantes", "Tarif chauffage"), QVariantList{500});
}

TEST_F(Constantes, PrixCommunsCopiesAChacunSeulementQuandLaCaseEstCochee) {
    // nrj_commune is still 0 here, so the new common price leaves the personal 0.09 alone.
    GestionConstantes::enregistrer(base.db(),
                                   {{QStringLiteral("Prix_gaz"), QStringLiteral("0,06")}});
    EXPECT_EQ(colonne("Personnel", "Prix_gaz"), (QVariantList{0.09, 0.09}));

    // Ticking the box copies the five prices although none is part of this save. Gas becomes 0.06,
    // from the previous save, and not the 0.05 of SetUp.
    GestionConstantes::enregistrer(base.db(), {{QStringLiteral("nrj_commune"), true}});
    const struct {
        const char* colonne;
        double prix;
    } attendus[] = {{"Prix_edf", 0.1},
                    {"Prix_edf_hc", 0.08},
                    {"Prix_gaz", 0.06},
                    {"Prix_eau", 3},
                    {"Prix_eau_2", 6}};
    for (const auto& a : attendus)
        for (const QVariant& v : colonne("Personnel", a.colonne))
            EXPECT_NEAR(v.toDouble(), a.prix, 1e-6) << a.colonne;
}

TEST_F(Constantes, BaremeChangeLeForfaitDuModeQuiLeLit) {
    // Both persons are in bracket 1 with two rooms, so this cell of the scale is the one they
    // read: 12 * 30 * 2 * 0.7 = 504.
    const Declarations::BilanTraitement b = DeclarationFiscale::enregistrer(
        base.db(), {{QStringLiteral("Tranche_1_Piece_x"), QStringLiteral("30")}});
    EXPECT_FALSE(b.interrompu);
    // Twelve months, two rooms, 70 % of the monthly amount per room.
    for (const QVariant& v : colonne("Personnel", "Forfait prorata"))
        EXPECT_NEAR(v.toDouble(), 12 * 30 * 2 * 0.7, 1e-4);
}

TEST_F(Constantes, SaisiesRefuseesNommentLaCaseEtRienNEstEcrit) {
    // message is the start of the expected text, not the whole of it. The limits 400 and 40000
    // fail with different messages, so two separate checks are covered.
    const struct {
        const char* colonne;
        QVariant valeur;
        const char* message;
    } cas[] = {
        {"Prix_gaz", QStringLiteral("abc"), "Prix du gaz : « abc » n'est pas un nombre."},
        {"Taxe TEOM", QStringLiteral("-3"), "T.E.O.M : « -3 » est refusé"},
        {"Annee_en_cours", QStringLiteral(""), "Année en cours : l'année doit être saisie."},
        {"Annee_en_cours", QStringLiteral("20235"), "Année en cours : « 20235 » est refusé"},
        {"Annee_en_cours", QStringLiteral("2023,5"), "Année en cours : « 2023,5 » est refusé"},
        {"Intervalle_facturation", QStringLiteral("Annuel"),
         "Intervalle de facturation du loyer : « Annuel » n'est pas admis"},
        {"Limite paiement", QStringLiteral("400"), "La limite de paiement (400)"},
        {"Limite paiement", QStringLiteral("40000"), "Limite de paiement : « 40000 » est refusé"},
        {"Chauffage_prorata", QStringLiteral("peut-être"),
         "Calculer le chauffage par quinzaine : « peut-être » n'est ni oui ni non."},
        {"Code inconnu", QStringLiteral("1"), "« Code inconnu » n'est pas une colonne modifiable."},
    };
    // Taken once before the loop: every case is compared with the same starting state.
    const QString avant = etat();
    for (const auto& c : cas) {
        // A valid change goes with each refused one: it is not written either.
        const QHash<QString, QVariant> saisies = {
            {QStringLiteral("Prix_edf"), QStringLiteral("0,5")},
            {QString::fromUtf8(c.colonne), c.valeur}};
        try {
            GestionConstantes::enregistrer(base.db(), saisies);
            // Reached only when nothing was thrown; ADD_FAILURE records it and lets the remaining
            // cases run.
            ADD_FAILURE() << c.colonne << " accepté";
        } catch (const LogeraError& e) {
            EXPECT_TRUE(e.description().startsWith(QString::fromUtf8(c.message)))
                << e.description().toStdString();
        }
        EXPECT_EQ(etat(), avant) << c.colonne;
    }
}

TEST_F(Constantes, LimiteDePaiementLueSelonLeModeEnregistreAvecElle) {
    // 45 days is a deadline; the 45th of a month is not.
    EXPECT_NO_THROW(GestionConstantes::enregistrer(
        base.db(), {{QStringLiteral("Limite paiement"), QStringLiteral("45")}}));
    // Only the mode is sent, yet the save is refused: it is checked against the 45 already stored.
    // Sending a day such as 10 together with the mode passes, so the rule applies to the combined
    // result, not to single entries.
    EXPECT_THROW(GestionConstantes::enregistrer(
                     base.db(), {{QStringLiteral("Mde_calc_date_limit_paiment_fix"), true}}),
                 LogeraError);
    EXPECT_NO_THROW(GestionConstantes::enregistrer(
        base.db(), {{QStringLiteral("Mde_calc_date_limit_paiment_fix"), true},
                    {QStringLiteral("Limite paiement"), QStringLiteral("10")}}));
}

TEST_F(Constantes, RecalculArreteSurUnePersonneNEnregistreRien) {
    // Without a start date BLANC cannot be prorated, while ANDRE still can. The unchanged dump
    // therefore shows that neither his new amount nor the constants were kept.
    executer("UPDATE Personnel SET Début = NULL WHERE Nom = 'BLANC'");
    const QString avant = etat();
    const Declarations::BilanTraitement b = GestionConstantes::enregistrer(
        base.db(), {{QStringLiteral("Tarif chauffage"), QStringLiteral("500")},
                    {QStringLiteral("nrj_commune"), true}});
    // A recalculation that stops is reported in the returned value, with the person's name, and
    // not by an exception as for a refused entry.
    EXPECT_TRUE(b.interrompu);
    EXPECT_TRUE(b.personne.contains(QStringLiteral("BLANC")));
    EXPECT_EQ(etat(), avant);

    const Declarations::BilanTraitement d = DeclarationFiscale::enregistrer(
        base.db(), {{QStringLiteral("Tranche_1_Piece_x"), QStringLiteral("30")}});
    EXPECT_TRUE(d.interrompu);
    EXPECT_EQ(etat(), avant);
}

TEST_F(Constantes, TexteVideEnregistreSansValeur) {
    GestionConstantes::enregistrer(base.db(), {{QStringLiteral("Libelle_eau_2"), QString()},
                                               {QStringLiteral("Unite_gaz"), QString()}});
    // SQLite keeps an empty text and NULL apart; the column must hold NULL.
    EXPECT_TRUE(colonne("Constantes", "Libelle_eau_2").value(0).isNull());
    EXPECT_TRUE(colonne("Constantes", "Unite_gaz").value(0).isNull());
}

// The command line: shows every column, changes the named ones and
// recalculates, refuses like the windows.
TEST(LogeraCliConstants, AfficheModifieEtRefuse) {
    BaseTemporaire base(12, 2024);
    // Runs the program with the constants command on the base and returns its exit code. sortie
    // receives standard output followed by standard error, so a message is found whichever stream
    // carries it.
    const auto lancer = [&](const QStringList& arguments, QString* sortie = nullptr) {
        QProcess cli;
        cli.start(QStringLiteral(LOGERA_CLI),
                  QStringList{QStringLiteral("constants"), base.chemin()} + arguments);
        // EXPECT and not ASSERT, because ASSERT would return void from a lambda that returns an
        // int.
        EXPECT_TRUE(cli.waitForFinished(60000));
        if (sortie)
            *sortie = QString::fromUtf8(cli.readAllStandardOutput()) +
                      QString::fromUtf8(cli.readAllStandardError());
        return cli.exitCode();
    };
    QString sortie;
    ASSERT_EQ(lancer({}, &sortie), 0) << sortie.toStdString();
    // The line breaks in the searched text tie the match to the start of a line, so a longer
    // column name ending the same way does not count.
    EXPECT_TRUE(sortie.contains(QStringLiteral("\nTaxe frais de role=")));
    EXPECT_TRUE(sortie.contains(QStringLiteral("\nEuro=Oui\n")));

    // nrj_commune=oui goes with the new gas price, so 0.07 must reach every person in the same
    // run. The price is typed with a point here, where the fixture tests use a comma.
    ASSERT_EQ(lancer({QStringLiteral("--set"), QStringLiteral("Tarif chauffage=600"),
                      QStringLiteral("--set"), QStringLiteral("Chauffage_prorata=non"),
                      QStringLiteral("--set"), QStringLiteral("nrj_commune=oui"),
                      QStringLiteral("--set"), QStringLiteral("Prix_gaz=0.07")},
                     &sortie),
              0)
        << sortie.toStdString();
    // Compared in full with both streams joined, so an extra warning would fail the test too.
    EXPECT_EQ(sortie, QStringLiteral("Constantes enregistrées ; recalcul terminé : 12 fiches.\n"));
    EXPECT_EQ(Sql::valeur(base.db(), QStringLiteral("SELECT Count(*) FROM Personnel WHERE "
                                                    "Prix_gaz <> 0.07"))
                  .toInt(),
              0);
    // Every radiator now costs 600 a year, prorated over the days of the
    // leap year 2024 (a single whole month counts as a twelfth).
    QSqlQuery q = Sql::executer(base.db(), QStringLiteral("SELECT * FROM Personnel"));
    int vus = 0;
    while (q.next()) {
        const QDate debut = q.value(QStringLiteral("Début")).toDate();
        const QDate fin = q.value(QStringLiteral("Fin")).toDate();
        // Leaves out a stay of exactly one calendar month, for example 1 to 29 February 2024,
        // which follows the twelfth rule instead of the day count.
        if (debut.day() == 1 && fin == debut.addMonths(1).addDays(-1))
            continue;
        // daysTo leaves out one end, hence the + 1. From 1 January to 31 March 2024 is 91 days;
        // with two radiators that gives 91 * (2 * 600 / 366), about 298.36.
        const double attendu =
            (debut.daysTo(fin) + 1) * (q.value(QStringLiteral("Radiateur")).toDouble() * 600 / 366);
        EXPECT_NEAR(q.value(QStringLiteral("Chauffage Prorata")).toDouble(), attendu, 1e-6);
        ++vus;
    }
    // Guards against a loop that skipped every row and so checked nothing.
    EXPECT_GT(vus, 0);

    const QByteArray avant = empreinte(base.chemin());
    EXPECT_NE(lancer({QStringLiteral("--set"), QStringLiteral("Prix_gaz=cher")}, &sortie), 0);
    EXPECT_TRUE(sortie.contains(QStringLiteral("Prix du gaz : « cher » n'est pas un nombre.")))
        << sortie.toStdString();
    // No equals sign, so there is no value to save. The fingerprint below covers this refusal and
    // the previous one together.
    EXPECT_NE(lancer({QStringLiteral("--set"), QStringLiteral("Prix_gaz")}, &sortie), 0);
    EXPECT_EQ(empreinte(base.chemin()), avant);
}

} // namespace
