/*
 * Creates rent invoices in a temporary database and checks the stored rows, mostly against a table
 * of settings, occupants and expected values. Each database test writes its settings and people
 * first, because the creation reads them back from the tables, then calls the creation and
 * compares the row it finds. Working year and currency format come from a session shared by the
 * whole process, so the fixture resets it around every test. Other tests cover the payment
 * deadline, the choice of address, the refusals with their messages, and the settling of advances
 * against the services consumed.
 */
#include "common/session.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "fixture.h"
#include "invoicing/creationfactureloyer.h"
#include "invoicing/datelimite.h"
#include "messagesenregistres.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

using namespace Declarations;
using Facturation::Proprietes_facture;

// The settings of Constantes that change from one case to the next.
struct Reglages {
    // Decides what an invoice index means: with "Mensuel" index 2 is February, with "Trimestriel"
    // it is April to June.
    const char* intervalle = "Mensuel";
    // Price of one radiator for a whole year: 120 with 4 radiators gives 120 × 4 ÷ 12 = 40 on a
    // monthly invoice, and 120 × 4 ÷ 4 = 120 on a quarterly one.
    double tarifChauffage = 0;
    // When false, the heating amount stays 0 and its label empty, even with a price and radiators
    // set.
    bool chauffageDissocie = false;
    // Puts the cost of the services on the charge line in place of the provision: with a provision
    // of 50 and services of 12.125 the line follows the 12.125.
    bool facturerPrestation = false;
    // Acts on the invoice of the period in which the occupation ends. There the charge line
    // becomes services less advances, 420 − 450 = −30, whatever facturerPrestation says.
    bool regularisation = false;
};

// A person of establishment 1, occupying the whole of 2024 unless said.
struct Occupant {
    // A start or end inside the invoiced period makes rent, charge and heating proportional to the
    // days occupied.
    QDate debut{2024, 1, 1};
    // Also tells which invoice is the last one: an end on 20 June makes the second quarter the
    // last, while the first is invoiced normally.
    QDate fin{2024, 12, 31};
    // Amount for one full billing interval, not for a month: with quarterly invoices 910 is the
    // rent of the whole quarter.
    double loyer = 0;
    double charge = 0;
    double garage = 0;
    double radiateur = 0;
    double avance = 0;      // charges of the invoices made before, on one earlier invoice
    double prestations = 0; // what the services consumed cost
};

// Builds the options for one free line. A `pour` of 0 gives the line to whoever is invoiced,
// another value to the person with that code alone. The amount may be negative, as for a discount.
Proprietes_facture ligneLibre(qint32 pour, const char* libelle, double montant, bool sousTotal) {
    Proprietes_facture p;
    p.Ligne_libre_demandee = true;
    p.Code_personne_ligne = pour;
    p.Libelle_ligne_saisi = QString::fromUtf8(libelle);
    p.Montant_ligne_saisi = montant;
    p.Sous_total_loyer = sousTotal;
    return p;
}

// Working year 2024 in the session, euros in the French format.
class Facture : public ::testing::Test {
protected:
    // The reset comes first so that nothing set by an earlier test survives; the locale follows
    // because the regularisation labels contain formatted amounts such as "420,00 €".
    void SetUp() override {
        Session::reinitialiser();
        Session& s = Session::courante();
        s.appliquerLocale(QLocale(QLocale::French, QLocale::France), QStringLiteral("€"));
        s.annee_en_cours = 2024;
        // Gives tests that never call regler themselves a known starting point: monthly invoices
        // and every option off.
        regler({});
        // The person rows refer to this establishment, and its own address is the last resort when
        // neither the person nor the establishment's dwellings have one.
        executer("INSERT INTO Etablissement ([Code établissement], Libelle, Adresse, [Adresse 2], "
                 "[Code postal], Ville) VALUES (1, 'Lycée Ampère', '31 rue de la Bourse', 'BP 12', "
                 "'69002', 'Lyon')");
    }
    // The session outlives the fixture: without this, the next test in the process would inherit
    // the year and the currency format.
    void TearDown() override { Session::reinitialiser(); }

    // The text is read as UTF-8 since column names such as Début carry accents. The values fill
    // the question marks in order.
    void executer(const char* sql, const QVariantList& valeurs = {}) {
        Sql::executer(base.db(), QString::fromUtf8(sql), valeurs);
    }

    void regler(const Reglages& r) {
        // Replaces all the settings the cases vary, so nothing remains of a previous call. The
        // deadline is set to a number of days, 30, which makes an invoice of 1 March payable by 31
        // March.
        executer("UPDATE Constantes SET Annee_en_cours = 2024, [Libelle charge] = 'Provision sur "
                 "charges', Intervalle_facturation = ?, [Tarif chauffage] = ?, "
                 "Chauffage_dissocie_provisions = ?, Facturer_prestation = ?, "
                 "Regularisation_facture = ?, Mde_calc_date_limit_paiment_fix = 0, [Limite "
                 "paiement] = 30",
                 {QString::fromUtf8(r.intervalle), r.tarifChauffage, r.chauffageDissocie,
                  r.facturerPrestation, r.regularisation});
    }

    // Services are priced through "Autres prestations" alone: no meter, no
    // heating share. The stored charge-advance total is left at 0: the
    // invoice brings it up to date from the earlier invoice.
    void personne(const Occupant& o, qint32 code = 12) {
        // The bound values must follow the order of the question marks, with literals in between:
        // the name and establishment after the code, the 0 of the stored advance total before the
        // services.
        executer("INSERT INTO Personnel ([Code personnel], Nom, Etablissement, Début, Fin, Loyer, "
                 "Charge, Loyer_garage, Radiateur, [Avance charge total], [Autres prestations], "
                 "[Chauffage Prorata], Prix_edf, Prix_edf_hc, Prix_gaz, Prix_eau, Prix_eau_2, "
                 "Adresse_appartement, Adresse_appartement_complement, Adresse_appartement_cp, "
                 "Adresse_appartement_ville) VALUES (?, 'MARTIN', 1, ?, ?, ?, ?, ?, ?, 0, ?, 0, 0, "
                 "0, 0, 0, 0, '4 allée des Tilleuls', 'Bâtiment B', '69003', 'Lyon')",
                 {code, o.debut, o.fin, o.loyer, o.charge, o.garage, o.radiateur, o.prestations});
        // No row is written for a zero advance, so that the tests that count invoices start from
        // none.
        if (o.avance != 0)
            executer("INSERT INTO [Factures loyer] ([Numero facture], [Numero personnel], Mois, "
                     "[Montant charge]) VALUES ('avant', ?, 1, ?)",
                     {code, o.avance});
        // The row is needed even with every index at 0: when it is missing, a regularisation is
        // refused.
        executer("INSERT INTO Consommations ([Code personnel], Edf_ancien_index, "
                 "Edf_nouvel_index, Gaz_ancien_index, Gaz_nouvel_index, Eau_froide_ancien_index, "
                 "Eau_froide_nouvel_index, Eau_chaude_ancien_index, Eau_chaude_nouvel_index) "
                 "VALUES (?, 0, 0, 0, 0, 0, 0, 0, 0)",
                 {code});
    }

    // Reads an invoice back by its key, so that a test sees what was stored and not what was
    // computed.
    QSqlRecord facture(qint64 cle) {
        QSqlQuery q = Sql::executer(
            base.db(), QStringLiteral("SELECT * FROM [Factures loyer] WHERE [Numero Auto]=?"),
            {cle});
        // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(q.next());
        return q.record();
    }

    // Creates an invoice that is expected to succeed and returns its stored row. The number is
    // made from the index, "3-1" for index 3. The date is independent of the period invoiced: the
    // table's cases are all dated 1 March 2024, whichever month or quarter they bill.
    QSqlRecord creer(int indice, const Proprietes_facture& options = {}, qint32 code = 12,
                     const QDate& date = QDate(2024, 3, 1)) {
        const std::optional<qint64> cle = creerFactureLoyer(
            base.db(), code, indice, QStringLiteral("%1-1").arg(indice), options, date);
        EXPECT_TRUE(cle.has_value());
        // After a failed creation the empty record lets the test go on to report its other
        // differences, without reading an optional that holds nothing.
        return cle ? facture(*cle) : QSqlRecord();
    }

    // Counts the invoices of everyone, including the earlier one that personne adds when there is
    // an advance.
    int nombreFactures() {
        return Sql::valeur(base.db(), QStringLiteral("SELECT count(*) FROM [Factures loyer]"))
            .toInt();
    }

    BaseTemporaire base;
    // The messages raised during the test are read from its list `recus`: empty after a success,
    // one entry after most refusals.
    MessagesEnregistres messages;
};

// A NULL column gives an empty text, and Qt treats null and empty strings as equal, so an expected
// "" accepts both.
QString texte(const QSqlRecord& r, const char* colonne) {
    return r.value(QString::fromUtf8(colonne)).toString();
}
double nombre(const QSqlRecord& r, const char* colonne) {
    return ValeursBase::nombre(r.value(QString::fromUtf8(colonne)));
}
QDate date(const QSqlRecord& r, const char* colonne) {
    return ValeursBase::date(r.value(QString::fromUtf8(colonne)));
}

// What the stored row must hold. The table fills it by position, so a field added or moved here
// shifts the values of every case.
struct Attendu {
    // Single precision, as for the garage and the heating: these three are compared as floats, the
    // other amounts as doubles.
    float loyer;
    // Stored on the invoice but left out of the total: a rent of 500 with a garage of 40 totals
    // 500.
    float garage;
    QDate debut;
    QDate fin;
    // Holds the provision, the services or the regularisation according to the settings; negative
    // when the advances exceed what was consumed.
    double montantCharge;
    const char* libelleCharge;
    float montantChauffage;
    const char* libelleChauffage;
    double montantLibre;
    const char* libelleLibre;
    // Only the flag stored with the free line. The line counts in the total either way: 300 with a
    // discount of 20.5 outside the subtotal gives 279.5.
    bool sousTotal;
    // Rent, charge, heating and free line added up: 300 + 50 + 40 + 10 = 400 for the April
    // example. The balance is checked against the same value.
    double total;
    const char* lettres;
};

// One row of the table: the settings and the person to write, the invoice to ask for, and the row
// expected from it.
struct CasFacture {
    const char* nom;
    Reglages reglages;
    Occupant occupant;
    int indice;
    Proprietes_facture options;
    Attendu attendu;
};

// GoogleTest finds this function through the type's namespace and uses it to show the parameter;
// otherwise a failure would print the raw bytes of the structure.
void PrintTo(const CasFacture& c, std::ostream* os) {
    *os << c.nom;
}

// Spelled out in full so that the test covers the wording and the amounts as formatted by the
// session's locale, which SetUp fixes.
const char* const Regularisation420 =
    "Régularisation des charges, total des prestations consommées : 420,00 € - Montant "
    "provisionné : 450,00 €";

// Partial periods count both end days. From 15 to 31 March is 17 days, so 310 × 17 ÷ 31 = 170;
// from 15 to 29 February 2024 is 15 days, so 290 × 15 ÷ 29 = 150. In a quarter, 1 April to 20 June
// is 81 days of 91, so 910 becomes 810. Heating follows the same rule: 4.5 radiators at 120 a year
// make 45 a month, and 20 days of April out of 30 leave 30.
const CasFacture CasDeFacture[] = {
    {"prorata_du_15_mars",
     {},
     {.debut = {2024, 3, 15}, .loyer = 310},
     3,
     {},
     {170,
      0,
      {2024, 3, 15},
      {2024, 3, 31},
      0,
      "Provision sur charges",
      0,
      "",
      0,
      "",
      false,
      170,
      "cent soixante-dix Euros"}},
    {"prorata_en_simple_precision",
     {},
     {.debut = {2024, 3, 15}, .loyer = 300},
     3,
     {},
     // 17 × (300 ÷ 31) = 164,516…: stored as printed, to the cent.
     {164.52f,
      0,
      {2024, 3, 15},
      {2024, 3, 31},
      0,
      "Provision sur charges",
      0,
      "",
      0,
      "",
      false,
      164.52,
      "cent soixante-quatre Euros et cinquante-deux Centimes"}},
    {"fevrier_bissextile_29_jours",
     {},
     {.debut = {2024, 2, 15}, .loyer = 290, .charge = 58},
     2,
     {},
     {150,
      0,
      {2024, 2, 15},
      {2024, 2, 29},
      30,
      "Provision sur charges",
      0,
      "",
      0,
      "",
      false,
      180,
      "cent quatre-vingts Euros"}},
    {"exemple_d_avril",
     {.tarifChauffage = 120, .chauffageDissocie = true},
     {.loyer = 300, .charge = 50, .garage = 40, .radiateur = 4},
     4,
     ligneLibre(0, "Frais de dossier", 10, true),
     {300,
      40,
      {2024, 4, 1},
      {2024, 4, 30},
      50,
      "Provision sur charges",
      40,
      "Chauffage",
      10,
      "Frais de dossier",
      true,
      400,
      "quatre cents Euros"}},
    {"garage_hors_du_total",
     {},
     {.loyer = 500, .garage = 40},
     5,
     {},
     {500,
      40,
      {2024, 5, 1},
      {2024, 5, 31},
      0,
      "Provision sur charges",
      0,
      "",
      0,
      "",
      false,
      500,
      "cinq cents Euros"}},
    {"regularisation_en_faveur_de_l_occupant",
     {.intervalle = "Trimestriel", .regularisation = true},
     {.fin = {2024, 6, 20}, .loyer = 910, .charge = 90, .avance = 450, .prestations = 420},
     2,
     {},
     {810,
      0,
      {2024, 4, 1},
      {2024, 6, 20},
      -30,
      Regularisation420,
      0,
      "",
      0,
      "",
      false,
      780,
      "sept cent quatre-vingts Euros"}},
    {"regularisation_due_quel_que_soit_facturer_prestation",
     {.intervalle = "Trimestriel", .facturerPrestation = true, .regularisation = true},
     {.fin = {2024, 6, 20}, .loyer = 910, .charge = 90, .avance = 450, .prestations = 480},
     2,
     {},
     {810,
      0,
      {2024, 4, 1},
      {2024, 6, 20},
      30,
      "Régularisation des charges, total des prestations consommées : 480,00 € - Montant "
      "provisionné : 450,00 €",
      0,
      "",
      0,
      "",
      false,
      840,
      "huit cent quarante Euros"}},
    {"derniere_facture_sans_regularisation",
     {.intervalle = "Trimestriel"},
     {.fin = {2024, 6, 20}, .loyer = 910, .charge = 91, .avance = 450, .prestations = 420},
     2,
     {},
     {810,
      0,
      {2024, 4, 1},
      {2024, 6, 20},
      81,
      "Provision sur charges",
      0,
      "",
      0,
      "",
      false,
      891,
      "huit cent quatre-vingt-onze Euros"}},
    {"regularisation_seulement_sur_la_derniere",
     {.intervalle = "Trimestriel", .regularisation = true},
     {.fin = {2024, 6, 20}, .loyer = 910, .charge = 91, .avance = 450, .prestations = 420},
     1,
     {},
     {910,
      0,
      {2024, 1, 1},
      {2024, 3, 31},
      91,
      "Provision sur charges",
      0,
      "",
      0,
      "",
      false,
      1001,
      "mille un Euros"}},
    // The line's half cent goes up; the total takes the services as
    // computed, a half going to the even cent.
    {"prestations_en_cours_d_occupation",
     {.facturerPrestation = true},
     {.loyer = 100, .charge = 50, .prestations = 12.125},
     6,
     {},
     {100,
      0,
      {2024, 6, 1},
      {2024, 6, 30},
      12.13,
      "Provision sur charges",
      0,
      "",
      0,
      "",
      false,
      // The total is the sum of the lines as stored and printed.
      112.13,
      "cent douze Euros et treize Centimes"}},
    {"prestations_sur_la_derniere_facture",
     {.facturerPrestation = true},
     {.fin = {2024, 6, 30}, .loyer = 100, .charge = 50, .prestations = 12.125},
     6,
     {},
     {100,
      0,
      {2024, 6, 1},
      {2024, 6, 30},
      12.12,
      "Provision sur charges",
      0,
      "",
      0,
      "",
      false,
      112.12,
      "cent douze Euros et douze Centimes"}},
    {"chauffage_prorata",
     {.tarifChauffage = 120, .chauffageDissocie = true},
     {.debut = {2024, 4, 11}, .radiateur = 4.5},
     4,
     {},
     {0,
      0,
      {2024, 4, 11},
      {2024, 4, 30},
      0,
      "Provision sur charges",
      30,
      "Chauffage",
      0,
      "",
      false,
      30,
      "trente Euros"}},
    // The annual price over four quarters, not over twelve months.
    {"chauffage_d_un_trimestre",
     {.intervalle = "Trimestriel", .tarifChauffage = 120, .chauffageDissocie = true},
     {.radiateur = 4},
     3,
     {},
     {0,
      0,
      {2024, 7, 1},
      {2024, 9, 30},
      0,
      "Provision sur charges",
      120,
      "Chauffage",
      0,
      "",
      false,
      120,
      "cent vingt Euros"}},
    {"chauffage_dans_les_provisions",
     {.tarifChauffage = 120},
     {.loyer = 300, .radiateur = 4},
     4,
     {},
     {300,
      0,
      {2024, 4, 1},
      {2024, 4, 30},
      0,
      "Provision sur charges",
      0,
      "",
      0,
      "",
      false,
      300,
      "trois cents Euros"}},
    {"ligne_libre_hors_sous_total",
     {},
     {.loyer = 300},
     1,
     ligneLibre(0, "Remise", -20.5, false),
     {300,
      0,
      {2024, 1, 1},
      {2024, 1, 31},
      0,
      "Provision sur charges",
      0,
      "",
      -20.5,
      "Remise",
      false,
      279.5,
      "deux cent soixante-dix-neuf Euros et cinquante Centimes"}},
    // 10,125 rounds to 10,12: the line, the total and the words say the same.
    {"lettres_et_chiffres_d_accord",
     {},
     {.loyer = 10.125},
     1,
     {},
     {10.12f,
      0,
      {2024, 1, 1},
      {2024, 1, 31},
      0,
      "Provision sur charges",
      0,
      "",
      0,
      "",
      false,
      10.12,
      "dix Euros et douze Centimes"}},
};

// Adds the parameter to the plain fixture by a second base class, so that the tests without a
// table share the same helpers.
class CreationFacture : public Facture, public ::testing::WithParamInterface<CasFacture> {};

TEST_P(CreationFacture, CalculeEtEnregistreLaFacture) {
    const CasFacture& c = GetParam();
    // Overrides the defaults written by SetUp, and must come before the creation, which takes its
    // settings from the database.
    regler(c.reglages);
    personne(c.occupant);
    const QSqlRecord r = creer(c.indice, c.options);
    const Attendu& a = c.attendu;
    EXPECT_EQ(texte(r, "Numero facture"), QStringLiteral("%1-1").arg(c.indice));
    EXPECT_EQ(date(r, "Date facture"), QDate(2024, 3, 1));
    EXPECT_EQ(nombre(r, "Numero personnel"), 12);
    EXPECT_EQ(nombre(r, "Mois"), c.indice);
    // Narrowed to a float so that both sides carry the same rounding: 164.52 as a float is about
    // four millionths away from the double.
    EXPECT_FLOAT_EQ(static_cast<float>(nombre(r, "Loyer")), a.loyer);
    EXPECT_FLOAT_EQ(static_cast<float>(nombre(r, "Loyer_garage")), a.garage);
    EXPECT_EQ(date(r, "Debut"), a.debut);
    EXPECT_EQ(date(r, "fin"), a.fin);
    // The tolerance is far below a cent, so 12.12 and 12.13 remain distinct; the table expects one
    // or the other for services of 12.125, depending on whether the invoice is the last.
    EXPECT_NEAR(nombre(r, "Montant charge"), a.montantCharge, 1e-6);
    EXPECT_EQ(texte(r, "Libelle charge"), QString::fromUtf8(a.libelleCharge));
    EXPECT_FLOAT_EQ(static_cast<float>(nombre(r, "Montant chauffage")), a.montantChauffage);
    EXPECT_EQ(texte(r, "Libelle chauffage"), QString::fromUtf8(a.libelleChauffage));
    EXPECT_DOUBLE_EQ(nombre(r, "Montant libre"), a.montantLibre);
    EXPECT_EQ(texte(r, "libelle libre"), QString::fromUtf8(a.libelleLibre));
    EXPECT_EQ(ValeursBase::booleen(r.value(QStringLiteral("ligne_libre_loyer"))), a.sousTotal);
    // Compared as a double, unlike the rent: a total that had kept the single-precision error of a
    // rent such as 164.52 would fail here.
    EXPECT_DOUBLE_EQ(nombre(r, "Total"), a.total);
    // Nothing has been paid on a new invoice, so the balance is the whole total; the settled flag
    // and the deposit below follow from the same rule.
    EXPECT_DOUBLE_EQ(nombre(r, "Solde"), a.total);
    EXPECT_EQ(texte(r, "Loyer lettre"), QString::fromUtf8(a.lettres));
    EXPECT_FALSE(ValeursBase::booleen(r.value(QStringLiteral("Regle"))));
    EXPECT_DOUBLE_EQ(nombre(r, "Acompte"), 0);
    EXPECT_TRUE(messages.recus.empty());
}

// The case names become test names, so they must be unique and made of ASCII letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Regles, CreationFacture, ::testing::ValuesIn(CasDeFacture),
                         [](const auto& info) { return std::string(info.param.nom); });

// Both people receive the same options, as in a batch of invoices; the line addressed to code 12
// must leave the invoice of 13 at its bare rent of 300.
TEST_F(Facture, LigneLibrePourUneSeulePersonne) {
    personne({.loyer = 300}, 12);
    personne({.loyer = 300}, 13);
    const Proprietes_facture options = ligneLibre(12, "Clé perdue", 15, true);
    const QSqlRecord douze = creer(1, options, 12);
    const QSqlRecord treize = creer(1, options, 13);
    EXPECT_DOUBLE_EQ(nombre(douze, "Montant libre"), 15);
    EXPECT_EQ(texte(douze, "libelle libre"), QStringLiteral("Clé perdue"));
    EXPECT_TRUE(ValeursBase::booleen(douze.value(QStringLiteral("ligne_libre_loyer"))));
    EXPECT_DOUBLE_EQ(nombre(douze, "Total"), 315);
    EXPECT_DOUBLE_EQ(nombre(treize, "Montant libre"), 0);
    EXPECT_EQ(texte(treize, "libelle libre"), QString());
    EXPECT_FALSE(ValeursBase::booleen(treize.value(QStringLiteral("ligne_libre_loyer"))));
    EXPECT_DOUBLE_EQ(nombre(treize, "Total"), 300);
}

// With a fixed day the deadline falls in the month after the invoice, and the day is brought
// within that month: 31 gives 29 February 2024, 0 gives the 1st. Otherwise days are added to the
// invoice date, 15 December + 30 = 14 January, and a negative number counts as none. No fixture is
// needed, since the function takes everything as arguments.
TEST(DateLimitePaiement, DateFixeOuNombreDeJours) {
    const struct {
        const char* nom;
        QDate facture;
        bool fixe;
        // A day of the month when `fixe` is true, a number of days otherwise.
        int limite;
        QDate attendu;
    } cas[] = {
        {"fixe_decembre_donne_janvier", {2024, 12, 15}, true, 10, {2025, 1, 10}},
        {"fixe_mois_suivant", {2024, 5, 3}, true, 10, {2024, 6, 10}},
        {"fixe_apres_fin_fevrier_bissextile", {2024, 1, 15}, true, 31, {2024, 2, 29}},
        {"fixe_apres_fin_fevrier_ordinaire", {2023, 1, 31}, true, 30, {2023, 2, 28}},
        {"fixe_apres_fin_avril", {2024, 3, 10}, true, 31, {2024, 4, 30}},
        {"fixe_jour_zero_donne_le_premier", {2024, 3, 10}, true, 0, {2024, 4, 1}},
        {"jours_fin_mars", {2024, 3, 1}, false, 30, {2024, 3, 31}},
        {"jours_sur_l_annee_suivante", {2024, 12, 15}, false, 30, {2025, 1, 14}},
        {"jours_negatifs_donnent_la_date_de_facture", {2024, 3, 1}, false, -5, {2024, 3, 1}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Facturation::dateLimitePaiement(c.facture, c.fixe, c.limite), c.attendu) << c.nom;
}

// Checks that the creation passes the two settings on to the deadline. Both invoices have the same
// person, period and number: creerFactureLoyer does not refuse a repeat, which callers can detect
// with factureLoyerExiste.
TEST_F(Facture, DateLimiteSelonLesConstantes) {
    personne({.loyer = 300});
    EXPECT_EQ(date(creer(12, {}, 12, QDate(2024, 3, 1)), "Date_limite_paiement"),
              QDate(2024, 3, 31));
    // True is written as −1 here. The limit of 10 now means the 10th of the next month, hence 10
    // January for an invoice of December.
    executer("UPDATE Constantes SET Mde_calc_date_limit_paiment_fix = -1, [Limite paiement] = 10");
    EXPECT_EQ(date(creer(12, {}, 12, QDate(2024, 12, 15)), "Date_limite_paiement"),
              QDate(2025, 1, 10));
}

// The person's own address comes first, then the establishment's dwelling address, then the
// establishment's main address. An address line made of spaces counts as absent. The four fields
// are taken from one source together: the dwelling address without a complement keeps it empty and
// does not borrow "BP 12".
TEST_F(Facture, AdresseDuLogement) {
    const struct {
        const char* nom;
        QVariantList personne;    // the four address columns of the staff row
        QVariantList appartement; // the establishment's dwelling address
        QStringList attendu;
    } cas[] = {
        {"adresse_de_la_personne",
         {QStringLiteral("4 allée des Tilleuls"), QStringLiteral("Bâtiment B"),
          QStringLiteral("69003"), QStringLiteral("Lyon")},
         {QStringLiteral("Logements"), QStringLiteral("Escalier C"), QStringLiteral("69007"),
          QStringLiteral("Lyon 7e")},
         {QStringLiteral("4 allée des Tilleuls"), QStringLiteral("Bâtiment B"),
          QStringLiteral("69003"), QStringLiteral("Lyon")}},
        {"logements_de_l_etablissement",
         {QVariant(), QVariant(), QVariant(), QVariant()},
         {QStringLiteral("Logements"), QStringLiteral("Escalier C"), QStringLiteral("69007"),
          QStringLiteral("Lyon 7e")},
         {QStringLiteral("Logements"), QStringLiteral("Escalier C"), QStringLiteral("69007"),
          QStringLiteral("Lyon 7e")}},
        {"adresse_blanche_de_la_personne",
         {QStringLiteral("  "), QString(), QString(), QString()},
         {QStringLiteral("Logements"), QString(), QStringLiteral("69007"),
          QStringLiteral("Lyon 7e")},
         {QStringLiteral("Logements"), QString(), QStringLiteral("69007"),
          QStringLiteral("Lyon 7e")}},
        {"adresse_de_l_etablissement",
         {QStringLiteral(""), QString(), QString(), QString()},
         {QStringLiteral(""), QString(), QString(), QString()},
         {QStringLiteral("31 rue de la Bourse"), QStringLiteral("BP 12"), QStringLiteral("69002"),
          QStringLiteral("Lyon")}},
    };
    personne({.loyer = 300});
    for (const auto& c : cas) {
        // No WHERE is needed with one person and one establishment. Each pass rewrites all eight
        // columns, so no case depends on the one before.
        executer("UPDATE Personnel SET Adresse_appartement = ?, Adresse_appartement_complement = "
                 "?, Adresse_appartement_cp = ?, Adresse_appartement_ville = ?",
                 c.personne);
        executer("UPDATE Etablissement SET [Adresse appartement] = ?, [Adresse2 appartement] = ?, "
                 "[Code postal appartement] = ?, [Ville appartement] = ?",
                 c.appartement);
        // The invoices of earlier passes stay in the table; creer reads its own back by key.
        const QSqlRecord r = creer(1);
        EXPECT_EQ((QStringList{
                      texte(r, "Adresse_appartement"), texte(r, "Adresse_appartement_complement"),
                      texte(r, "Adresse_appartement_cp"), texte(r, "Adresse_appartement_ville")}),
                  c.attendu)
            << c.nom;
    }
}

// Without a loaded session (year 0) the working year is the database's.
TEST_F(Facture, AnneeDeLaSessionSinonDeLaBase) {
    // The stay starts in 2023 so that February is occupied in both of the years tried.
    personne({.debut = {2023, 1, 1}, .loyer = 300});
    executer("UPDATE Constantes SET Annee_en_cours = 2023");
    Session::courante().annee_en_cours = 0;
    EXPECT_EQ(date(creer(2), "fin"), QDate(2023, 2, 28));
    // The database still says 2023, so the 29 February expected next shows that a year set in the
    // session wins over it.
    Session::courante().annee_en_cours = 2024;
    EXPECT_EQ(date(creer(2), "fin"), QDate(2024, 2, 29));
}

// Each case spoils one thing, then checks three results: the call returns false, no invoice is
// stored, and the message is the expected one or absent.
TEST_F(Facture, UnEchecNEnregistreRien) {
    const struct {
        const char* nom;
        const char* preparation;
        qint32 code;
        int indice;
        const char* numero;
        // A fragment to look for within the message, not its whole text.
        const char* message; // empty: no message
    } cas[] = {
        {"personne_inconnue", "", 99, 1, "1-1", ""},
        {"debut_vide", "UPDATE Personnel SET Début = NULL", 12, 1, "1-1",
         "Erreur94 (Début manquant pour MARTIN (code 12))"},
        {"fin_vide", "UPDATE Personnel SET Fin = NULL", 12, 1, "1-1",
         "Erreur94 (Fin manquante pour MARTIN (code 12))"},
        {"etablissement_introuvable",
         "UPDATE Personnel SET Adresse_appartement = NULL, Etablissement = 999", 12, 1, "1-1",
         "Erreur3021 ("},
        {"occupation_hors_de_la_periode", "UPDATE Personnel SET Fin = '2024-02-29'", 12, 5, "5-1",
         "ne recouvre pas"},
        {"periode_hors_de_l_intervalle", "", 12, 13, "13-1", "La période 13 n'existe pas"},
        {"numero_vide", "", 12, 1, "", "Le numéro de la facture est vide"},
        {"montant_trop_grand_pour_les_lettres", "UPDATE Personnel SET Loyer = 1e13", 12, 1, "1-1",
         "mille milliards"},
    };
    for (const auto& c : cas) {
        // The preparation of the previous case may have damaged these rows; both tables are
        // emptied because personne inserts into both again.
        executer("DELETE FROM Consommations");
        executer("DELETE FROM Personnel");
        personne({.loyer = 300});
        if (*c.preparation)
            executer(c.preparation);
        // The count of one message further down is meant for this case alone.
        messages.recus.clear();
        // Calls the form that turns a failure into false and a message, where the other tests
        // mostly use the one returning the key.
        EXPECT_FALSE(
            Creation_facture_loyer(base.db(), c.code, c.indice, QString::fromUtf8(c.numero), {}))
            << c.nom;
        EXPECT_EQ(nombreFactures(), 0) << c.nom;
        // An unknown person is refused silently, unlike the other failures.
        if (!*c.message) {
            EXPECT_TRUE(messages.recus.empty()) << c.nom;
            continue;
        }
        // Must be an ASSERT: the first message is read just after, and the list could be empty.
        ASSERT_EQ(messages.recus.size(), 1u) << c.nom;
        const Message& m = messages.recus[0];
        EXPECT_EQ(m.icone, Message::Icone::Aucune) << c.nom;
        EXPECT_TRUE(m.titre.isEmpty()) << c.nom;
        EXPECT_TRUE(m.texte.contains(QString::fromUtf8(c.message))) << m.texte.toStdString();
        EXPECT_TRUE(m.texte.startsWith(QStringLiteral("Erreur"))) << m.texte.toStdString();
        // With the check on the beginning, this fixes the frame around the detail: "Erreur", a
        // number, the text in brackets, then the procedure and its module.
        EXPECT_TRUE(m.texte.endsWith(
            QStringLiteral(") dans la procédure Creation_facture_loyer - Module Declarations")))
            << m.texte.toStdString();
    }
}

// The regularisation is made against every charge invoiced until now, not
// against the total as last recalculated; the total is stored.
TEST_F(Facture, RegularisationContreLesChargesFactureesJusquIci) {
    regler({.intervalle = "Mensuel", .regularisation = true});
    personne({.fin = {2024, 3, 31}, .loyer = 300, .charge = 50, .prestations = 120});
    // A deliberately wrong total: had it been used, March would show 120 − 999 instead of 120 −
    // 100.
    executer("UPDATE Personnel SET [Avance charge total] = 999");
    // January and February are not the last invoices, so they carry the plain provision of 50 and
    // become the 100 of advances.
    for (int mois : {1, 2})
        EXPECT_DOUBLE_EQ(nombre(creer(mois), "Montant charge"), 50) << mois;
    const QSqlRecord derniere = creer(3);
    // 120 consumed against the 100 of January and February.
    EXPECT_DOUBLE_EQ(nombre(derniere, "Montant charge"), 20);
    EXPECT_DOUBLE_EQ(nombre(derniere, "Total"), 320);
    EXPECT_TRUE(texte(derniere, "Libelle charge")
                    .endsWith(QStringLiteral(" - Montant provisionné : 100,00 €")));
    // The stored total now replaces the 999. It covers the invoices made before this one, so the
    // 20 of March is not in it.
    EXPECT_DOUBLE_EQ(
        Sql::valeur(base.db(), QStringLiteral("SELECT [Avance charge total] FROM Personnel"))
            .toDouble(),
        100);
}

// Person and period must both match: the invoice of person 12 for April hides neither May nor the
// April of person 13.
TEST_F(Facture, ExisteDejaPourLaPersonneEtLaPeriode) {
    personne({.loyer = 300});
    personne({.loyer = 300}, 13);
    creer(4);
    EXPECT_TRUE(factureLoyerExiste(base.db(), 12, 4));
    EXPECT_FALSE(factureLoyerExiste(base.db(), 12, 5));
    EXPECT_FALSE(factureLoyerExiste(base.db(), 13, 4));
}

// Services that cannot be read would make a wrong regularisation (a credit
// of every advance): the invoice is refused instead.
TEST_F(Facture, RegularisationSansRelevesRefusee) {
    personne({.loyer = 300});
    executer("UPDATE Constantes SET Regularisation_facture = -1");
    executer("UPDATE Personnel SET [Avance charge total] = 450");
    executer("DELETE FROM Consommations");
    // Period 12 is the last one, as the stay ends on 31 December; an earlier month would not reach
    // the regularisation.
    EXPECT_FALSE(Creation_facture_loyer(base.db(), 12, 12, QStringLiteral("12-1"), {}));
    EXPECT_EQ(nombreFactures(), 0);
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("Creation_facture_loyer")));
}

// The procedure form reads the session's rent options and dates today.
TEST_F(Facture, ProcedureAvecLesOptionsDuLoyer) {
    personne({.loyer = 300});
    // The options are shared by the process and returned by reference, so a copy is kept and put
    // back before the checks. The creation in between uses EXPECT, since an ASSERT that failed
    // would leave the test before the restoration.
    const Proprietes_facture avant = Facturation::Proprietes_loyer();
    Facturation::Proprietes_loyer() = ligneLibre(0, "Badge", 5, false);
    EXPECT_TRUE(Creation_facture_loyer(base.db(), 12, 1, QStringLiteral("1-1")));
    Facturation::Proprietes_loyer() = avant;
    // This form returns a success flag and no key, so the new invoice is found as the one with the
    // highest number.
    const QSqlRecord r = facture(
        Sql::valeur(base.db(), QStringLiteral("SELECT Max([Numero Auto]) FROM [Factures loyer]"))
            .toLongLong());
    EXPECT_EQ(texte(r, "libelle libre"), QStringLiteral("Badge"));
    EXPECT_DOUBLE_EQ(nombre(r, "Total"), 305);
    EXPECT_EQ(date(r, "Date facture"), QDate::currentDate());
    EXPECT_TRUE(messages.recus.empty());
}

} // namespace
