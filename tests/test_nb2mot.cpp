/*
 * Checks how an amount is written out in French words with its currency. montantEnLettres takes
 * the symbol as an argument and throws LogeraError on what it cannot write; Nb2Mot takes the
 * symbol from the session and turns the error into a message and an empty text. At a lower level,
 * TraduireEntier writes a whole number into a Redaction, which joins the words passed to Ajoute,
 * and Equivalent serves the numbers that have a word of their own.
 */
#include "common/logeraerror.h"
#include "common/session.h"
#include "invoicing/nb2mot.h"
#include "messagesenregistres.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace Declarations;

struct CasMontant {
    const char* nom;
    double montant;
    const char* symbole;
    const char* attendu;
};

void PrintTo(const CasMontant& c, std::ostream* os) {
    *os << c.nom;
}

// A multiplied "vingt" or "cent" takes its s only at the end of the number or before millions and
// milliards: quatre-vingts, but quatre-vingt-un and quatre-vingt mille. One thousand is mille,
// without un. Centimes are cut after the second decimal, not rounded: 12.345 gives trente-quatre.
// The cut needs the value at fifteen significant digits, because 2.8 is stored just below 2.80 and
// would otherwise give 79. "et" before the centimes needs a positive amount with at least one
// whole unit. The symbol is matched with its case: dzd gives Euros.
const CasMontant CasDeMontant[] = {
    {"zero", 0, "€", "zéro Euro"},
    {"un_sans_pluriel", 1, "€", "un Euro"},
    {"deux", 2, "€", "deux Euros"},
    {"seize_a_son_mot", 16, "€", "seize Euros"},
    {"dix_sept", 17, "€", "dix-sept Euros"},
    {"vingt_et_un", 21, "€", "vingt et un Euros"},
    {"soixante_et_un", 61, "€", "soixante et un Euros"},
    {"soixante_dix", 70, "€", "soixante-dix Euros"},
    {"soixante_et_onze", 71, "€", "soixante et onze Euros"},
    {"soixante_douze", 72, "€", "soixante-douze Euros"},
    {"soixante_dix_sept", 77, "€", "soixante-dix-sept Euros"},
    {"quatre_vingts", 80, "€", "quatre-vingts Euros"},
    {"quatre_vingt_un", 81, "€", "quatre-vingt-un Euros"},
    {"quatre_vingt_dix", 90, "€", "quatre-vingt-dix Euros"},
    {"quatre_vingt_onze", 91, "€", "quatre-vingt-onze Euros"},
    {"quatre_vingt_dix_neuf", 99, "€", "quatre-vingt-dix-neuf Euros"},
    {"cent_seul", 100, "€", "cent Euros"},
    {"cent_vingt", 120, "€", "cent vingt Euros"},
    {"cent_quatre_vingts", 180, "€", "cent quatre-vingts Euros"},
    {"deux_cents", 200, "€", "deux cents Euros"},
    {"deux_cent_un", 201, "€", "deux cent un Euros"},
    {"deux_cent_vingt", 220, "€", "deux cent vingt Euros"},
    {"mille_sans_un", 1000, "€", "mille Euros"},
    {"mille_un", 1001, "€", "mille un Euros"},
    {"mille_seize", 1016, "€", "mille seize Euros"},
    {"mille_quatre_vingts", 1080, "€", "mille quatre-vingts Euros"},
    {"mille_cent", 1100, "€", "mille cent Euros"},
    {"mille_deux_cents", 1200, "€", "mille deux cents Euros"},
    {"vingt_et_un_mille", 21000, "€", "vingt et un mille Euros"},
    {"quatre_vingt_mille", 80000, "€", "quatre-vingt mille Euros"},
    {"cent_mille", 100000, "€", "cent mille Euros"},
    {"cent_un_mille", 101000, "€", "cent un mille Euros"},
    {"deux_cent_mille", 200000, "€", "deux cent mille Euros"},
    {"deux_cent_mille_cinq", 200005, "€", "deux cent mille cinq Euros"},
    {"un_million", 1e6, "€", "un million Euros"},
    {"un_million_un", 1000001, "€", "un million un Euros"},
    {"deux_millions", 2e6, "€", "deux millions Euros"},
    {"quatre_vingts_millions", 80e6, "€", "quatre-vingts millions Euros"},
    {"trois_cents_millions", 300e6, "€", "trois cents millions Euros"},
    // "cents" and "vingts" keep their mark before "millions" and
    // "milliards", which are nouns, whatever follows.
    {"deux_cents_millions_puis_le_reste", 200200200, "€",
     "deux cents millions deux cent mille deux cents Euros"},
    {"trois_cents_millions_un", 300000001, "€", "trois cents millions un Euros"},
    {"quatre_vingts_millions_cinq", 80000005, "€", "quatre-vingts millions cinq Euros"},
    {"cent_millions_un", 100000001, "€", "cent millions un Euros"},
    {"deux_cent_un_millions", 201000000, "€", "deux cent un millions Euros"},
    {"un_milliard", 1e9, "€", "un milliard Euros"},
    {"deux_cents_milliards_un", 200000000001, "€", "deux cents milliards un Euros"},
    {"quatre_vingts_milliards_deux_cent_mille", 80000200000, "€",
     "quatre-vingts milliards deux cent mille Euros"},
    {"plus_grand_montant", 999999999999.99, "€",
     "neuf cent quatre-vingt-dix-neuf milliards neuf cent quatre-vingt-dix-neuf millions neuf "
     "cent quatre-vingt-dix-neuf mille neuf cent quatre-vingt-dix-neuf Euros et quatre-vingt-dix-"
     "neuf Centimes"},
    {"euros_et_centimes", 1234.56, "€",
     "mille deux cent trente-quatre Euros et cinquante-six Centimes"},
    {"trois_cent_cinquante", 350.75, "€", "trois cent cinquante Euros et soixante-quinze Centimes"},
    {"un_centime_sans_pluriel", 1.01, "€", "un Euro et un Centime"},
    {"dix_centimes", 1.1, "€", "un Euro et dix Centimes"},
    {"quatre_vingts_centimes", 2.8, "€", "deux Euros et quatre-vingts Centimes"},
    // 3.01 - 3 is below 0.01 in binary: "et" is decided on the cents.
    {"et_devant_un_centime", 3.01, "€", "trois Euros et un Centime"},
    {"sans_et_quand_l_entier_est_nul", 0.5, "€", "zéro Euro cinquante Centimes"},
    {"quinze_chiffres_significatifs", 0.1 + 0.2, "€", "zéro Euro trente Centimes"},
    {"decimales_au_dela_de_deux_ignorees", 12.345, "€", "douze Euros et trente-quatre Centimes"},
    {"millieme_seul_ignore", 1.005, "€", "un Euro"},
    {"negatif", -5, "€", "moins cinq Euros"},
    {"negatif_sans_et", -5.5, "€", "moins cinq Euros cinquante Centimes"},
    {"negatif_nul_en_lettres", -0.004, "€", "zéro Euro"},
    {"dinars", 2, "DZD", "deux Dinars"},
    {"zero_dinar", 0, "DZD", "zéro Dinar"},
    {"dinar_et_centimes", 1.5, "DZD", "un Dinar et cinquante Centimes"},
    {"symbole_proche_de_dzd", 2, "dzd", "deux Euros"},
};

class MontantEnLettres : public ::testing::TestWithParam<CasMontant> {};

TEST_P(MontantEnLettres, EcritLeMontant) {
    const CasMontant& c = GetParam();
    EXPECT_EQ(montantEnLettres(c.montant, QString::fromUtf8(c.symbole)),
              QString::fromUtf8(c.attendu));
}

INSTANTIATE_TEST_SUITE_P(Exemples, MontantEnLettres, ::testing::ValuesIn(CasDeMontant),
                         [](const auto& info) { return std::string(info.param.nom); });

// The limit applies after rounding to fifteen significant digits: 999999999999.9999 becomes 1e12
// and is refused, while 999999999999.99 in the table above is still written. The sign makes no
// difference, and infinity and NaN have no digits to write.
TEST(MontantEnLettres, RefuseCeQuiNePeutEtreEcrit) {
    const struct {
        const char* nom;
        double montant;
    } cas[] = {
        {"mille_milliards", 1e12},
        {"moins_mille_milliards", -1e12},
        {"arrondi_a_mille_milliards", 999999999999.9999},
        {"tres_grand", 1e300},
        {"infini", std::numeric_limits<double>::infinity()},
        {"pas_un_nombre", std::numeric_limits<double>::quiet_NaN()},
    };
    for (const auto& c : cas)
        EXPECT_THROW(montantEnLettres(c.montant, QStringLiteral("€")), LogeraError) << c.nom;
}

// The session is shared by the whole process. Resetting it before a test removes a symbol left by
// an earlier one, and resetting it afterwards keeps DZD from reaching the tests that follow.
// GoogleTest builds the fixture anew for each test, so the messages of one are not counted in
// another.
class Nb2MotSession : public ::testing::Test {
protected:
    void SetUp() override { Session::reinitialiser(); }
    void TearDown() override { Session::reinitialiser(); }
    MessagesEnregistres messages;
};

TEST_F(Nb2MotSession, PrendLeSymboleDeLaSession) {
    Session::courante().appliquerSymbole(QStringLiteral("DZD"));
    EXPECT_EQ(Nb2Mot(21), QStringLiteral("vingt et un Dinars"));
    // Changing the symbol between two calls with the same number shows that it is read at each
    // call and not kept from the first.
    Session::courante().appliquerSymbole(QStringLiteral("€"));
    EXPECT_EQ(Nb2Mot(21), QStringLiteral("vingt et un Euros"));
    EXPECT_TRUE(messages.recus.empty());
}

TEST_F(Nb2MotSession, UneErreurEstAfficheeEtDonneUnTexteVide) {
    // The same 1e12 makes montantEnLettres throw; a caller of Nb2Mot gets an empty text instead
    // and must not count on an exception.
    EXPECT_EQ(Nb2Mot(1e12), QString());
    ASSERT_EQ(messages.recus.size(), 1u);
    const Message& m = messages.recus[0];
    EXPECT_EQ(m.icone, Message::Icone::Aucune);
    EXPECT_EQ(m.boutons, Message::Boutons::Ok);
    EXPECT_TRUE(m.titre.isEmpty());
    EXPECT_TRUE(m.texte.endsWith(QStringLiteral("\nProcédure : Nb2Mot du module : Declarations")))
        << m.texte.toStdString();
    EXPECT_TRUE(m.texte.contains(QStringLiteral("mille milliards")));
}

// A space goes before a word unless the word is the plural s or a hyphen, or the text already ends
// in a hyphen. So dix, -, sept grows as dix, dix-, dix-sept. The hyphen inside quatre-vingt has no
// effect, because it is not at the end.
TEST(Ajoute, SepareLesMotsSaufLaMarqueDuPlurielEtLeTrait) {
    const struct {
        const char* nom;
        std::vector<const char*> mots;
        const char* attendu;
    } cas[] = {
        {"premier_mot", {"cent"}, "cent"},
        {"espace_entre_mots", {"vingt", "et", "un"}, "vingt et un"},
        {"pluriel_colle", {"deux", "cent", "s"}, "deux cents"},
        {"trait_colle_des_deux_cotes", {"dix", "-", "sept"}, "dix-sept"},
        {"trait_apres_un_mot_compose", {"quatre-vingt", "-", "dix"}, "quatre-vingt-dix"},
        {"pluriel_puis_mot", {"million", "s", "Euro", "s"}, "millions Euros"},
    };
    for (const auto& c : cas) {
        Redaction r;
        for (const char* mot : c.mots)
            r.Ajoute(QString::fromUtf8(mot));
        EXPECT_EQ(r.texte(), QString::fromUtf8(c.attendu)) << c.nom;
    }
}

// Numbers made of several words must be split by the caller first: 17 is dix and sept, 70 is
// soixante and dix. 0 and 100 are refused too, so zéro and cent have to be written without asking
// here.
TEST(Equivalent, RefuseLesNombresSansMotPropre) {
    for (int v : {0, -1, 17, 18, 19, 25, 70, 80, 90, 100})
        EXPECT_THROW(Equivalent(v), LogeraError) << v;
}

TEST(TraduireEntier, TexteVideOuNonNumerique) {
    Redaction r;
    // A text with no digits writes nothing, not even the currency, which is why r can be used
    // again for the next check. Digits that are all zeros do write zéro.
    TraduireEntier(QString(), QStringLiteral("Euro"), r);
    EXPECT_TRUE(r.texte().isEmpty());
    TraduireEntier(QStringLiteral("000"), QStringLiteral("Euro"), r);
    EXPECT_EQ(r.texte(), QStringLiteral("zéro Euro"));
    EXPECT_THROW(TraduireEntier(QStringLiteral("12a"), QStringLiteral("Euro"), r), LogeraError);
    // Thirteen digits, one thousand milliards, is the same limit as for the amounts: twelve digits
    // are the most that can be named.
    EXPECT_THROW(TraduireEntier(QStringLiteral("1000000000000"), QStringLiteral("Euro"), r),
                 LogeraError);
}

} // namespace
