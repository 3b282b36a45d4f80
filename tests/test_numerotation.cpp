/*
 * Checks how invoice numbers are built, for a whole run and for a single invoice. The run tests
 * need no database: numeroGeneration gets the options, the family, the period index and the rank,
 * and returns the number as text. The single-invoice tests fill the three invoice tables of a
 * temporary database and ask numeroIndividuel for the number that follows what is stored there.
 * Both kinds use manuelle for options with a typed number, while options left at their defaults
 * give automatic numbering.
 */
#include "db/sql.h"
#include "fixture.h"
#include "invoicing/numerotation.h"

#include <gtest/gtest.h>

namespace {

using namespace Facturation;

// The typed text is passed on untouched, blanks included, so any trimming seen in a result was
// done by the code under test.
Proprietes_facture manuelle(const char* numero) {
    Proprietes_facture p;
    p.Numerotation_automatique = false;
    p.Numero_manuel = QString::fromUtf8(numero);
    return p;
}

TEST(NumeroGeneration, PeriodeTraitRangOuRangSeul) {
    // A typed number replaces the period prefix: rank 1 gives it back and rank n adds n - 1 to its
    // trailing digits. "F-2024/03" at rank 2 gives 03 + 1 = 04 with the width kept, and "99"
    // widens to "100". Without trailing digits the rank is appended, as in "Loyer mars-3".
    const struct {
        const char* nom;
        Proprietes_facture options;
        FamilleFacture famille;
        int indice;
        int rang;
        const char* attendu;
    } cas[] = {
        {"loyer_premier", {}, FamilleFacture::Loyer, 3, 1, "3-1"},
        {"loyer_suivant", {}, FamilleFacture::Loyer, 3, 2, "3-2"},
        {"loyer_decembre", {}, FamilleFacture::Loyer, 12, 41, "12-41"},
        {"chauffage", {}, FamilleFacture::Chauffage, 2, 7, "2-7"},
        {"teom_rang_seul", {}, FamilleFacture::Teom, 0, 5, "5"},
        // Numbered by hand, a run continues the sequence of the number typed.
        {"manuel_premier", manuelle("3-50"), FamilleFacture::Loyer, 3, 1, "3-50"},
        {"manuel_suivant", manuelle("3-50"), FamilleFacture::Loyer, 3, 2, "3-51"},
        {"manuel_barre", manuelle("F-2024/03"), FamilleFacture::Loyer, 3, 2, "F-2024/04"},
        {"manuel_largeur_gardee", manuelle("A009"), FamilleFacture::Chauffage, 1, 2, "A010"},
        {"manuel_chiffre_en_plus", manuelle("99"), FamilleFacture::Teom, 0, 2, "100"},
        {"manuel_sans_chiffre_final", manuelle("Loyer mars"), FamilleFacture::Loyer, 3, 3,
         "Loyer mars-3"},
        {"manuel_teom_blancs", manuelle(" 7 "), FamilleFacture::Teom, 0, 1, "7"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(numeroGeneration(c.options, c.famille, c.indice, c.rang),
                  QString::fromUtf8(c.attendu))
            << c.nom;
}

// A number typed by hand that its run cannot continue (its trailing number
// would pass the largest one) is refused, never wrapped round.
TEST(NumeroGeneration, SuiteImpossibleRefusee) {
    // The trailing number is one below the largest signed 64-bit integer, so rank 2 adds 1 and
    // just reaches it, while rank 3 would add 2 and pass it.
    const Proprietes_facture presqueAuBout = manuelle("F-9223372036854775806");
    EXPECT_EQ(numeroGeneration(presqueAuBout, FamilleFacture::Loyer, 3, 2),
              QStringLiteral("F-9223372036854775807"));
    try {
        numeroGeneration(presqueAuBout, FamilleFacture::Loyer, 3, 3);
        ADD_FAILURE() << "numéro accepté";
    } catch (const LogeraError& e) {
        // Rank 3 needs two more numbers after the typed one, hence the 2 in the message.
        EXPECT_TRUE(e.description().contains(QStringLiteral("ne peut pas être suivi de 2 autres")))
            << e.description().toStdString();
    }
}

// The numbers already in a table decide the number of an individual invoice.
class NumeroIndividuel : public ::testing::Test {
protected:
    // The table name is spliced into the text because a placeholder can only stand for a value;
    // the number itself is bound.
    void numeros(const char* table, std::initializer_list<const char*> liste) {
        for (const char* n : liste)
            Sql::executer(base.db(),
                          QStringLiteral("INSERT INTO [%1] ([Numero facture]) VALUES (?)")
                              .arg(QString::fromUtf8(table)),
                          {QString::fromUtf8(n)});
    }
    BaseTemporaire base;
};

// The existing numbers go into the table of the family tested. The month is 0 for TEOM, whose
// numbers carry no month.
struct CasNumero {
    const char* nom;
    FamilleFacture famille;
    std::vector<const char*> existants;
    int mois;
    const char* attendu;
};

TEST_F(NumeroIndividuel, UnDePlusQueLePlusGrandNombreEntier) {
    // Only a whole number right after the month and dash counts, and it is compared as a number:
    // "3-9" and "3-10" give 3-11. The largest 64-bit value has no successor, so it is passed over
    // and "3-2" leads to 3-3.
    const CasNumero cas[] = {
        {"aucune_facture_du_mois", FamilleFacture::Loyer, {"4-1", "13-5"}, 3, "3-1"},
        {"suite_du_mois", FamilleFacture::Loyer, {"3-1", "3-2"}, 3, "3-3"},
        {"ordre_numerique_pas_alphabetique", FamilleFacture::Loyer, {"3-9", "3-10"}, 3, "3-11"},
        {"janvier_ignore_novembre", FamilleFacture::Loyer, {"1-2", "11-8", "12-4"}, 1, "1-3"},
        {"zeros_devant", FamilleFacture::Loyer, {"3-007"}, 3, "3-8"},
        {"numeros_manuels_non_entiers_ignores",
         FamilleFacture::Loyer,
         {"3-4", "3-abc", "3-5bis", "3-", "3-1-9", "3-2.5", "3--6"},
         3,
         "3-5"},
        {"seulement_des_numeros_manuels", FamilleFacture::Loyer, {"3-A", "3-B"}, 3, "3-1"},
        {"nombre_trop_grand_ignore",
         FamilleFacture::Loyer,
         {"3-99999999999999999999", "3-9223372036854775807", "3-2"},
         3,
         "3-3"},
        {"chauffage_sur_sa_table", FamilleFacture::Chauffage, {"6-1", "6-12"}, 6, "6-13"},
        {"teom_aucune", FamilleFacture::Teom, {}, 0, "1"},
        {"teom_ordre_numerique", FamilleFacture::Teom, {"2", "10", "9"}, 0, "11"},
        {"teom_numeros_manuels_ignores", FamilleFacture::Teom, {"T12", "3", "4-1", "3.5"}, 0, "4"},
    };
    for (const CasNumero& c : cas) {
        // The cases share one database, so rows left by one would raise the number expected by the
        // next.
        Sql::executer(base.db(), QStringLiteral("DELETE FROM [Factures loyer]"));
        Sql::executer(base.db(), QStringLiteral("DELETE FROM [Factures chauffage]"));
        Sql::executer(base.db(), QStringLiteral("DELETE FROM [Factures TEOM]"));
        // A number of the other families never counts.
        numeros("Factures loyer", {"6-40"});
        // If tables were mixed, a March rent invoice would get 3-41 from this row.
        numeros("Factures chauffage", {"3-40"});
        const char* table = c.famille == FamilleFacture::Loyer       ? "Factures loyer"
                            : c.famille == FamilleFacture::Chauffage ? "Factures chauffage"
                                                                     : "Factures TEOM";
        // One call per number, since a vector cannot be passed as an initializer_list.
        for (const char* n : c.existants)
            numeros(table, {n});
        EXPECT_EQ(numeroIndividuel(base.db(), {}, c.famille, c.mois), QString::fromUtf8(c.attendu))
            << c.nom;
    }
}

TEST_F(NumeroIndividuel, NumerotationManuelle) {
    // The typed number comes back as it is, even though the table already holds it.
    numeros("Factures loyer", {"3-1"});
    EXPECT_EQ(numeroIndividuel(base.db(), manuelle("3-1"), FamilleFacture::Loyer, 3),
              QStringLiteral("3-1"));
}

} // namespace
