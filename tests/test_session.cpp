/*
 * Checks the shared Session object: its month names, the money formats it derives from a locale,
 * the main window title and the values read from a database. Tests reach it through the reference
 * s, taken just after a reset, and the teardown resets it again so that nothing leaks into the
 * next test. The money cases sit in a table that a parameterised fixture runs one row at a time.
 * The database test writes its values with SQL first, then calls the three readers, which fill s.
 */
#include "common/session.h"
#include "db/sql.h"
#include "fixture.h"
#include "shell/chargementsession.h"

#include <gtest/gtest.h>

namespace {

class SessionTest : public ::testing::Test {
protected:
    static Session& neuve() {
        Session::reinitialiser();
        return Session::courante();
    }
    void TearDown() override { Session::reinitialiser(); }
    // This initialiser runs when GoogleTest builds the fixture, once per test, so the reset comes
    // before the test body.
    Session& s = neuve();
};

TEST_F(SessionTest, NomsDesMois) {
    // Thirteen entries let a month number from 1 to 12 serve as the index. ASSERT stops here on a
    // wrong size, before an index could run past the end.
    ASSERT_EQ(s.Nom_mois.size(), 13);
    EXPECT_EQ(s.Nom_mois[1], QStringLiteral("Janvier"));
    EXPECT_EQ(s.Nom_mois[2], QStringLiteral("Février"));
    EXPECT_EQ(s.Nom_mois[8], QStringLiteral("Aout"));
    EXPECT_EQ(s.Nom_mois[12], QStringLiteral("Décembre"));
}

struct CasMonnaie {
    const char* nom;
    const char* symboleImpose;
    const char* symbole;
    int longueur;
    const char* format;
    const char* format3;
    const char* monnaie;
};

void PrintTo(const CasMonnaie& c, std::ostream* os) {
    *os << c.nom;
}

// The currency name depends on the exact symbol: DZD gives Dinar, while $ and lower-case dzd both
// give Euro.
const CasMonnaie CasDeMonnaie[] = {
    {"euro_du_systeme", "", "€", 1, "# ##0.00 €", "# ##0.000 €", "Euro"},
    {"dinar_impose", "DZD", "DZD", 3, "# ##0.00 DZD", "# ##0.000 DZD", "Dinar"},
    {"autre_symbole_dit_euro", "$", "$", 1, "# ##0.00 $", "# ##0.000 $", "Euro"},
    {"dinar_en_minuscules_dit_euro", "dzd", "dzd", 3, "# ##0.00 dzd", "# ##0.000 dzd", "Euro"},
};

class MonnaieTest : public SessionTest, public ::testing::WithParamInterface<CasMonnaie> {};

TEST_P(MonnaieTest, FormatsEtNomDeLaMonnaie) {
    const CasMonnaie& c = GetParam();
    s.appliquerLocale(QLocale(QLocale::French, QLocale::France),
                      QString::fromUtf8(c.symboleImpose));
    EXPECT_EQ(s.Separateur_decimal, QStringLiteral(","));
    EXPECT_EQ(s.Symbole_monnaie, QString::fromUtf8(c.symbole));
    EXPECT_EQ(s.Longueur_symbole_monnaie, c.longueur);
    EXPECT_EQ(s.Format_monnaie, QString::fromUtf8(c.format));
    EXPECT_EQ(s.Format_monnaie_3, QString::fromUtf8(c.format3));
    EXPECT_EQ(ChargementSession::nomMonnaie(s), QString::fromUtf8(c.monnaie));
}

INSTANTIATE_TEST_SUITE_P(Symboles, MonnaieTest, ::testing::ValuesIn(CasDeMonnaie),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST_F(SessionTest, MontantsSousLaLocaleFrancaise) {
    s.appliquerLocale(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(s.formatMonnaie(1234.5), QStringLiteral("1 234,50 €"));
    EXPECT_EQ(s.formatMonnaie3(0.1234), QStringLiteral("0,123 €"));
}

TEST_F(SessionTest, SeparateurDecimalDeLaLocale) {
    s.appliquerLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(s.Separateur_decimal, QStringLiteral("."));
    // The locale changes the decimal point and the symbol, but thousands are still split by a
    // space and the symbol still follows the amount.
    EXPECT_EQ(s.formatMonnaie(1234.5), QStringLiteral("1 234.50 $"));
}

TEST_F(SessionTest, TitreDeLaFenetrePrincipale) {
    s.annee_en_cours = 2024;
    EXPECT_EQ(ChargementSession::titreFenetrePrincipale(s),
              QStringLiteral("Logera - Année en cours : 2024"));
}

TEST_F(SessionTest, ValeursLuesDansLaBase) {
    // The year 2031 given here is the one expected back in annee_en_cours after lireConstantes.
    BaseTemporaire base(-1, 2031);
    Sql::executer(base.db(),
                  QStringLiteral("UPDATE Systeme SET utilisateur = ?, Societe = ?, "
                                 "Euro = True"),
                  {QStringLiteral("Service d'intendance"), QStringLiteral("Lycée d'Arsonval")});
    Sql::executer(base.db(), QStringLiteral("UPDATE Constantes SET nrj_commune = -1"));
    ChargementSession::lireSysteme(base.db(), s);
    ChargementSession::lireConstantes(base.db(), s);
    ChargementSession::lireAffichageEuro(base.db(), s);
    EXPECT_EQ(s.utilisateur, QStringLiteral("Service d'intendance"));
    EXPECT_EQ(s.Societe, QStringLiteral("Lycée d'Arsonval"));
    EXPECT_EQ(s.annee_en_cours, 2031);
    EXPECT_TRUE(s.nrj_commune);
    EXPECT_TRUE(s.Affichage_euro);
    EXPECT_FALSE(s.Changement_annee);
}

TEST_F(SessionTest, ReinitialiserRendUneSessionNeuve) {
    s.annee_en_cours = 2024;
    s.Changement_annee = true;
    Session::reinitialiser();
    // The session is asked for again rather than read through s, so the check holds even if the
    // reset replaces the object.
    EXPECT_EQ(Session::courante().annee_en_cours, 0);
    EXPECT_FALSE(Session::courante().Changement_annee);
}

} // namespace
