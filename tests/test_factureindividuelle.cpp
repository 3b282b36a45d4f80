/*
 * Checks the individual rent invoice: the rent prorated by days, the amounts and labels stored on
 * the invoice, its numbering, the refusals, and the detection of a month already billed. The
 * fixture sets the billing constants, personne() inserts an occupant, and creer() issues an
 * invoice and reads the stored row back, so the assertions bear on what the database holds. Most
 * tests run a table of named cases, deleting the person between cases when the occupancy changes.
 * The constants are shared by the whole test, so a case that needs other settings must write them
 * before creating its invoice.
 */
#include "common/logeraerror.h"
#include "common/moneyformat.h"
#include "common/session.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "fixture.h"
#include "invoicing/creationfactureloyer.h"
#include "invoicing/factureindividuelle.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

using namespace Declarations;
using Facturation::Proprietes_facture;

// A person of establishment 1 with a dwelling address, occupying the whole
// of 2024 unless said.
struct Occupant {
    // Both bounds count as occupied days: from 15 to 31 March makes 17 days, and leaving on 20
    // June makes 20. Designated initialisers let a case name just the fields that differ from
    // these defaults.
    QDate debut{2024, 1, 1};
    QDate fin{2024, 12, 31};
    double loyer = 0;
    double charge = 0;
    double garage = 0;
    double radiateur = 0;
};

// Working year 2024, euros in the French format, deadline 30 days on.
class FactureIndividuelle : public ::testing::Test {
protected:
    void SetUp() override {
        Session::reinitialiser();
        Session& s = Session::courante();
        s.appliquerLocale(QLocale(QLocale::French, QLocale::France), QStringLiteral("€"));
        s.annee_en_cours = 2024;
        // Heating, services and adjustment are switched off, so a test sees only the amounts it
        // asks for. With the fixed deadline off, the 30 is a number of days added to the invoice
        // date.
        executer("UPDATE Constantes SET Annee_en_cours = 2024, [Libelle charge] = 'Provision sur "
                 "charges', Intervalle_facturation = 'Mensuel', [Tarif chauffage] = 0, "
                 "Chauffage_dissocie_provisions = 0, Facturer_prestation = 0, "
                 "Regularisation_facture = 0, "
                 "Mde_calc_date_limit_paiment_fix = 0, [Limite paiement] = 30");
        executer("INSERT INTO Etablissement ([Code établissement], Adresse, Ville) VALUES (1, "
                 "'31 rue de la Bourse', 'Lyon')");
    }
    void TearDown() override { Session::reinitialiser(); }

    void executer(const char* sql, const QVariantList& valeurs = {}) {
        Sql::executer(base.db(), QString::fromUtf8(sql), valeurs);
    }

    // The values are bound by position, so their order must follow the column list. Code 12 is the
    // person that creer() bills; a second occupant needs another code.
    void personne(const Occupant& o, qint32 code = 12) {
        executer("INSERT INTO Personnel ([Code personnel], Nom, Prénom, Etablissement, Début, Fin, "
                 "Loyer, Charge, Loyer_garage, Radiateur, Adresse_appartement, "
                 "Adresse_appartement_ville) VALUES (?, 'MARTIN', 'Paul', 1, ?, ?, ?, ?, ?, ?, '4 "
                 "allée des Tilleuls', 'Lyon')",
                 {code, o.debut, o.fin, o.loyer, o.charge, o.garage, o.radiateur});
    }

    // Bills person 12 with the fixed date of 1 March 2024, whatever the month billed. The row is
    // fetched by the returned key, which keeps it apart from other invoices of the same month.
    // EXPECT_TRUE is used because the ASSERT macros cannot appear in a function that returns a
    // value.
    QSqlRecord creer(int mois, const QString& loyer, const Proprietes_facture& options = {}) {
        const qint64 cle =
            creerFactureLoyerIndividuelle(base.db(), 12, mois, loyer, options, QDate(2024, 3, 1));
        QSqlQuery q = Sql::executer(
            base.db(), QStringLiteral("SELECT * FROM [Factures loyer] WHERE [Numero Auto]=?"),
            {cle});
        EXPECT_TRUE(q.next());
        return q.record();
    }

    int nombreFactures() {
        return Sql::valeur(base.db(), QStringLiteral("SELECT count(*) FROM [Factures loyer]"))
            .toInt();
    }

    BaseTemporaire base;
};

double nombre(const QSqlRecord& r, const char* colonne) {
    return ValeursBase::nombre(r.value(QString::fromUtf8(colonne)));
}
// A NULL field reads as an empty string, so comparing with QString() accepts both NULL and empty
// text.
QString texte(const QSqlRecord& r, const char* colonne) {
    return r.value(QString::fromUtf8(colonne)).toString();
}
QDate date(const QSqlRecord& r, const char* colonne) {
    return ValeursBase::date(r.value(QString::fromUtf8(colonne)));
}

// The rent is divided by the real length of the month and multiplied by the days present. 310 over
// the 31 days of March is 10 a day, so 17 days give 170; 290 over the 29 days of February 2024 is
// due in full; 300 over 30 days in June gives 200 for 20 days. A month wholly outside the
// occupancy gives 0 and is not an error.
TEST_F(FactureIndividuelle, LoyerAuProrataDesJoursDuMois) {
    const struct {
        const char* nom;
        Occupant occupant;
        int mois;
        // Being a float, it rounds 17 * (300.0 / 31), about 164.516, to single precision. The
        // comparison below is exact, so a result keeping double precision would not match.
        float attendu;
    } cas[] = {
        {"present_du_15_mars", {.debut = {2024, 3, 15}, .loyer = 310}, 3, 170},
        {"fevrier_bissextile_complet", {.loyer = 290}, 2, 290},
        {"parti_le_20_juin", {.fin = {2024, 6, 20}, .loyer = 300}, 6, 200},
        {"simple_precision", {.debut = {2024, 3, 15}, .loyer = 300}, 3, 17 * (300.0 / 31)},
        {"arrive_apres_le_mois", {.debut = {2024, 3, 15}, .loyer = 310}, 2, 0},
        {"parti_avant_le_mois", {.fin = {2024, 6, 20}, .loyer = 300}, 7, 0},
    };
    for (const auto& c : cas) {
        // The cases reuse code 12, so the previous occupant has to go first.
        executer("DELETE FROM Personnel");
        personne(c.occupant);
        EXPECT_EQ(Calcul_loyer_porata(base.db(), 12, c.mois), c.attendu) << c.nom;
    }
    // Nothing is read for no person or no month.
    EXPECT_EQ(Calcul_loyer_porata(base.db(), 0, 3), 0);
    // Code 99 does not exist and is refused for month 3 in the next test; with month 0 it yields
    // 0, which shows that this check comes before the person is looked up.
    EXPECT_EQ(Calcul_loyer_porata(base.db(), 99, 0), 0);
}

// Missing or unreadable data must raise a LogeraError that names the culprit, not count as a rent
// of 0. Only a fragment of the description is compared, so the rest of the wording may change.
TEST_F(FactureIndividuelle, LoyerAuProrataRefuse) {
    const struct {
        const char* nom;
        const char* preparation;
        qint32 code;
        int mois;
        const char* message;
    } cas[] = {
        {"personne_inconnue", "", 99, 3, "Aucune personne ne porte le code 99."},
        {"debut_vide", "UPDATE Personnel SET Début = NULL", 12, 3, "Début manquant pour MARTIN"},
        {"fin_vide", "UPDATE Personnel SET Fin = NULL", 12, 3, "Fin manquante pour MARTIN"},
        {"loyer_illisible", "UPDATE Personnel SET Loyer = 'cher'", 12, 3, "Loyer"},
        {"mois_13", "", 12, 13, "13"},
    };
    for (const auto& c : cas) {
        executer("DELETE FROM Personnel");
        personne({.loyer = 300});
        // An empty string means that the person stays as inserted; the fault then lies in the code
        // or the month passed.
        if (*c.preparation)
            executer(c.preparation);
        try {
            Calcul_loyer_porata(base.db(), c.code, c.mois);
            // Reached only when nothing was thrown. It records a failure without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << c.nom;
        } catch (const LogeraError& e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.message)))
                << c.nom << " : " << e.description().toStdString();
        }
    }
}

// The rent as typed, the full provision and garage, one month of heating
// whatever the interval, the free line, and the total rounded half to even
// with its words taken from that rounded total.
TEST_F(FactureIndividuelle, LigneDeLaFacture) {
    Proprietes_facture libre;
    libre.Ligne_libre_demandee = true;
    // The free line is tied to a person, so the code must be that of the person billed.
    libre.Code_personne_ligne = 12;
    libre.Libelle_ligne_saisi = QStringLiteral("Frais de dossier");
    libre.Montant_ligne_saisi = 10;
    libre.Sous_total_loyer = true;
    // In the first case 300 typed + 50 charge + 40 heating + 10 free line = 400: the 999 on the
    // person's record is not used, and the garage is stored in its own column without entering the
    // total. The second shows the same, 200 + 90 = 290, with a charge left whole although the
    // period stops on 20 June. Heating agrees with 120 x 4 radiators / 12 = 40, and stays at 40
    // under a quarterly interval. In the last, 100.125 is a tie that goes to the even cent,
    // 100.12, where rounding up would give 100.13.
    const struct {
        const char* nom;
        const char* intervalle;
        bool chauffage;
        Occupant occupant;
        int mois;
        const char* loyer;
        Proprietes_facture options;
        QDate debut, fin;
        double montantCharge, montantChauffage, montantLibre, total;
        const char* lettres;
    } cas[] = {
        {"mois_complet_avec_tout",
         "Mensuel",
         true,
         {.loyer = 999, .charge = 50, .garage = 40, .radiateur = 4},
         4,
         "300",
         libre,
         {2024, 4, 1},
         {2024, 4, 30},
         50,
         40,
         10,
         400,
         "quatre cents Euros"},
        {"depart_le_20_juin_charge_entiere",
         "Mensuel",
         false,
         {.fin = {2024, 6, 20}, .loyer = 300, .charge = 90, .garage = 40},
         6,
         "200",
         {},
         {2024, 6, 1},
         {2024, 6, 20},
         90,
         0,
         0,
         290,
         "deux cent quatre-vingt-dix Euros"},
        {"chauffage_d_un_mois_en_trimestriel",
         "Trimestriel",
         true,
         {.radiateur = 4},
         5,
         "0",
         {},
         {2024, 5, 1},
         {2024, 5, 31},
         0,
         40,
         0,
         40,
         "quarante Euros"},
        {"demi_centime_au_pair",
         "Mensuel",
         false,
         {},
         2,
         "100,125",
         {},
         {2024, 2, 1},
         {2024, 2, 29},
         0,
         0,
         0,
         100.12,
         "cent Euros et douze Centimes"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        executer("DELETE FROM Personnel");
        // The rate of 120 is set in every case; the second value decides whether heating is billed
        // separately, and with it whether the label is filled.
        executer("UPDATE Constantes SET Intervalle_facturation = ?, [Tarif chauffage] = 120, "
                 "Chauffage_dissocie_provisions = ?",
                 {QString::fromLatin1(c.intervalle), c.chauffage});
        personne(c.occupant);
        const QSqlRecord f = creer(c.mois, QString::fromUtf8(c.loyer), c.options);
        EXPECT_EQ(texte(f, "Numero personnel"), QStringLiteral("12"));
        // The rent as typed, to the cent.
        EXPECT_DOUBLE_EQ(nombre(f, "Loyer"),
                         arrondiPair(QString::fromUtf8(c.loyer).replace(u',', u'.').toDouble(), 2));
        EXPECT_DOUBLE_EQ(nombre(f, "Loyer_garage"), c.occupant.garage);
        // The period is the month cut to the occupancy, hence an end on 20 June for the departure
        // and on 29 February in a leap year.
        EXPECT_EQ(date(f, "Debut"), c.debut);
        EXPECT_EQ(date(f, "fin"), c.fin);
        EXPECT_EQ(nombre(f, "Mois"), c.mois);
        EXPECT_EQ(date(f, "Date facture"), QDate(2024, 3, 1));
        // 1 March plus 30 days is 31 March. The deadline follows the invoice date and not the
        // month billed, so it is the same for April and for June.
        EXPECT_EQ(date(f, "Date_limite_paiement"), QDate(2024, 3, 31));
        EXPECT_EQ(texte(f, "Libelle charge"), QStringLiteral("Provision sur charges"));
        EXPECT_DOUBLE_EQ(nombre(f, "Montant charge"), c.montantCharge);
        EXPECT_DOUBLE_EQ(nombre(f, "Montant chauffage"), c.montantChauffage);
        EXPECT_EQ(texte(f, "Libelle chauffage"),
                  c.chauffage ? QStringLiteral("Chauffage") : QString());
        EXPECT_DOUBLE_EQ(nombre(f, "Montant libre"), c.montantLibre);
        EXPECT_EQ(ValeursBase::booleen(f.value(QStringLiteral("ligne_libre_loyer"))),
                  c.options.Sous_total_loyer);
        EXPECT_DOUBLE_EQ(nombre(f, "Total"), c.total);
        // Nothing has been paid on a new invoice, so the balance starts at the rounded total.
        EXPECT_DOUBLE_EQ(nombre(f, "Solde"), c.total);
        EXPECT_EQ(texte(f, "Loyer lettre"), QString::fromUtf8(c.lettres));
        EXPECT_EQ(texte(f, "Adresse_appartement"), QStringLiteral("4 allée des Tilleuls"));
    }
}

// An automatic number is the month followed by a rank that starts again at 1 in another month.
// Billing the same person twice for June is accepted here and gives 6-1 then 6-2, so creation does
// not itself reject a repeated month. A manual number is stored exactly as typed.
TEST_F(FactureIndividuelle, NumeroteeDansLeMoisOuCommeTapee) {
    personne({.loyer = 300});
    EXPECT_EQ(texte(creer(6, QStringLiteral("300")), "Numero facture"), QStringLiteral("6-1"));
    EXPECT_EQ(texte(creer(6, QStringLiteral("300")), "Numero facture"), QStringLiteral("6-2"));
    Proprietes_facture manuel;
    manuel.Numerotation_automatique = false;
    manuel.Numero_manuel = QStringLiteral("6-40 bis");
    EXPECT_EQ(texte(creer(6, QStringLiteral("300"), manuel), "Numero facture"),
              QStringLiteral("6-40 bis"));
    EXPECT_EQ(texte(creer(7, QStringLiteral("300")), "Numero facture"), QStringLiteral("7-1"));
}

TEST_F(FactureIndividuelle, RefusSansRienEnregistrer) {
    Proprietes_facture sansNumero;
    sansNumero.Numerotation_automatique = false;
    // Spaces alone count as an empty number.
    sansNumero.Numero_manuel = QStringLiteral("  ");
    // Each case has one fault, and the fragment expected tells which check spoke. Code 0 is an
    // error here, whereas Calcul_loyer_porata returns 0 for it. February is refused because the
    // occupant arrives on 15 March: an invoice needs at least a day in common with the stay.
    const struct {
        const char* nom;
        qint32 code;
        int mois;
        const char* loyer;
        Proprietes_facture options;
        const char* message;
    } cas[] = {
        {"loyer_en_lettres", 12, 4, "trois cents", {}, "Montant du loyer : « trois cents »"},
        {"loyer_negatif", 12, 4, "-5", {}, "Montant du loyer : « -5 »"},
        {"numero_manuel_vide", 12, 4, "300", sansNumero, "numéro de facture saisi est vide"},
        {"personne_inconnue", 99, 4, "300", {}, "Aucune personne ne porte le code 99."},
        {"aucune_personne", 0, 4, "300", {}, "Aucune personne ne porte le code 0."},
        {"hors_de_l_occupation", 12, 2, "300", {}, "ne recouvre pas"},
        {"mois_13", 12, 13, "300", {}, "13"},
    };
    personne({.debut = {2024, 3, 15}, .loyer = 300});
    for (const auto& c : cas) {
        try {
            creerFactureLoyerIndividuelle(base.db(), c.code, c.mois, QString::fromUtf8(c.loyer),
                                          c.options, QDate(2024, 3, 1));
            ADD_FAILURE() << c.nom;
        } catch (const LogeraError& e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.message)))
                << c.nom << " : " << e.description().toStdString();
        }
        // Counted after each refusal, so a row written before the error was raised would be blamed
        // on the right case.
        EXPECT_EQ(nombreFactures(), 0) << c.nom;
    }
}

// Days of the month already billed, whether by a monthly invoice or by one
// of a longer period.
TEST_F(FactureIndividuelle, FactureDejaFaitePourLeMois) {
    // Two occupants, so that the invoice of one can be shown not to count for the other.
    personne({.loyer = 300});
    personne({.loyer = 300}, 13);
    creer(4, QStringLiteral("300"));
    EXPECT_TRUE(factureExistePourLeMois(base.db(), 12, 4));
    EXPECT_FALSE(factureExistePourLeMois(base.db(), 12, 5));
    EXPECT_FALSE(factureExistePourLeMois(base.db(), 13, 4));

    executer("UPDATE Constantes SET Intervalle_facturation = 'Trimestriel'");
    // Under the quarterly interval the 2 is a quarter, April to June. June is therefore already
    // billed and February is not; comparing the period number with the month would give the
    // opposite answers.
    ASSERT_TRUE(creerFactureLoyer(base.db(), 13, 2, QStringLiteral("2-1"), {}, QDate(2024, 4, 1)));
    EXPECT_TRUE(factureExistePourLeMois(base.db(), 13, 6));
    EXPECT_FALSE(factureExistePourLeMois(base.db(), 13, 2));
}

} // namespace
