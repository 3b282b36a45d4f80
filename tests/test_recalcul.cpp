/*
 * Checks the yearly recalculation of the staff records, the advance charge totals, the real cost
 * of services and the rent revision. The Base tests fill a temporary database with people whose
 * computed columns hold the sentinel 999, run one function, then read the columns back together
 * with the returned BilanTraitement and the recorded messages. The LogeraCliRecalc tests run the
 * command line program as a separate process on a larger database. The first of them compares
 * every person with calculIndependant, a second computation of the same rules that shares no
 * calculation code with the engine, so a change of rule has to be made in both places.
 */
#include "benefits/recalcul.h"
#include "benefits/revisionloyer.h"
#include "common/moneyformat.h"
#include "db/sql.h"
#include "fixture.h"
#include "messagesenregistres.h"

#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {

using namespace Declarations;

// Working year 2023; grade 1 allows 1200/2400, grade 2 has no collective
// allowance; heating 450 a year by days; flat rate 1000.
class Base : public ::testing::Test {
protected:
    // Forfait and Forfait_annuel_evaluation differ on purpose, 1000 against 500, so a result shows
    // which of the two was read. The Null allowance of grade 2 is what the missing value tests
    // rely on.
    void SetUp() override {
        executer("UPDATE Constantes SET Annee_en_cours = 2023, [Tarif chauffage] = 450, "
                 "Chauffage_prorata = 0, Forfait = 1000, Forfait_annuel_evaluation = 500");
        executer("INSERT INTO Grade ([Code grade], [Attribut Collectif], [Attribut Individuel]) "
                 "VALUES (1, 1200, 2400), (2, NULL, 900)");
    }

    void executer(const char* sql, const QVariantList& valeurs = {}) {
        Sql::executer(base.db(), QString::fromUtf8(sql), valeurs);
    }

    // A person occupying the whole year, with sentinel computed columns.
    qint64 personne(const QString& nom, int grade = 1, int typeCalcul = 0,
                    const QVariant& fin = QDate(2023, 12, 31)) {
        executer("INSERT INTO Personnel (Nom, Grade, [Code chauffage], Début, Fin, [Valeur "
                 "locative brut], Radiateur, Type_calcul, Nombre_piece, Tranche_salaire, Attribut, "
                 "[Forfait prorata], [Chauffage Prorata], [Valeur locative brut porata]) VALUES "
                 "(?, ?, 1, ?, ?, 3650.004, 2, ?, 2, 1, 999, 999, 999, 999)",
                 {nom, grade, QDate(2023, 1, 1), fin, typeCalcul});
        // The new row is taken to be the one with the highest code.
        return Sql::valeur(base.db(), QStringLiteral("SELECT Max(Personnel.[Code personnel]) AS "
                                                     "[MaxDeCode] FROM Personnel;"))
            .toLongLong();
    }

    // A column name cannot be bound as a parameter, so it goes into the text, in brackets because
    // several names contain spaces; the code is bound.
    QVariant colonne(qint64 code, const char* nom) {
        return Sql::valeur(base.db(),
                           QStringLiteral("SELECT [%1] FROM Personnel WHERE [Code personnel] = ?")
                               .arg(QString::fromUtf8(nom)),
                           {code});
    }

    void facture(qint64 code, double loyer, double charge) {
        executer("INSERT INTO [Factures loyer] ([Numero personnel], Loyer, [Montant charge]) "
                 "VALUES (?, ?, ?)",
                 {code, loyer, charge});
    }

    BaseTemporaire base;
    MessagesEnregistres messages;
};

// Two people differ only by Type_calcul, 0 and 5, and only the second has invoices. This shows the
// fee being filled in for mode 5 while the other columns follow the common rules.
TEST_F(Base, RecalculEcritLesCinqColonnes) {
    const qint64 a = personne(QStringLiteral("ANDRE"));
    const qint64 b = personne(QStringLiteral("BLANC"), 1, 5);
    facture(b, 400, 30);
    facture(b, 350.5, 30);
    const BilanTraitement bilan = Recalcul_personne(base.db());
    EXPECT_FALSE(bilan.interrompu);
    EXPECT_EQ(bilan.traites, 2);
    EXPECT_TRUE(messages.recus.empty());
    // Collective allowance over twelve full months: 12 * (1200 / 12).
    EXPECT_DOUBLE_EQ(colonne(a, "Attribut").toDouble(), 1200);
    // The rental value counts as displayed: 3 650,00.
    EXPECT_NEAR(colonne(a, "Valeur locative brut porata").toDouble(), 3650, 1e-9);
    // 450 for each of 2 radiators, over the full year.
    EXPECT_NEAR(colonne(a, "Chauffage Prorata").toDouble(), 900, 1e-9);
    // 12 months at 22 for each of 2 rooms, with a factor of 0.7, which makes 369.6.
    EXPECT_NEAR(colonne(a, "Forfait prorata").toDouble(), 12 * 22 * 2 * 0.7, 1e-9);
    EXPECT_DOUBLE_EQ(colonne(a, "redevance_compensatrice_annuelle").toDouble(), 0);
    // The sum of the rents, 400 + 350.5; the charges of 30 on each invoice are left out.
    EXPECT_FLOAT_EQ(colonne(b, "redevance_compensatrice_annuelle").toFloat(), 750.5f);
}

TEST_F(Base, ModeTroisPrendLeForfaitAnnuel) {
    const qint64 a = personne(QStringLiteral("ANDRE"), 1, 3);
    Recalcul_personne(base.db());
    // 365 * (1000 / 365): the value comes from Forfait, neither from the monthly scale nor from
    // the 500 of Forfait_annuel_evaluation.
    EXPECT_NEAR(colonne(a, "Forfait prorata").toDouble(), 1000, 1e-9);
}

// An empty allowance is reported by Calcul_attribut itself and counts as 0. The person is still
// treated and the rest of the record computed, unlike an empty date, which stops the run.
TEST_F(Base, AllocationVideDonneZeroEtLeRecalculContinue) {
    const qint64 a = personne(QStringLiteral("ANDRE"), 2);
    const qint64 b = personne(QStringLiteral("BLANC"));
    const BilanTraitement bilan = Recalcul_personne(base.db());
    EXPECT_FALSE(bilan.interrompu);
    EXPECT_EQ(bilan.traites, 2);
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.endsWith(
        QStringLiteral("Procédure : Calcul_attribut\nModule : Declarations")));
    EXPECT_DOUBLE_EQ(colonne(a, "Attribut").toDouble(), 0);
    EXPECT_NEAR(colonne(a, "Chauffage Prorata").toDouble(), 900, 1e-9);
    EXPECT_DOUBLE_EQ(colonne(b, "Attribut").toDouble(), 1200);
}

// A row that cannot be computed stops the run, and the run writes nothing:
// no record is left computed while the others are not.
TEST_F(Base, DateVideArreteLeRecalculSansRienEcrire) {
    const qint64 a = personne(QStringLiteral("ANDRE"));
    // The incomplete record sits between two complete ones, so the test covers both a person
    // computed before the stop and one not yet reached.
    const qint64 b = personne(QStringLiteral("BLANC"), 1, 0, QVariant());
    const qint64 c = personne(QStringLiteral("CLEMENT"));
    const BilanTraitement bilan = Recalcul_personne(base.db());
    EXPECT_TRUE(bilan.interrompu);
    // The person is named with his code, so that he can be found.
    EXPECT_EQ(bilan.personne, QStringLiteral("BLANC (code %1)").arg(b));
    EXPECT_EQ(bilan.total, 3);
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.endsWith(
        QStringLiteral("Procédure : Recalcul_personne\nModule : Declarations\nPersonne : BLANC "
                       "(code %1)")
            .arg(b)));
    // 999 is the sentinel set by personne. Finding it on the first person as well proves that
    // results computed before the stop were not kept.
    for (const qint64 code : {a, b, c})
        EXPECT_DOUBLE_EQ(colonne(code, "Attribut").toDouble(), 999) << code;
}

// A missing input names its field, as the staff record and the settings
// caption it, and the person, Nom then Prénom.
TEST_F(Base, ValeurManquanteNommeLeChampEtLaPersonne) {
    // The last column tells who notices the gap: Recalcul_personne for the fields of the staff
    // record, the Calcul_ function concerned for grades, settings and the tax scale. The wording
    // agrees with the field's gender, as in "Début manquant" and "Fin manquante".
    const struct {
        const char* nom;
        const char* preparation;
        const char* texte;
        const char* procedure;
    } cas[] = {
        {"grade", "UPDATE Personnel SET Grade = NULL", "Grade manquant", "Recalcul_personne"},
        {"chauffage", "UPDATE Personnel SET [Code chauffage] = NULL", "Type de chauffage manquant",
         "Recalcul_personne"},
        {"debut", "UPDATE Personnel SET Début = NULL", "Début manquant", "Recalcul_personne"},
        {"fin", "UPDATE Personnel SET Fin = NULL", "Fin manquante", "Recalcul_personne"},
        {"valeur_locative", "UPDATE Personnel SET [Valeur locative brut] = NULL",
         "Valeur locative brut manquante", "Recalcul_personne"},
        {"radiateurs", "UPDATE Personnel SET Radiateur = NULL", "Nombre de radiateurs manquant",
         "Recalcul_personne"},
        {"pieces", "UPDATE Personnel SET Nombre_piece = NULL", "Nombre de pièces manquant",
         "Recalcul_personne"},
        {"tranche", "UPDATE Personnel SET Tranche_salaire = NULL", "Tranche de salaire manquante",
         "Recalcul_personne"},
        {"allocation_du_grade", "UPDATE Personnel SET Grade = 2",
         "Montant attribué au grade 2 pour un chauffage collectif manquant", "Calcul_attribut"},
        {"tarif_du_chauffage", "UPDATE Constantes SET [Tarif chauffage] = NULL",
         "Montant d'un radiateur par an manquant", "Calcul_chauffage_prorata"},
        {"forfait", "UPDATE Constantes SET Forfait = NULL; UPDATE Personnel SET Type_calcul = 3",
         "Forfait déterminé par l'URSSAF manquant", "Calcul_forfait_secu_prorata"},
        {"bareme", "UPDATE Declaration_fiscale SET Tranche_1_Piece_x = NULL",
         "Montant de la tranche de salaire 1 pour un logement de plusieurs pièces manquant",
         "Calcul_forfait_secu_prorata"},
    };
    for (const auto& c : cas) {
        // Several cases empty a setting, so the settings and the scale are restored on each pass;
        // otherwise a later case would also meet the gap left by an earlier one and the message
        // would name the wrong field.
        executer("DELETE FROM Personnel");
        executer("UPDATE Constantes SET [Tarif chauffage] = 450, Forfait = 1000");
        executer("UPDATE Declaration_fiscale SET Tranche_1_Piece_x = 22");
        const qint64 dupont = personne(QStringLiteral("DUPONT"));
        executer("UPDATE Personnel SET Prénom = 'Jean'");
        // Each statement is executed separately. The Forfait case has two, because Forfait is read
        // only when Type_calcul is 3.
        for (const QString& instruction : QString::fromUtf8(c.preparation).split(u';'))
            Sql::executer(base.db(), instruction);
        messages.recus.clear();
        Recalcul_personne(base.db());
        ASSERT_EQ(messages.recus.size(), 1u) << c.nom;
        const Message& m = messages.recus[0];
        EXPECT_EQ(m.titre, QStringLiteral("Erreur n°94")) << c.nom;
        EXPECT_TRUE(m.texte.startsWith(
            QString::fromUtf8(c.texte) +
            QStringLiteral(" pour DUPONT Jean (code %1)\nProcédure : ").arg(dupont) +
            QString::fromUtf8(c.procedure) + QStringLiteral("\nModule : Declarations")))
            << m.texte.toStdString();
    }
}

// Prices, meter readings and other services start at 0 and one of them is then set to Null, so
// just one input is missing on each pass. Null is not treated as 0: it is reported under its
// caption.
TEST_F(Base, PrestationReelleNommeLePrixOuLIndexManquant) {
    const struct {
        const char* preparation;
        const char* texte;
    } cas[] = {
        {"UPDATE Personnel SET Prix_eau_2 = NULL", "Prix de l'eau 2 manquant"},
        {"UPDATE Personnel SET Prix_edf = NULL", "Prix de l'électricité manquant"},
        {"UPDATE Consommations SET Eau_froide_ancien_index = NULL",
         "Ancien index de l'eau manquant"},
        {"UPDATE Consommations SET Gaz_nouvel_index = NULL", "Nouvel index du gaz manquant"},
        {"UPDATE Personnel SET [Autres prestations] = NULL", "Autres prestations manquantes"},
    };
    for (const auto& c : cas) {
        // Each case starts from fresh rows, since the previous one left a Null in one of the two
        // tables.
        executer("DELETE FROM Consommations");
        executer("DELETE FROM Personnel");
        const qint64 a = personne(QStringLiteral("DUPONT"));
        executer("UPDATE Personnel SET Prénom = 'Jean', Prix_edf = 0, Prix_edf_hc = 0, Prix_gaz = "
                 "0, Prix_eau = 0, Prix_eau_2 = 0, [Autres prestations] = 0");
        executer("INSERT INTO Consommations ([Code personnel], Edf_ancien_index, "
                 "Edf_nouvel_index, Edf_hc_ancien_index, Edf_hc_nouvel_index, Gaz_ancien_index, "
                 "Gaz_nouvel_index, Eau_froide_ancien_index, Eau_froide_nouvel_index, "
                 "Eau_chaude_ancien_index, Eau_chaude_nouvel_index) VALUES (?, 0, 0, 0, 0, 0, 0, "
                 "0, 0, 0, 0)",
                 {a});
        executer(c.preparation);
        messages.recus.clear();
        // Chauffage Prorata still holds 999 here, so a result of 0 shows that the whole sum is
        // dropped, not only the missing term.
        EXPECT_EQ(Calcul_prestation_reelle(base.db(), a), 0.0f);
        ASSERT_EQ(messages.recus.size(), 1u) << c.texte;
        EXPECT_TRUE(messages.recus[0].texte.startsWith(
            QString::fromUtf8(c.texte) +
            QStringLiteral(" pour DUPONT Jean (code %1)\nProcédure : Calcul_prestation_reelle")
                .arg(a)))
            << messages.recus[0].texte.toStdString();
    }
}

// An empty staff table is a normal run: nothing treated, not interrupted.
TEST_F(Base, SansPersonneRienNEstEcrit) {
    const BilanTraitement bilan = Recalcul_personne(base.db());
    EXPECT_EQ(bilan.total, 0);
    EXPECT_EQ(bilan.traites, 0);
    EXPECT_FALSE(bilan.interrompu);
    EXPECT_EQ(Calcul_avance_charge_total(base.db()).traites, 0);
}

TEST_F(Base, AvancesSurChargesEtRedevance) {
    const qint64 a = personne(QStringLiteral("ANDRE"));
    const qint64 b = personne(QStringLiteral("BLANC"));
    facture(a, 400, 30.25);
    facture(a, 400, 20);
    // A stale total for both people: ANDRE's must become 30.25 + 20, and BLANC's must fall to 0
    // although no invoice mentions him.
    executer("UPDATE Personnel SET [Avance charge total] = 77");
    Calcul_avance_charge_total(base.db());
    EXPECT_DOUBLE_EQ(colonne(a, "Avance charge total").toDouble(), 50.25);
    EXPECT_DOUBLE_EQ(colonne(b, "Avance charge total").toDouble(), 0);
    // Called directly, the function adds up the rents, 400 + 400, whatever the mode: ANDRE has
    // Type_calcul 0. Keeping the fee for mode 5 is the business of the recalculation.
    EXPECT_FLOAT_EQ(Calcul_redevance_compensatrice_annuelle(base.db(), a), 800.0f);
    EXPECT_FLOAT_EQ(Calcul_redevance_compensatrice_annuelle(base.db(), b), 0.0f);
}

// A run writes only the totals that differ from those stored; a Null, a
// text or a stale total is still replaced, and a new invoice is counted at
// the next run.
TEST_F(Base, AvancesReecritesSeulementQuandEllesChangent) {
    const qint64 a = personne(QStringLiteral("ANDRE"));
    const qint64 b = personne(QStringLiteral("BLANC"));
    const qint64 c = personne(QStringLiteral("CLERC"));
    facture(a, 400, 30.25);
    executer("UPDATE Personnel SET [Avance charge total] = Null WHERE Nom = 'ANDRE'");
    executer("UPDATE Personnel SET [Avance charge total] = 'x' WHERE Nom = 'BLANC'");
    executer("UPDATE Personnel SET [Avance charge total] = 0 WHERE Nom = 'CLERC'");
    Calcul_avance_charge_total(base.db());
    EXPECT_DOUBLE_EQ(colonne(a, "Avance charge total").toDouble(), 30.25);
    EXPECT_EQ(colonne(b, "Avance charge total"), QVariant(0.0));
    EXPECT_DOUBLE_EQ(colonne(c, "Avance charge total").toDouble(), 0);
    facture(a, 400, 20);
    Calcul_avance_charge_total(base.db());
    EXPECT_DOUBLE_EQ(colonne(a, "Avance charge total").toDouble(), 50.25);
}

TEST_F(Base, PrestationReelle) {
    const qint64 a = personne(QStringLiteral("ANDRE"));
    executer("UPDATE Personnel SET Prix_edf = 0.12, Prix_edf_hc = 0.1, Prix_gaz = 0.5, Prix_eau "
             "= 2, Prix_eau_2 = 3, [Chauffage Prorata] = 100, [Autres prestations] = 5");
    // There is no column list, so the values follow the table's own order, which is not that of
    // the INSERT in the previous service test. The expected sum holds with the pairs read as Edf,
    // Gaz, Eau_froide, Eau_chaude, then Edf_hc: 250.5 * 0.12, 20 * 0.5, 3 * 2, 1 * 3 and 100 *
    // 0.1. Adding or moving a column breaks this line.
    executer("INSERT INTO Consommations VALUES (?, 1200, 1450.5, 0, 20, 0, 3, 10, 11, 0, 100)",
             {a});
    // 30.06 + 10 + 10 + 6 + 3 for the meters, then heating and other services.
    EXPECT_NEAR(Calcul_prestation_reelle(base.db(), a), 164.06f, 1e-3);
}

// The result is rounded to three decimals, and a half goes to the even digit: 12.5 thousandths
// give 12, 13.5 give 14, 2000.5 give 2000. 0.01251 is past the half and goes up to 0.013. The
// other terms are all 0, so the rounding of the total is seen alone.
TEST_F(Base, PrestationReelleArrondieAuChiffrePair) {
    const qint64 a = personne(QStringLiteral("ANDRE"));
    executer("INSERT INTO Consommations VALUES (?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)", {a});
    const struct {
        double autres;
        float attendu;
    } cas[] = {{0.0125, 0.012f}, {0.0135, 0.014f}, {2.0005, 2.0f}, {0.01251, 0.013f}};
    for (const auto& c : cas) {
        executer("UPDATE Personnel SET Prix_edf = 0, Prix_edf_hc = 0, Prix_gaz = 0, Prix_eau = 0, "
                 "Prix_eau_2 = 0, [Chauffage Prorata] = 0, [Autres prestations] = ?",
                 {c.autres});
        EXPECT_FLOAT_EQ(Calcul_prestation_reelle(base.db(), a), c.attendu) << c.autres;
    }
}

// Without a row in Consommations there is nothing to multiply: one message, and 0 as the result.
TEST_F(Base, PrestationReelleSansRelevesSignaleeEtNulle) {
    const qint64 a = personne(QStringLiteral("ANDRE"));
    EXPECT_EQ(Calcul_prestation_reelle(base.db(), a), 0.0f);
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("Calcul_prestation_reelle")));
}

TEST_F(Base, RevisionDuLoyer) {
    const qint64 a = personne(QStringLiteral("ANDRE"));
    const qint64 b = personne(QStringLiteral("BLANC"));
    const qint64 c = personne(QStringLiteral("CLEMENT"));
    executer("UPDATE Personnel SET Loyer = 400, Icc = 1650, [Icc precedent] = 1600");
    // A previous index of 0 cannot serve as a divisor and a Null rent has nothing to revise; both
    // people are skipped, left unchanged and not counted.
    executer("UPDATE Personnel SET [Icc precedent] = 0 WHERE [Code personnel] = ?", {b});
    executer("UPDATE Personnel SET Loyer = NULL WHERE [Code personnel] = ?", {c});
    BilanTraitement bilan = Revision_loyer(base.db());
    EXPECT_EQ(bilan.traites, 1);
    // 400 * 1650 / 1600. The current index is then stored as the previous one, which is what makes
    // a second run harmless.
    EXPECT_DOUBLE_EQ(colonne(a, "Loyer").toDouble(), 412.5);
    EXPECT_DOUBLE_EQ(colonne(a, "Icc precedent").toDouble(), 1650);
    EXPECT_DOUBLE_EQ(colonne(b, "Loyer").toDouble(), 400);
    EXPECT_DOUBLE_EQ(colonne(b, "Icc precedent").toDouble(), 0);
    EXPECT_TRUE(colonne(c, "Loyer").isNull());
    // Without a new index the factor is 1.
    bilan = Revision_loyer(base.db());
    EXPECT_DOUBLE_EQ(colonne(a, "Loyer").toDouble(), 412.5);
}

// The values a plain reading of the rules gives, written independently of
// the engine, for a demo person.
struct Attendu {
    double attribut, vlb, chauffage, forfait, redevance;
};

// Takes the inputs from the staff record and the settings from the database. The rents are passed
// in by the caller, which knows which invoices it created.
Attendu calculIndependant(const QSqlRecord& p, const QSqlDatabase& db, double loyers) {
    const int annee =
        Sql::valeur(db, QStringLiteral("Select Annee_en_cours from Constantes")).toInt();
    const double jours = QDate::isLeapYear(annee) ? 366 : 365;
    const QDate s = QDate::fromString(p.value(QStringLiteral("Début")).toString(), Qt::ISODate);
    const QDate e = QDate::fromString(p.value(QStringLiteral("Fin")).toString(), Qt::ISODate);
    // Both end days count: 1 January to 31 December is 364 days apart, hence 365 days of
    // occupation.
    const double n = s.daysTo(e) + 1;
    const int code = p.value(QStringLiteral("Code chauffage")).toInt();
    const double allocation =
        Sql::valeur(
            db,
            code == 1
                ? QStringLiteral("Select [Attribut Collectif] from Grade where [Code grade]=?")
                : QStringLiteral("Select [Attribut Individuel] from Grade where [Code grade]=?"),
            {p.value(QStringLiteral("Grade"))})
            .toDouble();
    Attendu r{};
    // A stay from the first of a month to the last day of a month is paid by twelfths, any other
    // by days. From 1 March to 31 May gives 3 * (allocation / 12), not 92 days. The month count
    // takes both dates to be in the same year.
    const bool moisEntiers = s.day() == 1 && e.day() == e.daysInMonth();
    r.attribut =
        moisEntiers ? (e.month() - s.month() + 1) * (allocation / 12) : n * (allocation / jours);
    // Rounded to cents before the share is taken, since the value counts as displayed: 3650.004
    // becomes 3650.00.
    const double vlb =
        std::round(p.value(QStringLiteral("Valeur locative brut")).toDouble() * 100) / 100;
    r.vlb = n * (vlb / jours);

    // Heating by fortnights (the demo's setting): count the covered days of
    // each fortnight the simple way, then apply the rules.
    const double tarif =
        Sql::valeur(db, QStringLiteral("Select [Tarif chauffage] from Constantes")).toDouble();
    float q = 0;
    // The heating season as twelve fortnights, each row giving first month and day, then last
    // month and day: from 1 January to 15 April and from 16 October to 31 December. Hence the
    // division by 12 further down.
    const int bornes[12][4] = {{1, 1, 1, 15},    {1, 16, 1, 31},   {2, 1, 2, 15},
                               {2, 16, 2, 0},    {3, 1, 3, 15},    {3, 16, 3, 31},
                               {4, 1, 4, 15},    {10, 16, 10, 31}, {11, 1, 11, 15},
                               {11, 16, 11, 30}, {12, 1, 12, 15},  {12, 16, 12, 31}};
    for (const auto& b : bornes) {
        const QDate f(annee, b[0], b[1]);
        // The 0 in the February row stands for the last day of that month, found as the day before
        // 1 March so that leap years come out right.
        const QDate l = b[3] == 0 ? QDate(annee, 3, 1).addDays(-1) : QDate(annee, b[2], b[3]);
        // A fortnight wholly inside the stay counts as 1, and a partly covered one as a number of
        // twelfths. Someone arriving on 4 January and staying on has 11 days up to the 15th, so
        // that fortnight counts as 11/12.
        if (s <= f && e >= l)
            q += 1;
        else if (s > f && e < l)
            q += static_cast<float>(s.daysTo(e)) / 12.0f;
        else if (s < f && f < e && e <= l)
            q += static_cast<float>(f.daysTo(e)) / 12.0f;
        else if (f < s && s <= l && e > l)
            q += static_cast<float>(s.daysTo(l)) / 12.0f;
    }
    r.chauffage = tarif * p.value(QStringLiteral("Radiateur")).toDouble() * (q / 12.0f);

    const int type = p.value(QStringLiteral("Type_calcul")).toInt();
    const int pieces = p.value(QStringLiteral("Nombre_piece")).toInt();
    const int tranche = p.value(QStringLiteral("Tranche_salaire")).toInt();
    if (type == 3) {
        r.forfait =
            n *
            (Sql::valeur(db, QStringLiteral("Select Forfait from Constantes")).toDouble() / jours);
    } else {
        // Counting up to the day after the end makes whole periods come out whole: 1 January to 31
        // December gives 12 months and no weeks.
        const QDate apres = e.addDays(1);
        int mois = (apres.year() - s.year()) * 12 + apres.month() - s.month();
        // The last month is not complete when the start day has not been reached again.
        if (s.day() > apres.day())
            --mois;
        // Days left after the whole months count only as full weeks. From 10 January to 25 March
        // there are 2 months, then 16 days, so 2 weeks. At a scale of 22 with 2 rooms this gives
        // 61.6 + 15.4 = 77.
        const int semaines = static_cast<int>(s.addMonths(mois).daysTo(apres) / 7);
        // The scale has one column per bracket for a single room and one for more, so the column
        // name is built from both values.
        const double c =
            Sql::valeur(db, QStringLiteral("Select Tranche_%1_Piece_%2 from Declaration_fiscale")
                                .arg(tranche)
                                .arg(pieces == 1 ? QStringLiteral("1") : QStringLiteral("x")))
                .toFloat();
        r.forfait = c * mois * pieces * 0.7 + (c * 0.7 / 4) * semaines * pieces;
    }
    r.redevance = type == 5 ? static_cast<float>(loyers) : 0;
    return r;
}

// Runs the real program on 300 people, then recomputes each of them from the inputs left in the
// same row.
TEST(LogeraCliRecalc, DonneLesValeursDuCalculIndependant) {
    BaseTemporaire base(300, 2024);
    // Some rent invoices, so that mode 5 has a fee to find.
    Sql::executer(base.db(),
                  QStringLiteral("INSERT INTO [Factures loyer] ([Numero personnel], Loyer, "
                                 "[Montant charge]) SELECT [Code personnel], 321.5, 12 "
                                 "FROM Personnel WHERE [Code personnel] % 3 = 0"));
    QProcess cli;
    cli.start(QStringLiteral(LOGERA_CLI), {QStringLiteral("recalc"), base.chemin()});
    // The child process has to end before the table is read, and the results mean nothing unless
    // it reports success.
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

    QSqlQuery q = Sql::executer(base.db(), QStringLiteral("SELECT * FROM Personnel"));
    int personnes = 0;
    int modeCinq = 0;
    while (q.next()) {
        const QSqlRecord p = q.record();
        const qint64 code = p.value(QStringLiteral("Code personnel")).toLongLong();
        const Attendu a = calculIndependant(p, base.db(), code % 3 == 0 ? 321.5 : 0);
        const std::string qui = std::to_string(code);
        EXPECT_NEAR(p.value(QStringLiteral("Attribut")).toDouble(), a.attribut, 1e-6) << qui;
        EXPECT_NEAR(p.value(QStringLiteral("Valeur locative brut porata")).toDouble(), a.vlb, 1e-6)
            << qui;
        // The tolerance is wider than for the allowance, as the share of fortnights is added up in
        // single precision.
        EXPECT_NEAR(p.value(QStringLiteral("Chauffage Prorata")).toDouble(), a.chauffage, 1e-3)
            << qui;
        EXPECT_NEAR(p.value(QStringLiteral("Forfait prorata")).toDouble(), a.forfait, 1e-4) << qui;
        EXPECT_NEAR(p.value(QStringLiteral("redevance_compensatrice_annuelle")).toDouble(),
                    a.redevance, 1e-3)
            << qui;
        // The recalc command also updates the advance charge totals, which Recalcul_personne does
        // not cover in its five columns.
        EXPECT_DOUBLE_EQ(p.value(QStringLiteral("Avance charge total")).toDouble(),
                         code % 3 == 0 ? 12 : 0)
            << qui;
        modeCinq += p.value(QStringLiteral("Type_calcul")).toInt() == 5 && code % 3 == 0;
        ++personnes;
    }
    EXPECT_EQ(personnes, 300);
    // Guards the fee check: without at least one mode 5 person holding an invoice, it would only
    // ever compare zeros.
    EXPECT_GT(modeCinq, 0);
}

TEST(LogeraCliRecalc, ReviseRentsDonneLeNombreDePersonnes) {
    BaseTemporaire base(40, 2024);
    // An index going from 1 to 2 doubles the rent, which makes the total easy to predict.
    Sql::executer(base.db(),
                  QStringLiteral("UPDATE Personnel SET Loyer = 100, Icc = 2, [Icc precedent] = 1"));
    // Ten people without rent: they must not appear in the count printed by the command.
    Sql::executer(base.db(),
                  QStringLiteral("UPDATE Personnel SET Loyer = 0 WHERE [Code personnel] <= 10"));
    QProcess cli;
    cli.start(QStringLiteral(LOGERA_CLI), {QStringLiteral("revise-rents"), base.chemin()});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0);
    // Standard output must hold the number alone, apart from surrounding whitespace.
    EXPECT_EQ(cli.readAllStandardOutput().trimmed(), QByteArray("30"));
    // 30 people at 200; the ten rents of 0 add nothing.
    EXPECT_DOUBLE_EQ(
        Sql::valeur(base.db(), QStringLiteral("SELECT Sum(Loyer) FROM Personnel")).toDouble(),
        6000);
}

} // namespace
