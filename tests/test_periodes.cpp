/*
 * Checks how a billing interval, a year and an index become a period with its first day, last day,
 * length and French label. The table of cases feeds one parameterized test, which first turns the
 * stored text into an Intervalle and then uses it for both the dates and the label. Two plain
 * tests cover what single cases cannot: that the periods of a year join up, and that an index
 * outside the interval is refused.
 */
#include "common/logeraerror.h"
#include "invoicing/periodes.h"

#include <gtest/gtest.h>

namespace {

using namespace Facturation;

// The index counts periods from 1 within the year, not months: index 2 is February, March-April or
// the second quarter depending on the interval. The length includes both end days.
struct CasPeriode {
    const char* nom;
    const char* intervalle; // as stored in Constantes
    int annee;
    int indice;
    QDate debut;
    QDate fin;
    int jours;
    const char* libelle;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const CasPeriode& c, std::ostream* os) {
    *os << c.nom;
}

// A two-month period n covers months 2n - 1 and 2n, so 5 is September-October; quarter n starts at
// month 3n - 2, so 4 starts in October. An unknown or empty interval text is read as quarterly.
// The year 2100 is divisible by 100 but not by 400, so its February has 28 days.
const CasPeriode CasDePeriode[] = {
    {"janvier", "Mensuel", 2024, 1, {2024, 1, 1}, {2024, 1, 31}, 31, "Janvier"},
    {"fevrier_bissextile", "Mensuel", 2024, 2, {2024, 2, 1}, {2024, 2, 29}, 29, "Février"},
    {"fevrier_ordinaire", "Mensuel", 2023, 2, {2023, 2, 1}, {2023, 2, 28}, 28, "Février"},
    {"fevrier_fin_de_siecle", "Mensuel", 2100, 2, {2100, 2, 1}, {2100, 2, 28}, 28, "Février"},
    {"avril", "Mensuel", 2024, 4, {2024, 4, 1}, {2024, 4, 30}, 30, "Avril"},
    {"aout_sans_accent", "Mensuel", 2024, 8, {2024, 8, 1}, {2024, 8, 31}, 31, "Aout"},
    {"decembre", "Mensuel", 2024, 12, {2024, 12, 1}, {2024, 12, 31}, 31, "Décembre"},
    {"bimestre_1_bissextile",
     "Bimestriel",
     2024,
     1,
     {2024, 1, 1},
     {2024, 2, 29},
     60,
     "Janvier-Février"},
    {"bimestre_1_ordinaire",
     "Bimestriel",
     2023,
     1,
     {2023, 1, 1},
     {2023, 2, 28},
     59,
     "Janvier-Février"},
    {"bimestre_2", "Bimestriel", 2024, 2, {2024, 3, 1}, {2024, 4, 30}, 61, "Mars-Avril"},
    {"bimestre_3", "Bimestriel", 2024, 3, {2024, 5, 1}, {2024, 6, 30}, 61, "Mai-Juin"},
    {"bimestre_4", "Bimestriel", 2024, 4, {2024, 7, 1}, {2024, 8, 31}, 62, "Juillet-Août"},
    {"bimestre_5", "Bimestriel", 2024, 5, {2024, 9, 1}, {2024, 10, 31}, 61, "Septembre-Octobre"},
    {"bimestre_6", "Bimestriel", 2024, 6, {2024, 11, 1}, {2024, 12, 31}, 61, "Novembre-Décembre"},
    {"trimestre_1_bissextile",
     "Trimestriel",
     2024,
     1,
     {2024, 1, 1},
     {2024, 3, 31},
     91,
     "1er trimestre"},
    {"trimestre_1_ordinaire",
     "Trimestriel",
     2023,
     1,
     {2023, 1, 1},
     {2023, 3, 31},
     90,
     "1er trimestre"},
    {"trimestre_2", "Trimestriel", 2024, 2, {2024, 4, 1}, {2024, 6, 30}, 91, "2eme trimestre"},
    {"trimestre_3", "Trimestriel", 2024, 3, {2024, 7, 1}, {2024, 9, 30}, 92, "3eme trimestre"},
    {"trimestre_4", "Trimestriel", 2024, 4, {2024, 10, 1}, {2024, 12, 31}, 92, "4eme trimestre"},
    {"autre_valeur_trimestrielle",
     "Annuel",
     2024,
     2,
     {2024, 4, 1},
     {2024, 6, 30},
     91,
     "2eme trimestre"},
    {"valeur_vide_trimestrielle", "", 2024, 4, {2024, 10, 1}, {2024, 12, 31}, 92, "4eme trimestre"},
};

class PeriodeFacturation : public ::testing::TestWithParam<CasPeriode> {};

TEST_P(PeriodeFacturation, BornesJoursEtLibelle) {
    const CasPeriode& c = GetParam();
    const Intervalle i = intervalle(QString::fromUtf8(c.intervalle));
    const Periode p = periode(i, c.annee, c.indice);
    EXPECT_EQ(p.debut, c.debut);
    EXPECT_EQ(p.fin, c.fin);
    EXPECT_EQ(p.jours(), c.jours);
    EXPECT_EQ(libellePeriode(i, c.indice), QString::fromUtf8(c.libelle));
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// each new case needs such a name.
INSTANTIATE_TEST_SUITE_P(Intervalles, PeriodeFacturation, ::testing::ValuesIn(CasDePeriode),
                         [](const auto& info) { return std::string(info.param.nom); });

// Every interval cuts the year into periods that follow each other without
// gap or overlap, from 1 January to 31 December.
TEST(PeriodeFacturation, LesPeriodesCouvrentLAnnee) {
    for (Intervalle i : {Intervalle::Mensuel, Intervalle::Bimestriel, Intervalle::Trimestriel}) {
        for (int annee : {2000, 2023, 2024, 2100}) {
            QDate attendu(annee, 1, 1);
            for (int indice = 1; indice <= nombrePeriodes(i); ++indice) {
                const Periode p = periode(i, annee, indice);
                EXPECT_EQ(p.debut, attendu) << annee << " " << indice;
                // The next period must start the day after this one ends; a gap or an overlap
                // shows up at the next turn.
                attendu = p.fin.addDays(1);
            }
            // Reached only if the last period ends on 31 December, so a wrong number of periods
            // also fails here.
            EXPECT_EQ(attendu, QDate(annee + 1, 1, 1)) << annee;
        }
    }
}

TEST(PeriodeFacturation, IndiceHorsIntervalleRefuse) {
    // The values sit just outside the limits: 0 and -1 below the first period, then 13, 7 and 5
    // just past the last one of each interval.
    const struct {
        Intervalle intervalle;
        int indice;
    } cas[] = {
        {Intervalle::Mensuel, 0},     {Intervalle::Mensuel, 13},     {Intervalle::Bimestriel, 7},
        {Intervalle::Trimestriel, 5}, {Intervalle::Trimestriel, -1},
    };
    for (const auto& c : cas) {
        EXPECT_THROW(periode(c.intervalle, 2024, c.indice), LogeraError) << c.indice;
        EXPECT_THROW(libellePeriode(c.intervalle, c.indice), LogeraError) << c.indice;
    }
}

} // namespace
