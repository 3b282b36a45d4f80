/*
 * Fills a temporary base with a generated demonstration, then reads it back with SQL to check that
 * people, establishments and invoices agree with each other. Expected values are worked out again
 * from the stored rows, partly through the program's own calculations, so a generated figure must
 * match what the application would compute. The tests of the fixture share one base, made once
 * before the first of them, and only read it, so they can run in any order. The last test makes
 * its own smaller bases, since it varies the day on which the demonstration is made.
 */
#include "benefits/recalcul.h"
#include "common/session.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "fixture.h"
#include "headcount/effectifpondere.h"
#include "invoicing/nb2mot.h"
#include "messagesenregistres.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <map>
#include <tuple>

namespace {

// The demonstration of 60 persons for 2024, its invoices made up to
// 15 June 2024.
class Demo : public ::testing::Test {
protected:
    // The session is reset, then given the French locale and the euro sign before the base is
    // filled. MontantsDesFactures compares the stored words with montantEnLettres called with that
    // same sign, so the two must stay alike.
    static void SetUpTestSuite() {
        Session::reinitialiser();
        Session::courante().appliquerLocale(QLocale(QLocale::French, QLocale::France),
                                            QStringLiteral("€"));
        s_base = std::make_unique<BaseTemporaire>(-1, 2024);
        // The day is passed in instead of being read from the clock, so the tests can expect
        // exactly six months of invoices and two quarters of heating.
        DonneesDemo::creer(s_base->db(), {60, 2024, DonneesDemo::Options().graine}, Aujourdhui);
    }
    static void TearDownTestSuite() {
        s_base.reset();
        Session::reinitialiser();
    }

    // The condition is pasted into the SQL as it stands, so it must come from literals in the
    // tests. It is decoded as UTF-8 because column names such as Début carry accents.
    static int compter(const char* condition) {
        return Sql::valeur(s_base->db(), QStringLiteral("SELECT count(*) FROM Personnel WHERE ") +
                                             QString::fromUtf8(condition))
            .toInt();
    }

    // The invoice and the person both have a rent column, so the person's columns get aliases:
    // Loyer is the amount invoiced, LoyerMensuel the full monthly rent. The order by Numero Auto
    // matters to MontantsDesFactures, which adds up each person's charges from one invoice to the
    // next.
    static QList<QSqlRecord> factures() {
        QList<QSqlRecord> lignes;
        QSqlQuery q = Sql::executer(
            s_base->db(), QStringLiteral("SELECT f.*, p.Loyer AS LoyerMensuel, p.Charge AS "
                                         "ChargeMensuelle, p.Début AS Arrivee, p.Fin AS Depart, "
                                         "p.Attribut AS AttributPersonne FROM [Factures loyer] f "
                                         "JOIN Personnel p ON p.[Code personnel] = "
                                         "f.[Numero personnel] ORDER BY f.[Numero Auto]"));
        while (q.next())
            lignes << q.record();
        return lignes;
    }

    static inline const QDate Aujourdhui{2024, 6, 15};
    static inline std::unique_ptr<BaseTemporaire> s_base;
    // Unlike the static base, this member is built anew for each test, so a test sees only the
    // messages received while it runs.
    MessagesEnregistres messages;
};

double nombre(const QSqlRecord& r, const char* colonne) {
    return ValeursBase::nombre(r.value(QString::fromUtf8(colonne)));
}
QDate date(const QSqlRecord& r, const char* colonne) {
    return ValeursBase::date(r.value(QString::fromUtf8(colonne)));
}

// The two conditions exclude each other on Attribut, so a sum of 60 proves that each person fits
// one of them fully. Someone with Attribut at 0 but no rent would fit neither and lower the sum.
TEST_F(Demo, NecessiteDeServiceEtOccupantsPayants) {
    const int necessite = compter("Attribut > 0 AND Loyer = 0 AND Type_calcul > 0");
    const int payants = compter("Attribut = 0 AND Loyer > 0 AND Type_calcul = 0");
    EXPECT_EQ(necessite + payants, 60);
    // Written as products to avoid integer division: of 60 persons, between 20 and 30 must be
    // paying occupants.
    EXPECT_GE(payants * 3, 60) << payants;
    EXPECT_LE(payants * 2, 60) << payants;
    // The TEOM is paid by some paying occupants, and only by them.
    EXPECT_GT(compter("soumis_teom <> 0"), 0);
    EXPECT_EQ(compter("soumis_teom <> 0 AND Attribut > 0"), 0);
}

// Each establishment's weighted headcount and rights agree with its counts,
// so that its printed headcount is one a bursar could check.
TEST_F(Demo, EffectifPondereDesEtablissements) {
    QSqlQuery q = Sql::executer(s_base->db(),
                                QStringLiteral("SELECT [Code établissement], [Effectif pondere], "
                                               "[Droit 3], [Droit 4] FROM Etablissement"));
    int etablissements = 0;
    while (q.next()) {
        const int code = q.value(0).toInt();
        const EffectifPondere::Resultat attendu =
            EffectifPondere::calculer(EffectifPondere::lire(s_base->db(), code));
        // A positive headcount is required first, because an establishment with no counts could
        // match its stored zeros and prove nothing.
        EXPECT_GT(attendu.effectifPondere, 0) << code;
        EXPECT_EQ(
            (EffectifPondere::Resultat{q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()}),
            attendu)
            << code;
        ++etablissements;
    }
    EXPECT_GT(etablissements, 1);
}

TEST_F(Demo, NomsAvecApostropheAccentsEtParticule) {
    // The doubled quote in the LIKE pattern is SQL's escape for one apostrophe. The last condition
    // wants a lower-case particle followed by capitals: "de VAL" passes, "de Val" does not.
    for (const char* condition :
         {"Nom = 'ANDRÉ'", "Nom = 'FRANÇOIS'", "Nom = 'ÉMERY'", "Nom LIKE '%''%'",
          "substr(Nom, 1, 3) = 'de ' AND substr(Nom, 4) = upper(substr(Nom, 4))"})
        EXPECT_GT(compter(condition), 0) << condition;
}

TEST_F(Demo, ArriveesEtDepartsDansLAnnee) {
    EXPECT_GT(compter("Début > '2024-01-01'"), 0);
    EXPECT_GT(compter("Fin < '2024-12-31'"), 0);
    // Some paying occupants arrive, and one at least has left by June, so
    // that prorated and regularised invoices exist.
    EXPECT_GT(compter("Attribut = 0 AND Début > '2024-01-01' AND Début <= '2024-06-30'"), 0);
    EXPECT_GT(compter("Attribut = 0 AND Fin <= '2024-06-30'"), 0);
}

// One invoice per paying occupant and month of presence up to June, each
// numbered as a generation run would.
TEST_F(Demo, FacturesDesOccupantsPayantsJusquAuMoisCourant) {
    // Counts invoices by person and month, so that a duplicate shows as 2 and a missing invoice as
    // 0 when compared with the presence worked out below.
    std::map<std::pair<int, int>, int> parPersonneEtMois;
    std::map<int, QStringList> numerosParMois;
    for (const QSqlRecord& f : factures()) {
        const int mois = f.value(QStringLiteral("Mois")).toInt();
        EXPECT_DOUBLE_EQ(nombre(f, "AttributPersonne"), 0);
        EXPECT_GE(mois, 1);
        EXPECT_LE(mois, 6);
        ++parPersonneEtMois[{f.value(QStringLiteral("Numero personnel")).toInt(), mois}];
        numerosParMois[mois] << f.value(QStringLiteral("Numero facture")).toString();
        EXPECT_EQ(date(f, "Date facture"), QDate(2024, mois, 1));
    }
    QSqlQuery q = Sql::executer(s_base->db(),
                                QStringLiteral("SELECT [Code personnel], Début, Fin FROM Personnel "
                                               "WHERE Attribut = 0"));
    int attendues = 0;
    while (q.next()) {
        const QDate debut = ValeursBase::date(q.value(1));
        const QDate fin = ValeursBase::date(q.value(2));
        for (int mois = 1; mois <= 6; ++mois) {
            const QDate premier(2024, mois, 1);
            // Present means that the stay overlaps the month by at least one day: an arrival on 29
            // February still owes February, and a departure on 1 March still owes March.
            const bool present = debut <= premier.addMonths(1).addDays(-1) && fin >= premier;
            const std::pair<int, int> cle(q.value(0).toInt(), mois);
            // Reading an absent key creates it with 0, so the same comparison catches a missing
            // invoice and one made for a month of absence.
            EXPECT_EQ(parPersonneEtMois[cle], present ? 1 : 0) << q.value(0).toInt() << " " << mois;
            attendues += present;
        }
    }
    EXPECT_GT(attendues, 60);
    // There are as many ranks tried as numbers in the month, so finding each rank rules out both
    // gaps and duplicates. Three invoices in March must be 3-1, 3-2 and 3-3.
    for (const auto& [mois, numeros] : numerosParMois) {
        for (int rang = 1; rang <= numeros.size(); ++rang)
            EXPECT_TRUE(numeros.contains(QStringLiteral("%1-%2").arg(mois).arg(rang))) << mois;
    }
}

// Rent prorated to the days, the provision or on the last invoice the
// regularisation against the charges invoiced before, the total and its
// words.
TEST_F(Demo, MontantsDesFactures) {
    // Charges invoiced so far for each person, starting at 0 on first access. It is right only
    // because the invoices come in the order they were made.
    std::map<int, double> chargesAvant;
    int regularisees = 0;
    for (const QSqlRecord& f : factures()) {
        const int code = f.value(QStringLiteral("Numero personnel")).toInt();
        const QDate premier(2024, f.value(QStringLiteral("Mois")).toInt(), 1);
        const QDate dernier = premier.addMonths(1).addDays(-1);
        // The billed period is the month cut to the stay: an arrival on 10 March gives 10 to 31
        // March.
        const QDate debut = std::max(premier, date(f, "Arrivee"));
        const QDate fin = std::min(dernier, date(f, "Depart"));
        EXPECT_EQ(date(f, "Debut"), debut);
        EXPECT_EQ(date(f, "fin"), fin);
        // Both ends count, hence the added day: 10 to 31 March is 22 days out of 31. Dividing by
        // the real length of the month makes a full month give the whole rent.
        const double jours = debut.daysTo(fin) + 1;
        const double n = premier.daysTo(dernier) + 1;
        // Each line to the cent.
        const auto centimes = [](double v) { return std::round(v * 100) / 100; };
        // The tolerance is just over half a cent, so an amount wrong by a whole cent fails.
        EXPECT_NEAR(nombre(f, "Loyer"), centimes(jours * nombre(f, "LoyerMensuel") / n), 0.0051);
        double charge = centimes(jours * nombre(f, "ChargeMensuelle") / n);
        // A departure on the last day of the month also makes this the last invoice. Its charge is
        // the actual cost less the provisions already invoiced, so it may be negative: 80 due
        // after 100 invoiced gives -20.
        if (date(f, "Depart") <= dernier) {
            charge = centimes(Declarations::Calcul_prestation_reelle(s_base->db(), code)) -
                     centimes(chargesAvant[code]);
            ++regularisees;
        }
        EXPECT_NEAR(nombre(f, "Montant charge"), charge, 0.0051) << code;
        // Added only after the comparison, since the regularisation must not count its own
        // invoice. The stored amount is used, not the expected one, so the sum can be compared
        // with Avance charge total below.
        chargesAvant[code] += nombre(f, "Montant charge");
        // The total is the sum of the lines stored.
        EXPECT_NEAR(nombre(f, "Total"), nombre(f, "Loyer") + nombre(f, "Montant charge"), 1e-9)
            << code;
        EXPECT_EQ(f.value(QStringLiteral("Loyer lettre")).toString(),
                  Declarations::montantEnLettres(nombre(f, "Total"), QStringLiteral("€")));
    }
    EXPECT_GT(regularisees, 0);
    // The totals of charge advances follow the invoices.
    for (const auto& [code, somme] : chargesAvant)
        EXPECT_NEAR(Sql::valeur(s_base->db(),
                                QStringLiteral("SELECT [Avance charge total] FROM Personnel "
                                               "WHERE [Code personnel] = ?"),
                                {code})
                        .toDouble(),
                    somme, 1e-6)
            << code;
    // Creating invoices and recomputing charges here must not have raised a message to the user.
    EXPECT_TRUE(messages.recus.empty());
}

// Settled, part-paid, unpaid and overdue invoices, each consistent with
// what the invoice detail records.
TEST_F(Demo, ReglementsDesQuatreSortes) {
    const QStringList moyens = {QStringLiteral("Chèque"), QStringLiteral("Espèces"),
                                QStringLiteral("Prélevement"), QStringLiteral("Carte bleue"),
                                QStringLiteral("Virement")};
    // The first three counts separate the invoices; echues overlaps the part-paid and unpaid ones.
    int reglees = 0, acomptes = 0, impayees = 0, echues = 0;
    for (const QSqlRecord& f : factures()) {
        const double total = nombre(f, "Total");
        const double acompte = nombre(f, "Acompte");
        const double solde = nombre(f, "Solde");
        const QDate reglement = date(f, "Date_reglement");
        const QString moyen = f.value(QStringLiteral("Moyen_reglement")).toString();
        const std::string qui = f.value(QStringLiteral("Numero facture")).toString().toStdString();
        if (ValeursBase::booleen(f.value(QStringLiteral("Regle")))) {
            ++reglees;
            EXPECT_EQ(acompte, 0) << qui;
            EXPECT_EQ(solde, 0) << qui;
        } else {
            // An unsettled invoice still owes its total less the part payment: 500 with 200 paid
            // leaves 300.
            EXPECT_NEAR(solde, total - acompte, 1e-9) << qui;
            if (acompte > 0) {
                ++acomptes;
                // Strictly less, because a part payment equal to the total would leave nothing due
                // on an invoice not marked settled.
                EXPECT_LT(acompte, total) << qui;
            } else {
                ++impayees;
                EXPECT_FALSE(reglement.isValid()) << qui;
            }
            // Only unsettled invoices reach this line, and a limit falling on 15 June itself is
            // not yet overdue.
            echues += date(f, "Date_limite_paiement") < Aujourdhui;
        }
        if (reglement.isValid()) {
            EXPECT_GE(reglement, date(f, "Date facture")) << qui;
            EXPECT_LE(reglement, Aujourdhui) << qui;
            EXPECT_TRUE(moyens.contains(moyen)) << qui;
        }
    }
    EXPECT_GT(reglees, 0);
    EXPECT_GT(acomptes, 0);
    EXPECT_GT(impayees, 0);
    EXPECT_GT(echues, 0);
}

// Heating is billed quarterly up to the current quarter, for every paying
// occupant with radiators; the year's TEOM refunds go to those subject to it.
TEST_F(Demo, FacturesDeChauffageEtDeTeom) {
    const auto valeur = [](const char* sql) {
        return Sql::valeur(s_base->db(), QString::fromUtf8(sql)).toInt();
    };
    // 15 June lies in the second quarter, so no later period may be billed.
    EXPECT_EQ(valeur("SELECT Max(Periode) FROM [Factures chauffage]"), 2);
    for (const auto& [periode, debut, fin] :
         {std::tuple{1, "01/01/2024", "03/31/2024"}, std::tuple{2, "04/01/2024", "06/30/2024"}}) {
        // Dates between # signs are written month first, so 03/31/2024 is 31 March. The two bounds
        // select stays that overlap the quarter: someone who left in February counts in period 1
        // only.
        const QString condition = QStringLiteral("Attribut = 0 AND Radiateur > 0 AND Fin >= #%1# "
                                                 "AND Début <= #%2#")
                                      .arg(QString::fromLatin1(debut), QString::fromLatin1(fin));
        EXPECT_EQ(Sql::valeur(s_base->db(),
                              QStringLiteral("SELECT Count(*) FROM [Factures chauffage] WHERE "
                                             "Periode = ?"),
                              {periode})
                      .toInt(),
                  compter(condition.toUtf8().constData()))
            << periode;
    }
    const int soumis = compter("Attribut = 0 AND soumis_teom <> 0");
    // Without this, no refunds and nobody subject to the tax would agree at zero.
    EXPECT_GT(soumis, 0);
    EXPECT_EQ(valeur("SELECT Count(*) FROM [Factures TEOM]"), soumis);
    // Rates as fractions: the refund stays below the gross rental value.
    EXPECT_EQ(valeur("SELECT Count(*) FROM [Factures TEOM] WHERE [Montant TEOM] >= VLB"), 0);
}

// A demonstration for a year to come has no invoice yet; one for a past
// year has every month.
TEST(DemoAnnee, FacturesSelonLaDateDuJour) {
    Session::reinitialiser();
    // Each case gives the day of creation and the last month expected for 2024. The third shows
    // that a month is invoiced from its first day: on 1 January, January is already there.
    const struct {
        QDate aujourdhui;
        int moisMax;
    } cas[] = {{{2023, 12, 1}, 0}, {{2025, 3, 1}, 12}, {{2024, 1, 1}, 1}};
    for (const auto& c : cas) {
        BaseTemporaire base(-1, 2024);
        DonneesDemo::creer(base.db(), {12, 2024, DonneesDemo::Options().graine}, c.aujourdhui);
        // Max over an empty table is NULL, which coalesce turns into the 0 expected when the year
        // has not begun.
        EXPECT_EQ(Sql::valeur(base.db(),
                              QStringLiteral("SELECT coalesce(Max(Mois), 0) FROM [Factures loyer]"))
                      .toInt(),
                  c.moisMax)
            << c.aujourdhui.toString(Qt::ISODate).toStdString();
    }
}

} // namespace
