/*
 * Exercises heating invoices at three levels: the pure amount calculation, generation against a
 * temporary database, and the command-line program run as a separate process. The calculation
 * tests walk tables of cases without a database. The generation tests share a fixture that resets
 * the session, sets the tariff and interval in the database, and lets each test add its own
 * persons before it invoices and reads the rows back. Session and settings must be in place before
 * an invoice is created, and the tests that switch the interval or the fortnight mode do so just
 * before generating. Amounts reuse one base figure, 5 radiators at 120, so 600 a year, 150 a
 * quarter and 50 a month.
 */
#include "common/session.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "fixture.h"
#include "invoicing/facturationchauffage.h"
#include "invoicing/runfactures.h"
#include "messagesenregistres.h"

#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace Declarations;
using Facturation::Intervalle;
using Facturation::Proprietes_facture;

// Options with automatic numbering off. A run takes the number as its starting point and counts up
// from it, while an individual invoice uses it as given.
Proprietes_facture manuelle(const char* numero) {
    Proprietes_facture p;
    p.Numerotation_automatique = false;
    p.Numero_manuel = QString::fromUtf8(numero);
    return p;
}

// The amount of 5 radiators at 120 a year, period by period.
TEST(MontantChauffage, EtapesDuCalcul) {
    // The yearly total is 600. A fully occupied period costs its plain share of the year, 600 / 12
    // = 50 for a month, whatever its number of days. A partly occupied one is charged by the day,
    // both end days counted: 15 to 31 March is 17 days, 17 × 600 / 365 = 27.95. By fortnights the
    // year's total is spread over 12 fortnights of 50 each, so January costs 100, the first
    // quarter 300 and July nothing.
    const double T = 120, R = 5;
    const struct {
        const char* nom;
        int annee;
        Intervalle intervalle;
        // Counted from 1 within the year: a month number or a quarter number, depending on the
        // interval. Quarter 2 begins on 1 April.
        int indice;
        // An empty date sets no limit on that side, so with both empty the whole period is billed.
        QDate debutOccupation;
        QDate finOccupation;
        bool parQuinzaine;
        // Expected billed dates: the period cut down to the occupancy. A stay ending on 20 May in
        // the second quarter gives 1 April to 20 May, 50 days.
        QDate debut;
        QDate fin;
        double montant;
        // The fortnight amounts other than zero are held to 1e-4, the rest to 1e-9.
        double tolerance;
    } cas[] = {
        {"mois_complet",
         2023,
         Intervalle::Mensuel,
         3,
         {2023, 1, 1},
         {2023, 12, 31},
         false,
         {2023, 3, 1},
         {2023, 3, 31},
         T * R / 12,
         1e-9},
        {"trimestre_complet",
         2023,
         Intervalle::Trimestriel,
         1,
         {2022, 9, 1},
         {2024, 6, 30},
         false,
         {2023, 1, 1},
         {2023, 3, 31},
         T * R / 4,
         1e-9},
        {"arrivee_en_cours_de_mois",
         2023,
         Intervalle::Mensuel,
         3,
         {2023, 3, 15},
         {2023, 12, 31},
         false,
         {2023, 3, 15},
         {2023, 3, 31},
         17 * T * R / 365,
         1e-9},
        {"annee_bissextile_366_jours",
         2024,
         Intervalle::Mensuel,
         3,
         {2024, 3, 15},
         {2024, 12, 31},
         false,
         {2024, 3, 15},
         {2024, 3, 31},
         17 * T * R / 366,
         1e-9},
        {"arrivee_le_dernier_jour",
         2023,
         Intervalle::Mensuel,
         3,
         {2023, 3, 31},
         {2023, 12, 31},
         false,
         {2023, 3, 31},
         {2023, 3, 31},
         T * R / 365,
         1e-9},
        {"depart_le_premier_jour",
         2023,
         Intervalle::Mensuel,
         3,
         {2023, 1, 1},
         {2023, 3, 1},
         false,
         {2023, 3, 1},
         {2023, 3, 1},
         T * R / 365,
         1e-9},
        {"depart_en_cours_de_trimestre",
         2023,
         Intervalle::Trimestriel,
         2,
         {2023, 1, 1},
         {2023, 5, 20},
         false,
         {2023, 4, 1},
         {2023, 5, 20},
         50 * T * R / 365,
         1e-9},
        {"dates_vides_periode_entiere",
         2023,
         Intervalle::Mensuel,
         3,
         {},
         {},
         false,
         {2023, 3, 1},
         {2023, 3, 31},
         T * R / 12,
         1e-9},
        {"quinzaines_janvier_complet",
         2023,
         Intervalle::Mensuel,
         1,
         {2023, 1, 1},
         {2023, 12, 31},
         true,
         {2023, 1, 1},
         {2023, 1, 31},
         T * R / 6,
         1e-4},
        {"quinzaines_juillet_aucune",
         2023,
         Intervalle::Mensuel,
         7,
         {2023, 1, 1},
         {2023, 12, 31},
         true,
         {2023, 7, 1},
         {2023, 7, 31},
         0,
         1e-9},
        // Arrival on 10 March: the first fortnight counts its 5 days
        // (15 - 10) ÷ 12, the second whole: 1 + 5/12 fortnights,
        // 120 × 5 × (17/12 ÷ 12) = 70,83.
        {"quinzaines_arrivee_en_cours_de_mois",
         2023,
         Intervalle::Mensuel,
         3,
         {2023, 3, 10},
         {2023, 12, 31},
         true,
         {2023, 3, 10},
         {2023, 3, 31},
         T * R * (17.0 / 12) / 12,
         1e-4},
        // Departure on 20 November: the first fortnight whole, the second
        // its 4 days (20 - 16) ÷ 12: 120 × 5 × (16/12 ÷ 12) = 66,67.
        {"quinzaines_depart_en_cours_de_mois",
         2023,
         Intervalle::Mensuel,
         11,
         {2023, 1, 1},
         {2023, 11, 20},
         true,
         {2023, 11, 1},
         {2023, 11, 20},
         T * R * (16.0 / 12) / 12,
         1e-4},
        {"quinzaines_premier_trimestre",
         2023,
         Intervalle::Trimestriel,
         1,
         {2023, 1, 1},
         {2023, 12, 31},
         true,
         {2023, 1, 1},
         {2023, 3, 31},
         T * R / 2,
         1e-4},
    };
    for (const auto& c : cas) {
        // The year also sets the divisor for daily amounts: the same 17 days in March cost 600 ×
        // 17 / 366 in 2024. The last member stays false even in the fortnight cases, which still
        // expect fortnight amounts, so the mode is decided by the argument passed to
        // calculChauffage below.
        const ReglagesChauffage r{c.annee, c.intervalle, T, false};
        const MontantChauffage m =
            calculChauffage(r, c.indice, R, c.debutOccupation, c.finOccupation, c.parQuinzaine);
        // The case name is added to each check because every case runs through the same lines and
        // a failure would not otherwise say which one it was.
        EXPECT_EQ(m.debut, c.debut) << c.nom;
        EXPECT_EQ(m.fin, c.fin) << c.nom;
        EXPECT_NEAR(m.montant, c.montant, c.tolerance) << c.nom;
    }
}

// Asking for a period that cannot be billed must throw rather than return a zero amount. That
// differs from a July billed by fortnights, which is a valid period whose amount is 0.
TEST(MontantChauffage, PeriodesRefusees) {
    const struct {
        const char* nom;
        // Left empty when the configured interval defines no billing periods, as
        // intervalleChauffage does for an interval such as Bimestriel.
        std::optional<Intervalle> intervalle;
        // Zero and five lie just outside the valid quarter range of 1 to 4, and zero is refused
        // for months as well.
        int indice;
        // The two occupancy cases miss March by a single day, starting on 1 April or ending on 28
        // February, so they pin both edges of the overlap test.
        QDate debutOccupation;
        QDate finOccupation;
    } cas[] = {
        {"intervalle_sans_periode", std::nullopt, 1, {}, {}},
        {"tous", Intervalle::Mensuel, 0, {}, {}},
        {"cinquieme_trimestre", Intervalle::Trimestriel, 5, {}, {}},
        {"occupation_apres_la_periode", Intervalle::Mensuel, 3, {2023, 4, 1}, {2023, 12, 31}},
        {"occupation_avant_la_periode", Intervalle::Mensuel, 3, {2023, 1, 1}, {2023, 2, 28}},
    };
    for (const auto& c : cas) {
        const ReglagesChauffage r{2023, c.intervalle, 120, false};
        EXPECT_THROW(calculChauffage(r, c.indice, 5, c.debutOccupation, c.finOccupation, false),
                     LogeraError)
            << c.nom;
    }
}

// The match is exact, including case: "Mensuel" is recognised but "mensuel" is not.
TEST(MontantChauffage, SeulsMensuelEtTrimestrielDefinissentDesPeriodes) {
    EXPECT_EQ(intervalleChauffage(QStringLiteral("Mensuel")), Intervalle::Mensuel);
    EXPECT_EQ(intervalleChauffage(QStringLiteral("Trimestriel")), Intervalle::Trimestriel);
    for (const char* autre : {"Bimestriel", "", "mensuel"})
        EXPECT_FALSE(intervalleChauffage(QString::fromUtf8(autre))) << autre;
}

// Working year 2023 (365 days), establishment 1, monthly heating at 120 a
// radiator; persons added by each case.
class GenerationChauffage : public ::testing::Test {
protected:
    // The session is reset first so nothing left by an earlier test shows through. The year is set
    // both here and in Constantes by reglages, and the two must agree. The establishment has to
    // exist before personne adds people, since each of them is attached to establishment 1.
    void SetUp() override {
        Session::reinitialiser();
        Session& s = Session::courante();
        s.appliquerLocale(QLocale(QLocale::French, QLocale::France), QStringLiteral("€"));
        s.annee_en_cours = 2023;
        executer("INSERT INTO Etablissement ([Code établissement], Libelle) VALUES (1, 'Lycée')");
        reglages("Mensuel", false);
    }
    // The session is reached through static calls and outlives the fixture, so the year and locale
    // set above would otherwise carry over into the next test.
    void TearDown() override { Session::reinitialiser(); }

    // Values are bound to the question marks in order, so a list must follow the order of the
    // placeholders in its statement.
    void executer(const char* sql, const QVariantList& valeurs = {}) {
        Sql::executer(base.db(), QString::fromUtf8(sql), valeurs);
    }
    // May be called again in the middle of a test to change interval or mode. The year and tariff
    // are written back to the same figures each time, so expected amounts stay based on 600 a
    // year.
    void reglages(const char* intervalle, bool parQuinzaine) {
        executer("UPDATE Constantes SET Annee_en_cours = 2023, [Tarif chauffage] = 120, "
                 "[Intervalle facturation] = ?, Chauffage_prorata = ?",
                 {QString::fromUtf8(intervalle), parQuinzaine});
    }
    // The defaults describe someone who can be invoiced: 5 radiators and attribute 0. The radiator
    // count is a QVariant so that a test can store text in its place and provoke a failure.
    // Attribute comes before radiator in the bound list, the reverse of the parameter order.
    qint32 personne(const char* nom, const QDate& debut, const QDate& fin,
                    const QVariant& radiateur = 5, int attribut = 0) {
        executer("INSERT INTO Personnel (Civilité, Nom, Prénom, Etablissement, Début, Fin, "
                 "Attribut, Radiateur) VALUES ('M.', ?, 'Jean', 1, ?, ?, ?, ?)",
                 {QString::fromUtf8(nom), debut, fin, attribut, radiateur});
        // Takes the highest code as that of the row just inserted. This holds as long as codes
        // grow with each insertion, and the order of invoices in the expected lists depends on the
        // same thing.
        return Sql::valeur(base.db(), QStringLiteral("SELECT Max([Code personnel]) FROM Personnel"))
            .toInt();
    }
    // The invoices: "number person period amount" in the order written.
    QStringList factures() {
        // Four decimals are printed on purpose in the expected strings: an amount stored unrounded
        // would read 27.9452 and not 27.9500. Ordering by rowid gives the order in which rows were
        // written.
        QStringList l;
        QSqlQuery q = Sql::executer(base.db(), QStringLiteral("SELECT [Numero facture], [Numero "
                                                              "personnel], Periode, Montant FROM "
                                                              "[Factures chauffage] ORDER BY "
                                                              "rowid"));
        while (q.next())
            l << QStringLiteral("%1 %2 %3 %4")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString())
                     .arg(q.value(3).toDouble(), 0, 'f', 4);
        return l;
    }
    // The key is the rowid, which is also what creerFactureChauffageIndividuelle returns. Tests
    // that pass 1 or 2 count on the table being empty at the start.
    QSqlRecord facture(qint64 cle) {
        QSqlQuery q = Sql::executer(
            base.db(), QStringLiteral("SELECT * FROM [Factures chauffage] WHERE rowid = ?"), {cle});
        // A fatal ASSERT cannot be used in a function that returns a value. If the row is missing
        // the failure is recorded and the caller goes on with a record that holds no data.
        EXPECT_TRUE(q.next());
        return q.record();
    }

    // GoogleTest builds a new fixture object for each test, so every test has its own database and
    // neither persons nor invoices pass from one to the next.
    BaseTemporaire base{-1, 2023};
    MessagesEnregistres messages;
};

// Paying occupants with radiators whose occupancy overlaps the period,
// numbered period-rank in the order of their codes; each row as written.
TEST_F(GenerationChauffage, FactureLesOccupantsChauffesDeLaPeriode) {
    // Of the six persons only the first two qualify. The others each fail one condition: no
    // radiator, a nonzero attribute, a stay that ended the day before the period, and no end date.
    // The last is notable because calculChauffage alone accepts an empty end date, while the
    // selection of persons does not.
    const qint32 annee = personne("ANNEE", {2023, 1, 1}, {2023, 12, 31});
    const qint32 arrivee = personne("ARRIVEE", {2023, 3, 15}, {2023, 12, 31});
    personne("SANS_RADIATEUR", {2023, 1, 1}, {2023, 12, 31}, 0);
    personne("AVANTAGE", {2023, 1, 1}, {2023, 12, 31}, 5, 1200);
    personne("PARTI", {2023, 1, 1}, {2023, 2, 28});
    personne("SANS_FIN", {2023, 1, 1}, {});
    EXPECT_FALSE(periodeChauffageFacturee(base.db(), 3));
    EXPECT_EQ(personnesAChauffer(base.db(), 3), 2);

    // With no person code given, the free line goes on every invoice of the run.
    Proprietes_facture options;
    options.Ligne_libre_demandee = true;
    options.Libelle_ligne_saisi = QStringLiteral("Ramonage");
    options.Montant_ligne_saisi = 10;
    // The last argument is the date printed on the invoices. It plays no part in the selection:
    // ARRIVEE moves in on 15 March and is still invoiced by a run dated 2 March.
    EXPECT_EQ(genererFacturesChauffage(base.db(), 3, options, QDate(2023, 3, 2)), 2);
    EXPECT_EQ(factures(), (QStringList{QStringLiteral("3-1 %1 3 50.0000").arg(annee),
                                       // 17 days of 600 a year: stored to the cent.
                                       QStringLiteral("3-2 %1 3 27.9500").arg(arrivee)}));
    EXPECT_TRUE(periodeChauffageFacturee(base.db(), 3));

    // The second row written is ARRIVEE's, the one whose dates and amount are cut short by the
    // arrival.
    const QSqlRecord f = facture(2);
    EXPECT_EQ(ValeursBase::date(f.value(QStringLiteral("Date facture"))), QDate(2023, 3, 2));
    EXPECT_EQ(f.value(QStringLiteral("Nombre radiateur")).toDouble(), 5);
    // This column keeps the tariff for one radiator, 120, not the 600 for all five.
    EXPECT_EQ(f.value(QStringLiteral("Somme annuelle")).toDouble(), 120);
    EXPECT_EQ(ValeursBase::date(f.value(QStringLiteral("Debut"))), QDate(2023, 3, 15));
    EXPECT_EQ(ValeursBase::date(f.value(QStringLiteral("Fin"))), QDate(2023, 3, 31));
    // The free amount has its own column and is not added to Montant, which stays at 27.95. Only
    // the amount in words covers both, 37.95.
    EXPECT_EQ(f.value(QStringLiteral("Montant libre")).toDouble(), 10);
    EXPECT_EQ(f.value(QStringLiteral("libelle libre")).toString(), QStringLiteral("Ramonage"));
    // 27.945… + 10, rounded to the cent, in words.
    EXPECT_EQ(f.value(QStringLiteral("Montant lettre")).toString(),
              QStringLiteral("trente-sept Euros et quatre-vingt-quinze Centimes"));
    EXPECT_TRUE(messages.recus.empty());
}

// A free line asked for one person: only his invoice carries it.
TEST_F(GenerationChauffage, LigneLibrePourUnePersonne) {
    personne("ANDRE", {2023, 1, 1}, {2023, 12, 31});
    const qint32 blanc = personne("BLANC", {2023, 1, 1}, {2023, 12, 31});
    Proprietes_facture options;
    options.Ligne_libre_demandee = true;
    options.Libelle_ligne_saisi = QStringLiteral("Ramonage");
    options.Montant_ligne_saisi = 10;
    // Naming a person restricts the free line to that invoice but not the run, which still
    // invoices both occupants.
    options.Code_personne_ligne = blanc;
    ASSERT_EQ(genererFacturesChauffage(base.db(), 3, options, QDate(2023, 3, 2)), 2);
    const QSqlRecord autre = facture(1);
    EXPECT_EQ(autre.value(QStringLiteral("Montant libre")).toDouble(), 0);
    EXPECT_EQ(autre.value(QStringLiteral("libelle libre")).toString(), QString());
    // A whole number of euros is written without any mention of cents.
    EXPECT_EQ(autre.value(QStringLiteral("Montant lettre")).toString(),
              QStringLiteral("cinquante Euros"));
    EXPECT_EQ(facture(2).value(QStringLiteral("Montant libre")).toDouble(), 10);
}

// Under fortnights the run bills the heating season's fortnights, while an
// individual invoice for the same period keeps the plain amount.
TEST_F(GenerationChauffage, QuinzainesPourLaGenerationSeulement) {
    const qint32 code = personne("ANDRE", {2023, 1, 1}, {2023, 12, 31});
    reglages("Mensuel", true);
    ASSERT_EQ(genererFacturesChauffage(base.db(), 1, {}, QDate(2023, 1, 2)), 1);
    // July has no billable fortnight, yet the occupant still counts and gets an invoice, for 0.
    ASSERT_EQ(genererFacturesChauffage(base.db(), 7, {}, QDate(2023, 7, 2)), 1);
    // Same person and same month as the first run, but 600 / 12 = 50 instead of 100. Its number
    // continues the sequence of the period, 1-2 after 1-1.
    const qint64 cle = creerFactureChauffageIndividuelle(base.db(), code, 1, {}, QDate(2023, 1, 3));
    const QStringList l = factures();
    ASSERT_EQ(l.size(), 3);
    // Only the amount is compared here, taken as the fourth field of the line.
    EXPECT_EQ(l[0].section(u' ', 3).toDouble(), 100.0); // 600 × 2 ÷ 12
    EXPECT_EQ(l[1], QStringLiteral("7-1 %1 7 0.0000").arg(code));
    EXPECT_EQ(l[2], QStringLiteral("1-2 %1 1 50.0000").arg(code));
    EXPECT_EQ(facture(cle).value(QStringLiteral("Numero facture")).toString(),
              QStringLiteral("1-2"));
}

// By fortnights, an arrival and a departure within the period: each
// invoice covers the fortnights the occupancy touches, stored to the cent
// (amounts worked out by hand above: 70,83 and 66,67).
TEST_F(GenerationChauffage, QuinzainesPourUneArriveeEtUnDepartEnCoursDePeriode) {
    // Both persons are present for part of both months, so each run writes two invoices. In March
    // ARRIVEE has 1 + 5/12 fortnights at 50, or 70.83, and DEPART a full 100. In November the
    // roles swap: DEPART has 1 + 4/12 fortnights, or 66.67.
    const qint32 arrivee = personne("ARRIVEE", {2023, 3, 10}, {2023, 12, 31});
    const qint32 depart = personne("DEPART", {2023, 1, 1}, {2023, 11, 20});
    reglages("Mensuel", true);
    ASSERT_EQ(genererFacturesChauffage(base.db(), 3, {}, QDate(2023, 3, 2)), 2);
    ASSERT_EQ(genererFacturesChauffage(base.db(), 11, {}, QDate(2023, 11, 2)), 2);
    EXPECT_EQ(factures(), (QStringList{QStringLiteral("3-1 %1 3 70.8300").arg(arrivee),
                                       QStringLiteral("3-2 %1 3 100.0000").arg(depart),
                                       QStringLiteral("11-1 %1 11 100.0000").arg(arrivee),
                                       QStringLiteral("11-2 %1 11 66.6700").arg(depart)}));
    // Looks the row up by its number, since facture expects a rowid.
    const QSqlRecord f = facture(
        Sql::valeur(base.db(), QStringLiteral("SELECT rowid FROM [Factures chauffage] WHERE "
                                              "[Numero facture] = '11-2'"))
            .toLongLong());
    EXPECT_EQ(ValeursBase::date(f.value(QStringLiteral("Debut"))), QDate(2023, 11, 1));
    EXPECT_EQ(ValeursBase::date(f.value(QStringLiteral("Fin"))), QDate(2023, 11, 20));
    EXPECT_EQ(f.value(QStringLiteral("Montant lettre")).toString(),
              QStringLiteral("soixante-six Euros et soixante-sept Centimes"));
}

TEST_F(GenerationChauffage, TrimestrielEtIntervalleSansPeriode) {
    const qint32 code = personne("ANDRE", {2023, 1, 1}, {2023, 12, 31});
    reglages("Trimestriel", false);
    // Under a quarterly interval 5 is out of range and the run throws. This is not the same as an
    // interval without periods, tested below, where a run simply returns 0.
    EXPECT_THROW(genererFacturesChauffage(base.db(), 5, {}, QDate(2023, 1, 2)), LogeraError);
    ASSERT_EQ(genererFacturesChauffage(base.db(), 1, {}, QDate(2023, 1, 2)), 1);
    EXPECT_EQ(factures(), QStringList{QStringLiteral("1-1 %1 1 150.0000").arg(code)});

    // Another interval defines no period: nobody to invoice, nothing written.
    reglages("Bimestriel", false);
    EXPECT_EQ(personnesAChauffer(base.db(), 2), 0);
    EXPECT_EQ(genererFacturesChauffage(base.db(), 2, {}, QDate(2023, 1, 2)), 0);
    // An individual invoice cannot quietly do nothing, as it must return a key, so here the
    // undefined period is an error.
    EXPECT_THROW(creerFactureChauffageIndividuelle(base.db(), code, 2, {}, QDate(2023, 1, 2)),
                 LogeraError);
    EXPECT_EQ(factures().size(), 1);
}

// A person who cannot be invoiced stops the run, named; none of the run's
// invoices stays.
TEST_F(GenerationChauffage, PersonneEnEchecNeLaisseAucuneFactureDuRun) {
    personne("ANDRE", {2023, 1, 1}, {2023, 12, 31});
    // The text "cinq" cannot be read as a radiator count. BLANC sits between two valid persons in
    // code order, so ANDRE's turn comes before the failure, and the empty list checked below shows
    // that nothing of his is kept.
    const qint32 blanc = personne("BLANC", {2023, 1, 1}, {2023, 12, 31}, QStringLiteral("cinq"));
    personne("CARON", {2023, 1, 1}, {2023, 12, 31});
    // A try block is used instead of EXPECT_THROW because the contents of the exception are
    // checked: the person's name with the code, and the column at fault.
    try {
        genererFacturesChauffage(base.db(), 3, {}, QDate(2023, 3, 1));
        ADD_FAILURE() << "génération acceptée";
    } catch (const Facturation::FactureImpossible& e) {
        EXPECT_EQ(e.personne, QStringLiteral("BLANC Jean (code %1)").arg(blanc));
        EXPECT_TRUE(e.description().contains(QStringLiteral("Radiateur")))
            << e.description().toStdString();
    }
    EXPECT_TRUE(factures().isEmpty());
    // The failed run must not mark the period as invoiced, otherwise the corrected run below could
    // not be told from a repeat.
    EXPECT_FALSE(periodeChauffageFacturee(base.db(), 3));

    executer("UPDATE Personnel SET Radiateur = 5 WHERE [Code personnel] = ?", {blanc});
    EXPECT_EQ(genererFacturesChauffage(base.db(), 3, {}, QDate(2023, 3, 1)), 3);
}

TEST_F(GenerationChauffage, NumerotationManuelleDonneDesNumerosDistincts) {
    for (const char* nom : {"ANDRE", "BLANC", "CARON"})
        personne(nom, {2023, 1, 1}, {2023, 12, 31});
    // The numeric tail is counted up for each person and its leading zeros are kept, giving C-050,
    // C-051, C-052.
    EXPECT_EQ(genererFacturesChauffage(base.db(), 3, manuelle("C-050"), QDate(2023, 3, 1)), 3);
    QStringList numeros;
    for (const QString& f : factures())
        numeros << f.section(u' ', 0, 0);
    EXPECT_EQ(numeros.join(u' '), QStringLiteral("C-050 C-051 C-052"));

    // A run whose numbers would repeat one that exists writes nothing.
    EXPECT_THROW(genererFacturesChauffage(base.db(), 4, manuelle("C-049"), QDate(2023, 4, 1)),
                 LogeraError);
    // Starting from C-049, three invoices would need C-049, C-050 and C-051. The first is free but
    // the next is taken, and the count still at 3 shows that not even the free one was written.
    EXPECT_EQ(factures().size(), 3);
}

// Deleting removes every heating invoice of that person for that period,
// individual ones included, and nothing else.
TEST_F(GenerationChauffage, SuppressionDUnePersonnePourUnePeriode) {
    const qint32 andre = personne("ANDRE", {2023, 1, 1}, {2023, 12, 31});
    const qint32 blanc = personne("BLANC", {2023, 1, 1}, {2023, 12, 31});
    // The run writes 3-1 for ANDRE and 3-2 for BLANC. The individual invoices that follow are 3-3
    // and 4-1, both for ANDRE.
    genererFacturesChauffage(base.db(), 3, {}, QDate(2023, 3, 1));
    creerFactureChauffageIndividuelle(base.db(), andre, 3, {}, QDate(2023, 3, 2));
    creerFactureChauffageIndividuelle(base.db(), andre, 4, {}, QDate(2023, 4, 2));
    EXPECT_TRUE(factureChauffageExiste(base.db(), andre, 3));

    // The return value is the number of rows removed, here 3-1 from the run and 3-3 made
    // individually. ANDRE's April invoice and BLANC's March one remain.
    EXPECT_EQ(supprimerFacturesChauffage(base.db(), andre, 3), 2);
    EXPECT_EQ(factures(), (QStringList{QStringLiteral("3-2 %1 3 50.0000").arg(blanc),
                                       QStringLiteral("4-1 %1 4 50.0000").arg(andre)}));
    EXPECT_FALSE(factureChauffageExiste(base.db(), andre, 3));
}

// Two invoices with the same number: the list gives each its own key and
// the detail reads the one asked for, not the first with that number.
TEST_F(GenerationChauffage, DetailParLaCleDeLaLigne) {
    const qint32 andre = personne("ANDRE", {2023, 1, 1}, {2023, 12, 31});
    // The later arrival makes the two invoices differ, 50 against 27.95, so reading the wrong row
    // would show in the amount as well as in the name.
    const qint32 blanc = personne("BLANC", {2023, 3, 15}, {2023, 12, 31});
    Proprietes_facture options = manuelle("X-1");
    // Individual invoices may repeat an existing manual number, unlike a run, which refuses to.
    // The number therefore does not identify an invoice.
    creerFactureChauffageIndividuelle(base.db(), andre, 3, options, QDate(2023, 3, 2));
    options.Ligne_libre_demandee = true;
    options.Libelle_ligne_saisi = QStringLiteral("Ramonage");
    options.Montant_ligne_saisi = 10;
    options.Code_personne_ligne = blanc;
    const qint64 cle =
        creerFactureChauffageIndividuelle(base.db(), blanc, 3, options, QDate(2023, 3, 2));

    QSqlQuery liste = listeFacturesChauffage(base.db(), 3);
    QList<qint64> cles;
    while (liste.next())
        cles << liste.value(QStringLiteral("Cle")).toLongLong();
    ASSERT_EQ(cles.size(), 2);
    EXPECT_EQ(cles[1], cle);
    // The list is limited to the period asked for, so April is empty.
    EXPECT_FALSE(listeFacturesChauffage(base.db(), 4).next());

    const DetailFactureChauffage d = lireFactureChauffage(base.db(), cle);
    EXPECT_EQ(d.numero, QStringLiteral("X-1"));
    EXPECT_EQ(d.factureA, QStringLiteral("Facturé à M. Jean BLANC"));
    EXPECT_EQ(d.periode, 3);
    // The detail gives the stored amount, already rounded to the cent: 17 × 600 / 365 = 27.945…
    // becomes 27.95, with the free amount kept apart.
    EXPECT_NEAR(d.montant, std::round(17 * 600.0 / 365 * 100) / 100, 1e-9);
    EXPECT_EQ(d.montantLibre, 10);
    EXPECT_EQ(d.libelleLibre, QStringLiteral("Ramonage"));
    // An unknown key throws instead of returning an empty detail.
    EXPECT_THROW(lireFactureChauffage(base.db(), cle + 100), LogeraError);
}

// The command line runs the same generation and its refusals.
TEST(LogeraCliGenerateHeating, GenereRefuseUnDoublonEtTous) {
    BaseTemporaire base(20, 2024);
    // Clears the heating invoices already in this database, so that the second quarter is free to
    // bill and the counts below concern this run alone.
    Sql::executer(base.db(), QStringLiteral("DELETE FROM [Factures chauffage]"));
    Sql::executer(base.db(), QStringLiteral("UPDATE Constantes SET [Intervalle facturation] = "
                                            "'Trimestriel', Chauffage_prorata = 0"));
    // Runs the program on the temporary database and returns its exit code. Both output streams
    // are joined, standard output first, so a check on the text works whichever stream the program
    // writes to.
    const auto lancer = [&](const QStringList& arguments, QString* sortie) {
        QProcess cli;
        cli.start(QStringLiteral(LOGERA_CLI),
                  QStringList{QStringLiteral("generate-heating"), base.chemin()} + arguments);
        EXPECT_TRUE(cli.waitForFinished(60000));
        *sortie = QString::fromUtf8(cli.readAllStandardOutput()) +
                  QString::fromUtf8(cli.readAllStandardError());
        return cli.exitCode();
    };
    // Works out the expected count separately from the program: attribute 0, at least one
    // radiator, and a stay overlapping 1 April to 30 June 2024. The date literals are written
    // month first. A missing end date fails the comparison, which matches the selection seen in
    // the fixture tests.
    const int attendues =
        Sql::valeur(base.db(),
                    QStringLiteral("Select count(*) from personnel where Attribut = 0 and "
                                   "radiateur > 0 AND fin >=#04/01/2024# AND Début<=#06/30/2024#"))
            .toInt();
    // With nobody to invoice the comparisons below would prove nothing.
    ASSERT_GT(attendues, 0);
    QString sortie;
    ASSERT_EQ(lancer({QStringLiteral("--period"), QStringLiteral("2"), QStringLiteral("--numero"),
                      QStringLiteral("CH-1"), QStringLiteral("--ligne-libre"),
                      QStringLiteral("Ramonage"), QStringLiteral("12.5")},
                     &sortie),
              0)
        << sortie.toStdString();
    // Compared whole, so any extra warning on either stream makes the test fail.
    EXPECT_EQ(sortie, QStringLiteral("%1 factures ont été générées.\n").arg(attendues));
    // Counting distinct numbers shows that each invoice got its own, starting from CH-1, and the
    // filter on 12.5 that each carries the free line.
    EXPECT_EQ(Sql::valeur(base.db(), QStringLiteral("SELECT Count(DISTINCT [Numero facture]) "
                                                    "FROM [Factures chauffage] WHERE Periode = 2 "
                                                    "AND [Montant libre] = 12.5"))
                  .toInt(),
              attendues);

    // Taken after the successful run and compared again at the end, to show that the three refused
    // commands leave the database file unchanged.
    const QByteArray avant = empreinte(base.chemin());
    EXPECT_NE(lancer({QStringLiteral("--period"), QStringLiteral("2")}, &sortie), 0);
    EXPECT_TRUE(sortie.contains(QStringLiteral("ont déjà été générées"))) << sortie.toStdString();
    // Period 0 stands for no particular period, and the program asks for a choice instead of
    // billing the whole year.
    EXPECT_NE(lancer({QStringLiteral("--period"), QStringLiteral("0")}, &sortie), 0);
    EXPECT_TRUE(sortie.contains(QStringLiteral("vous devez d'abord choisir un mois")));
    // Naming a person without a free line is answered with the usage text.
    EXPECT_NE(lancer({QStringLiteral("--period"), QStringLiteral("3"), QStringLiteral("--personne"),
                      QStringLiteral("1")},
                     &sortie),
              0);
    EXPECT_TRUE(sortie.contains(QStringLiteral("Usage : logera-cli generate-heating")));
    EXPECT_EQ(empreinte(base.chemin()), avant);
}

} // namespace
