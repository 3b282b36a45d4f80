/*
 * Checks formaterNombre, which writes a number after a pattern, lireNombre, which reads such a
 * text back, and arrondiDecimal, which gives the rounded value. Two tables drive parameterised
 * tests, one row per case; a further test sends values through writing and reading and compares
 * them with the rounded number. The decimal separator is passed in each time, so the expected
 * texts can fix it case by case.
 */
#include "common/moneyformat.h"

#include <gtest/gtest.h>

namespace {

struct CasFormat {
    const char* nom;
    double valeur;
    const char* motif;
    const char* separateur;
    const char* attendu;
};

// GoogleTest finds this by its argument type and prints the case name in place of the raw bytes of
// the struct.
void PrintTo(const CasFormat& c, std::ostream* os) {
    *os << c.nom;
}

// The point in a pattern marks the decimals and is written as the separator given. Rounding comes
// before grouping and sign: 999.995 becomes 1 000,00, and -0.001 becomes 0,00 with no minus.
// Halves go away from zero on the number as typed, so 1.005, stored slightly below that, still
// gives 1,01.
const CasFormat CasDeFormat[] = {
    {"milliers_et_centimes", 1234.5, "# ##0.00 €", ",", "1 234,50 €"},
    {"trois_decimales", 0.1234, "# ##0.000 €", ",", "0,123 €"},
    {"zero", 0.0, "# ##0.00 €", ",", "0,00 €"},
    {"moins_de_mille_sans_espace_devant", 234.5, "# ##0.00 €", ",", "234,50 €"},
    {"millions", 1234567.891, "# ##0.00 €", ",", "1 234 567,89 €"},
    {"retenue_jusqu_aux_milliers", 999.995, "# ##0.00 €", ",", "1 000,00 €"},
    {"demi_centime_tel_que_saisi", 1.005, "# ##0.00 €", ",", "1,01 €"},
    {"demi_exact_loin_de_zero", 0.125, "0.00", ".", "0.13"},
    {"negatif", -1234.5, "# ##0.00 €", ",", "-1 234,50 €"},
    {"negatif_arrondi_a_zero_sans_signe", -0.001, "# ##0.00 €", ",", "0,00 €"},
    {"symbole_de_trois_lettres", 12.5, "# ##0.00 DZD", ",", "12,50 DZD"},
    {"point_decimal_du_systeme", 1234.5, "# ##0.00 €", ".", "1 234.50 €"},
    {"entier_arrondi", 2.5, "0", ",", "3"},
    {"decimales_facultatives", 1.5, "0.##", ",", "1,5"},
};

class FormatNombre : public ::testing::TestWithParam<CasFormat> {};

TEST_P(FormatNombre, SuitLeMotif) {
    const CasFormat& c = GetParam();
    EXPECT_EQ(formaterNombre(c.valeur, QString::fromUtf8(c.motif), QString::fromUtf8(c.separateur)),
              QString::fromUtf8(c.attendu));
}

INSTANTIATE_TEST_SUITE_P(Motifs, FormatNombre, ::testing::ValuesIn(CasDeFormat),
                         [](const auto& info) { return std::string(info.param.nom); });

struct CasLecture {
    const char* nom;
    const char* texte;
    std::optional<double> attendu;
};

void PrintTo(const CasLecture& c, std::ostream* os) {
    *os << c.nom;
}

// A point is read as the decimal mark even though the separator passed is a comma. The text is
// taken whole or not at all: 12abc gives no value, not 12.
const CasLecture CasDeLecture[] = {
    {"espace_ordinaire", "1 234,50 €", 1234.5},
    {"espace_insecable", "1\u00a0234,50\u00a0€", 1234.5},
    {"espace_fine_insecable", "1\u202f234\u202f567,89 €", 1234567.89},
    {"sans_symbole", "1234,5", 1234.5},
    {"point_comme_virgule", "12.75", 12.75},
    {"negatif", "-1 234,50 €", -1234.5},
    {"zero", "0,00 €", 0.0},
    {"texte_vide", "", std::nullopt},
    {"blancs_seuls", "   ", std::nullopt},
    {"lettres", "abc", std::nullopt},
    {"chiffres_suivis_de_lettres", "12abc", std::nullopt},
    {"deux_virgules", "1,2,3", std::nullopt},
    {"symbole_seul", "€", std::nullopt},
};

class LectureNombre : public ::testing::TestWithParam<CasLecture> {};

TEST_P(LectureNombre, RelitLeTexte) {
    const CasLecture& c = GetParam();
    const std::optional<double> lu =
        lireNombre(QString::fromUtf8(c.texte), QStringLiteral(","), QStringLiteral("€"));
    // Must stop here on a mismatch, since *lu below is valid only when both hold a value.
    ASSERT_EQ(lu.has_value(), c.attendu.has_value());
    if (c.attendu) {
        EXPECT_DOUBLE_EQ(*lu, *c.attendu);
    }
}

INSTANTIATE_TEST_SUITE_P(Textes, LectureNombre, ::testing::ValuesIn(CasDeLecture),
                         [](const auto& info) { return std::string(info.param.nom); });

// Whatever the pattern writes, reading it back gives the rounded value.
TEST(FormatNombre, ToutTexteProduitSeRelit) {
    for (const char* motif : {"# ##0.00 €", "# ##0.000 €", "# ##0.00 DZD"}) {
        const QString m = QString::fromUtf8(motif);
        // The symbol is what follows the last space, € or DZD here; lireNombre has to be told
        // which one to expect.
        const QString symbole = m.mid(m.lastIndexOf(u' ') + 1);
        const int decimales = m.contains(QLatin1String(".000")) ? 3 : 2;
        for (double v : {0.0, 0.5, 7.25, 999.999, 1234.5, 98765.4321, 1234567.891, -42.42}) {
            const QString texte = formaterNombre(v, m, QStringLiteral(","));
            const std::optional<double> lu = lireNombre(texte, QStringLiteral(","), symbole);
            ASSERT_TRUE(lu.has_value()) << texte.toStdString();
            EXPECT_DOUBLE_EQ(*lu, arrondiDecimal(v, decimales)) << texte.toStdString();
        }
    }
}

TEST(ArrondiDecimal, DemiLoinDeZeroSurLaValeurSaisie) {
    EXPECT_DOUBLE_EQ(arrondiDecimal(1.005, 2), 1.01);
    EXPECT_DOUBLE_EQ(arrondiDecimal(-1.005, 2), -1.01);
    // 2.675 is stored just below itself, so rounding the binary value would give 2.67.
    EXPECT_DOUBLE_EQ(arrondiDecimal(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(arrondiDecimal(1234.5, 0), 1235.0);
    EXPECT_DOUBLE_EQ(arrondiDecimal(0.0004, 3), 0.0);
}

} // namespace
