/*
 * Checks how housing benefits are prorated over a period: allowance, rental value, month and week
 * counts, flat rate, heating, and the amounts of the five modes. reference() supplies one small
 * set of rates, and the expected amounts are worked out from it, so changing a rate there shifts
 * results in several tests. Tables of cases feed the TEST_P bodies: a struct holds the dates as
 * text, j() turns them into QDate, and the body compares the computed value with the expected one.
 * One test changes the locale of the shared Session and resets it before and after.
 */
#include "benefits/calculavantages.h"
#include "common/logeraerror.h"
#include "common/session.h"

#include <gtest/gtest.h>

namespace {

using namespace Declarations;

// QDate::fromString reports no error for text that does not fit the pattern or names no real day;
// it returns an invalid date. A typing slip in a table, such as 31/02/2023, therefore goes on into
// the function under test and shows only as an odd result.
QDate j(const char* texte) {
    return QDate::fromString(QString::fromLatin1(texte), QStringLiteral("dd/MM/yyyy"));
}

// A small reference: grade 1 allows 1200 (collective) and 2400
// (individual), grade 2 has no collective allowance; heating 450 a year;
// flat rate 1000; scale 60 for one room and 40 per room in bracket 3.
DonneesReference reference(int annee = 2023) {
    DonneesReference r;
    r.annee = annee;
    r.grades.insert(1, {1200.0, 2400.0});
    r.grades.insert(2, {std::nullopt, 900.0});
    r.tarifChauffage = 450;
    r.forfait = 1000;
    r.forfaitAnnuelEvaluation = 500;
    // Bracket 2 is left without a rate on purpose of the tests: MontantManquantEchoue expects it
    // to fail, just as another test needs the empty allowance of grade 2.
    r.baremePiece1[3] = 60.0f;
    r.baremePieceX[3] = 40.0f;
    // Both columns hold 60 in bracket 1, so only bracket 3, with 60 against 40, can show which
    // column a calculation has read.
    r.baremePiece1[1] = 60.0f;
    r.baremePieceX[1] = 60.0f;
    return r;
}

// The year goes to reference() while the dates carry their own, so the two must be kept in step
// when a case is added.
struct CasPeriode {
    const char* nom;
    int annee;
    const char* debut;
    const char* fin;
    double attendu;
};

// GoogleTest finds PrintTo through the namespace of its argument, so it must stay beside the
// struct. Without it, a failing case would be printed as raw bytes.
void PrintTo(const CasPeriode& c, std::ostream* os) {
    *os << c.nom;
}

class Attribut : public ::testing::TestWithParam<CasPeriode> {};

TEST_P(Attribut, ParMoisEntiersOuParJours) {
    const CasPeriode& c = GetParam();
    EXPECT_NEAR(Calcul_attribut(reference(c.annee), 1, 1, j(c.debut), j(c.fin)), c.attendu, 1e-3);
}

// A period made of whole months pays 1200 / 12 = 100 for each, even across a new year; other
// periods pay by the day, both ends included. From 15/03 to 31/05 that is 17 + 30 + 31 = 78 days,
// over 365 or, in 2024, 366. The last argument turns the case name into the test name, so names
// must be unique and use only ASCII letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Allocation1200, Attribut,
    ::testing::Values(
        CasPeriode{"annee_entiere", 2023, "01/01/2023", "31/12/2023", 1200},
        CasPeriode{"trois_mois_entiers", 2023, "01/03/2023", "31/05/2023", 300},
        CasPeriode{"debut_en_cours_de_mois", 2023, "15/03/2023", "31/05/2023", 78 * 1200.0 / 365},
        CasPeriode{"fin_avant_la_fin_du_mois", 2023, "01/03/2023", "30/05/2023", 91 * 1200.0 / 365},
        CasPeriode{"fevrier_bissextile_mois_entier", 2024, "01/02/2024", "29/02/2024", 100},
        CasPeriode{"jours_annee_bissextile", 2024, "15/03/2024", "31/05/2024", 78 * 1200.0 / 366},
        CasPeriode{"mois_entiers_sur_deux_annees", 2023, "01/11/2023", "31/01/2024", 300}),
    [](const auto& info) { return std::string(info.param.nom); });

// TEST derives from the plain GoogleTest base and not from the class Attribut, so GetParam() is
// not available here. The parameterised runs are listed apart, under Allocation1200/Attribut.
TEST(Attribut, CodeDeChauffage) {
    const DonneesReference r = reference();
    EXPECT_DOUBLE_EQ(Calcul_attribut(r, 1, 2, j("01/01/2023"), j("31/12/2023")), 2400);
    // Codes other than 1 and 2 give a plain 0 and no error.
    for (int code : {0, 3, -1})
        EXPECT_DOUBLE_EQ(Calcul_attribut(r, 1, code, j("01/01/2023"), j("31/12/2023")), 0);
    // Without a heating code to apply, no grade is needed.
    EXPECT_DOUBLE_EQ(Calcul_attribut(r, 99, 3, j("01/01/2023"), j("31/12/2023")), 0);
}

TEST(Attribut, GradeInconnuOuAllocationVideEchoue) {
    const DonneesReference r = reference();
    EXPECT_THROW(Calcul_attribut(r, 99, 1, j("01/01/2023"), j("31/12/2023")), LogeraError);
    // An empty allowance must raise an error and not count as 0. Only the allowance asked for has
    // to exist: the same grade 2 still gives its 900 with code 2.
    EXPECT_THROW(Calcul_attribut(r, 2, 1, j("01/01/2023"), j("31/12/2023")), LogeraError);
    EXPECT_DOUBLE_EQ(Calcul_attribut(r, 2, 2, j("01/01/2023"), j("31/12/2023")), 900);
}

TEST(ValeurLocative, AnneeEntiereDonneLaValeurAnnuelle) {
    // The leap year matters here: dividing by a fixed 365 would turn 3650.55 into about 3660.55
    // for the 366 days of 2024.
    for (int annee : {2023, 2024}) {
        const DonneesReference r = reference(annee);
        const QDate debut(annee, 1, 1), fin(annee, 12, 31);
        EXPECT_NEAR(vlbProrata(r, 3650.55, debut, fin), 3650.55, 1e-9) << annee;
    }
    // July to December has 184 days, and 3650 / 365 makes 10 a day.
    EXPECT_NEAR(vlbProrata(reference(), 3650, j("01/07/2023"), j("31/12/2023")), 184 * 10.0, 1e-9);
}

TEST(ValeurLocative, LueDepuisLeMontantAffiche) {
    Session::reinitialiser();
    // The amount is both written and read back with the session's locale, so it is fixed to French
    // here. The reset at the end keeps this locale from reaching later tests.
    Session::courante().appliquerLocale(QLocale(QLocale::French, QLocale::France));
    const DonneesReference r = reference();
    const QString affiche = Session::courante().formatMonnaie(12345.678);
    EXPECT_EQ(affiche, QStringLiteral("12 345,68 €"));
    // Reading back the displayed text gives 12345.68, not 12345.678: the rounding of the display
    // enters the calculation. Text that carries three decimals, as in the next check, keeps them.
    EXPECT_NEAR(Calcul_vlb_prorata(r, affiche, j("01/01/2023"), j("31/12/2023")), 12345.68, 1e-9);
    EXPECT_NEAR(Calcul_vlb_prorata(r, QStringLiteral("12\u202f345,678 €"), j("01/01/2023"),
                                   j("31/12/2023")),
                12345.678, 1e-9);
    // Text without a readable number must fail, since a silent 0 would look like a real amount.
    EXPECT_THROW(Calcul_vlb_prorata(r, QStringLiteral("douze €"), j("01/01/2023"), j("31/12/2023")),
                 LogeraError);
    Session::reinitialiser();
}

struct CasMois {
    const char* nom;
    const char* debut;
    const char* fin;
    int mois;
    int semaines;
};

void PrintTo(const CasMois& c, std::ostream* os) {
    *os << c.nom;
}

class MoisSemaines : public ::testing::TestWithParam<CasMois> {};

// The expected values fit one rule: a month counts when the day after the end reaches the start's
// day number. From 31/01 to 30/03 the next day is the 31st, so 2 months; from 31/08 to 29/09 it is
// the 30th, so none, and the 30 days make 4 weeks. Days beyond the last full week are dropped:
// 20/03 to 14/09 is 5 months and 26 days, hence 3 weeks.
TEST_P(MoisSemaines, DUnePeriode) {
    const CasMois& c = GetParam();
    const MoisEtSemaines p = moisEtSemaines(j(c.debut), j(c.fin));
    EXPECT_EQ(p.mois, c.mois);
    EXPECT_EQ(p.semaines, c.semaines);
}

INSTANTIATE_TEST_SUITE_P(
    Periodes, MoisSemaines,
    ::testing::Values(CasMois{"annee_entiere", "01/01/2023", "31/12/2023", 12, 0},
                      CasMois{"mois_et_quinze_jours", "10/03/2023", "24/09/2023", 6, 2},
                      CasMois{"un_jour", "10/03/2023", "10/03/2023", 0, 0},
                      CasMois{"six_jours", "10/03/2023", "15/03/2023", 0, 0},
                      CasMois{"sept_jours", "10/03/2023", "16/03/2023", 0, 1},
                      // The start's day is not reached in the end's month.
                      CasMois{"fin_janvier_fin_fevrier", "31/01/2023", "28/02/2023", 1, 0},
                      CasMois{"vingt_mars_quatorze_septembre", "20/03/2023", "14/09/2023", 5, 3},
                      CasMois{"trente_janvier_vingt_sept_fevrier", "30/01/2023", "27/02/2023", 0,
                              4},
                      CasMois{"trente_et_un_aout_fin_septembre", "31/08/2023", "29/09/2023", 0, 4},
                      CasMois{"fin_janvier_fin_mars", "31/01/2023", "30/03/2023", 2, 0}),
    [](const auto& info) { return std::string(info.param.nom); });

struct CasForfait {
    const char* nom;
    const char* debut;
    const char* fin;
    int pieces;
    int tranche;
    // True selects the scale by rooms and bracket, false the yearly flat rate prorated by days.
    bool bareme;
    double attendu;
};

void PrintTo(const CasForfait& c, std::ostream* os) {
    *os << c.nom;
}

class Forfait : public ::testing::TestWithParam<CasForfait> {};

TEST_P(Forfait, BaremeOuForfaitAnnuel) {
    const CasForfait& c = GetParam();
    EXPECT_NEAR(Calcul_forfait_secu_prorata(reference(), j(c.debut), j(c.fin), c.pieces, c.tranche,
                                            c.bareme),
                c.attendu, 1e-6);
}

// With the scale, the amount is months times rate times rooms times 0.7, and a week counts as a
// quarter of a month. Three rooms over 6 months and 2 weeks give 6.5 * 60 * 3 * 0.7 = 819. One
// room reads its own column, two or more the per-room column. No rooms, or bracket 0 or 9, gives 0
// and no error.
INSTANTIATE_TEST_SUITE_P(
    Cas, Forfait,
    ::testing::Values(
        CasForfait{"une_piece_annee_entiere", "01/01/2023", "31/12/2023", 1, 1, true, 504},
        CasForfait{"trois_pieces_mois_et_semaines", "10/03/2023", "24/09/2023", 3, 1, true, 819},
        CasForfait{"une_piece_lit_la_colonne_piece_1", "01/01/2023", "31/12/2023", 1, 3, true,
                   12 * 60 * 0.7},
        CasForfait{"deux_pieces_lisent_la_colonne_par_piece", "01/01/2023", "31/12/2023", 2, 3,
                   true, 12 * 40 * 2 * 0.7},
        CasForfait{"aucune_piece", "01/01/2023", "31/12/2023", 0, 3, true, 0},
        CasForfait{"tranche_zero", "01/01/2023", "31/12/2023", 2, 0, true, 0},
        CasForfait{"tranche_neuf", "01/01/2023", "31/12/2023", 2, 9, true, 0},
        CasForfait{"fin_janvier_fin_fevrier", "31/01/2023", "28/02/2023", 1, 1, true, 42},
        CasForfait{"forfait_annuel_au_prorata", "01/07/2023", "31/12/2023", 1, 1, false,
                   184 * 1000.0 / 365}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(Forfait, MontantManquantEchoue) {
    DonneesReference r = reference();
    r.forfait.reset();
    EXPECT_THROW(Calcul_forfait_secu_prorata(r, j("01/01/2023"), j("31/12/2023"), 1, 1, false),
                 LogeraError);
    // Bracket 2 is a valid bracket whose rate is missing, so it fails, unlike brackets 0 and 9,
    // which give 0.
    EXPECT_THROW(Calcul_forfait_secu_prorata(r, j("01/01/2023"), j("31/12/2023"), 1, 2, true),
                 LogeraError);
}

struct CasQuinzaine {
    const char* nom;
    int annee;
    const char* debut;
    const char* fin;
    float attendu;
};

void PrintTo(const CasQuinzaine& c, std::ostream* os) {
    *os << c.nom;
}

class Quinzaines : public ::testing::TestWithParam<CasQuinzaine> {};

TEST_P(Quinzaines, DeLaSaisonDeChauffe) {
    const CasQuinzaine& c = GetParam();
    EXPECT_NEAR(Recherche_quinzaine_chauffage(c.annee, j(c.debut), j(c.fin)), c.attendu, 1e-5);
}

// The result counts half-months of the season, which runs from 1 January to 15 April and from 16
// October to 31 December: 7 + 5 = 12. A part of a half-month counts as a difference of days over
// 12, so 01/10 to 10/11 gives 1 for late October plus (10 - 1) / 12. The second half of February
// ends on the 28th or, in 2024, the 29th.
INSTANTIATE_TEST_SUITE_P(
    Cas, Quinzaines,
    ::testing::Values(
        CasQuinzaine{"annee_entiere", 2023, "01/01/2023", "31/12/2023", 12},
        CasQuinzaine{"premiere_quinzaine", 2023, "01/01/2023", "15/01/2023", 1},
        CasQuinzaine{"interieur_d_une_quinzaine", 2023, "05/01/2023", "10/01/2023", 5.0f / 12},
        CasQuinzaine{"commence_le_premier_jour_finit_dedans", 2023, "01/01/2023", "10/01/2023", 0},
        CasQuinzaine{"commence_dedans_finit_le_dernier_jour", 2023, "05/01/2023", "15/01/2023", 0},
        CasQuinzaine{"hors_saison", 2023, "16/04/2023", "15/10/2023", 0},
        CasQuinzaine{"fin_fevrier", 2023, "16/02/2023", "28/02/2023", 1},
        CasQuinzaine{"fin_fevrier_bissextile", 2024, "16/02/2024", "29/02/2024", 1},
        CasQuinzaine{"fin_fevrier_bissextile_partielle", 2024, "16/02/2024", "28/02/2024", 0},
        CasQuinzaine{"entre_avant_finit_dans_une_quinzaine", 2023, "01/10/2023", "10/11/2023",
                     1 + 9.0f / 12},
        CasQuinzaine{"commence_dans_une_quinzaine_finit_apres", 2023, "10/12/2023", "31/12/2023",
                     5.0f / 12 + 1}),
    [](const auto& info) { return std::string(info.param.nom); });

struct CasChauffage {
    const char* nom;
    bool parQuinzaine;
    int annee;
    const char* debut;
    const char* fin;
    double attendu;
};

void PrintTo(const CasChauffage& c, std::ostream* os) {
    *os << c.nom;
}

class Chauffage : public ::testing::TestWithParam<CasChauffage> {};

TEST_P(Chauffage, ParJoursOuParQuinzaines) {
    const CasChauffage& c = GetParam();
    DonneesReference r = reference(c.annee);
    r.chauffageProrata = c.parQuinzaine;
    // The tolerance is tripled along with the amount, since any error in the single price is
    // multiplied too.
    EXPECT_NEAR(Calcul_chauffage_prorata(r, 1, j(c.debut), j(c.fin)), c.attendu, 1e-4);
    // The radiator count multiplies the yearly price.
    EXPECT_NEAR(Calcul_chauffage_prorata(r, 3, j(c.debut), j(c.fin)), 3 * c.attendu, 3e-4);
}

// Without half-months, a whole month costs 450 / 12 = 37.5 whatever its length; one day less at
// either end of March switches to 30 days at 450 / 365. With them, the yearly price is spread over
// the 12 half-months of the season, so one costs 37.5 and summer costs nothing.
INSTANTIATE_TEST_SUITE_P(
    Tarif450, Chauffage,
    ::testing::Values(
        CasChauffage{"mars_entier", false, 2023, "01/03/2023", "31/03/2023", 37.5},
        CasChauffage{"mars_sans_le_premier", false, 2023, "02/03/2023", "31/03/2023",
                     30 * 450.0 / 365},
        CasChauffage{"mars_sans_le_dernier", false, 2023, "01/03/2023", "30/03/2023",
                     30 * 450.0 / 365},
        CasChauffage{"decembre_entier", false, 2023, "01/12/2023", "31/12/2023", 37.5},
        CasChauffage{"fevrier_bissextile", false, 2024, "01/02/2024", "29/02/2024", 37.5},
        CasChauffage{"annee_par_jours", false, 2023, "01/01/2023", "31/12/2023", 450},
        CasChauffage{"annee_par_quinzaines", true, 2023, "01/01/2023", "31/12/2023", 450},
        CasChauffage{"une_quinzaine", true, 2023, "01/01/2023", "15/01/2023", 37.5},
        CasChauffage{"hors_saison", true, 2023, "01/05/2023", "30/09/2023", 0}),
    [](const auto& info) { return std::string(info.param.nom); });

// Services count up to the allowance of 500: 800 is cut to 500, while 300 stays. For the first
// case, mode1 is 2100 + 500 = 2600 and mode2 is 2000 + 500 = 2500.
TEST(MontantsAvantage, PrestationsPlafonneesParLAttribut) {
    const DonneesReference r = reference();
    const struct {
        double prestations;
        double retenues;
    } cas[] = {{800, 500}, {500, 500}, {300, 300}};
    for (const auto& c : cas) {
        EntreesSimulation e;
        e.vlbProrata = 3000;
        e.attribut = 500;
        e.prestations = c.prestations;
        const MontantsAvantage m = montantsAvantage(r, e);
        EXPECT_FLOAT_EQ(m.mode1, static_cast<float>(0.7 * 3000 + c.retenues)) << c.prestations;
        EXPECT_FLOAT_EQ(m.mode2, static_cast<float>(3000 * 2.0 / 3 + c.retenues)) << c.prestations;
    }
}

// mode5 is the rental value less the rent paid, kept only when strictly above the threshold. Here
// 3000 - 2400 = 600 passes 599.99 but not 600. A rent above the value gives 0, never a negative
// amount.
TEST(MontantsAvantage, ModeCinqAuDelaDuSeuil) {
    const struct {
        double redevance;
        double seuil;
        float attendu;
    } cas[] = {{2400, 500, 600}, {2400, 600, 0}, {2400, 599.99, 600}, {3000, 500, 0}, {3500, 0, 0}};
    for (const auto& c : cas) {
        DonneesReference r = reference();
        r.forfaitAnnuelEvaluation = c.seuil;
        EntreesSimulation e;
        e.vlbProrata = 3000;
        e.redevance = c.redevance;
        EXPECT_FLOAT_EQ(montantsAvantage(r, e).mode5, c.attendu) << c.redevance << " " << c.seuil;
    }
}

TEST(MontantsAvantage, ModesTroisEtQuatreSurLesDatesAffichees) {
    EntreesSimulation e;
    e.debut = j("01/07/2023");
    e.fin = j("31/12/2023");
    e.pieces = 1;
    e.tranche = 1;
    const MontantsAvantage m = montantsAvantage(reference(), e);
    // The 1e-9 tolerance is finer than a float can hold at this size, so mode3 and mode4 have to
    // stay double, whereas the other modes are compared as floats.
    EXPECT_NEAR(m.mode3, 184 * 1000.0 / 365, 1e-9);
    EXPECT_NEAR(m.mode4, 6 * 60 * 0.7, 1e-9);
}

} // namespace
