/*
 * Checks the generation of rent invoices for one billing period, by calling genererFacturesLoyer
 * directly and by starting the command-line program on a database file. In the fixture cases,
 * SetUp prepares the shared session, one establishment and the billing settings; the case then
 * adds persons, runs a period and reads the invoice table back. The period index means a month,
 * two months or a quarter according to the interval stored in Constantes, so that setting must be
 * in place before a run. Refused runs are checked twice: by the error they raise and by what is
 * left in the database.
 */
#include "common/session.h"
#include "db/sql.h"
#include "fixture.h"
#include "invoicing/generationloyer.h"
#include "invoicing/runfactures.h"
#include "messagesenregistres.h"

#include <QProcess>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

using namespace Declarations;
using Facturation::Proprietes_facture;

// Turns automatic numbering off and gives the number from which a run starts; later invoices of
// the run count up from it.
Proprietes_facture manuelle(const char* numero) {
    Proprietes_facture p;
    p.Numerotation_automatique = false;
    p.Numero_manuel = QString::fromUtf8(numero);
    return p;
}

// Working year 2024, establishment 1; persons added by each case.
class Generation : public ::testing::Test {
protected:
    // The session is shared by the whole process, so it is reset first, or the locale and year of
    // an earlier test would carry over. The French locale and the euro sign matter to the charge
    // label, which is compared as text with amounts such as "120,00 €".
    void SetUp() override {
        Session::reinitialiser();
        Session& s = Session::courante();
        s.appliquerLocale(QLocale(QLocale::French, QLocale::France), QStringLiteral("€"));
        s.annee_en_cours = 2024;
        executer("INSERT INTO Etablissement ([Code établissement], Libelle, Adresse, [Code "
                 "postal], Ville) VALUES (1, 'Lycée Ampère', '31 rue de la Bourse', '69002', "
                 "'Lyon')");
        intervalle("Mensuel");
    }
    // The SQL text goes through fromUtf8 because table columns such as Prénom and Début have
    // accented names.
    void executer(const char* sql, const QVariantList& valeurs = {}) {
        Sql::executer(base.db(), QString::fromUtf8(sql), valeurs);
    }
    // The update has no WHERE clause and relies on a Constantes row already being there. It also
    // sets Regularisation_facture back to 0, so a case that wants the settlement of charges must
    // turn it on after this call.
    void intervalle(const char* texte) {
        executer("UPDATE Constantes SET Annee_en_cours = 2024, Regularisation_facture = 0, "
                 "Intervalle_facturation = ?",
                 {QString::fromUtf8(texte)});
    }
    // The defaults describe a person who can be invoiced: Attribut 0 and the establishment created
    // by SetUp. Rent is 300 and the charge provision 30 for everyone, which the hand-computed
    // amounts depend on.
    qint64 personne(const char* nom, const QVariant& debut, const QVariant& fin,
                    const QVariant& attribut = 0, int etablissement = 1) {
        executer("INSERT INTO Personnel (Nom, Prénom, Etablissement, Début, Fin, Attribut, Loyer, "
                 "Charge) VALUES (?, 'Jean', ?, ?, ?, ?, 300, 30)",
                 {QString::fromUtf8(nom), etablissement, debut, fin, attribut});
        // The highest code is taken to be that of the row just inserted, which holds as long as
        // codes grow with each insertion.
        return Sql::valeur(base.db(), QStringLiteral("SELECT Max([Code personnel]) FROM Personnel"))
            .toLongLong();
    }
    // The run's invoices: "number person period" by number.
    QStringList factures() {
        QStringList l;
        // Sorting on Numero Auto rather than on the number's text keeps ranks in order past nine:
        // as text, "3-10" would come before "3-2".
        QSqlQuery q = Sql::executer(base.db(), QStringLiteral("SELECT [Numero facture], [Numero "
                                                              "personnel], Mois FROM [Factures "
                                                              "loyer] ORDER BY [Numero Auto]"));
        while (q.next())
            l << QStringLiteral("%1 %2 %3")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return l;
    }

    BaseTemporaire base;
    MessagesEnregistres messages;
};

// Each interval: the persons whose occupancy overlaps the period and who
// receive no benefit, numbered period-rank in the order of their codes.
TEST_F(Generation, ChaqueIntervalleFactureLesOccupantsDeLaPeriode) {
    const qint64 toute = personne("ANNEE", QDate(2024, 1, 1), QDate(2024, 12, 31));
    const qint64 printemps = personne("PRINTEMPS", QDate(2024, 4, 10), QDate(2024, 5, 20));
    // HIVER leaves on 10 February, before the earliest period tried below, which starts on 1
    // April. The next three persons are present but excluded for another reason: a non-zero
    // Attribut, a null end date and a null Attribut. A null is thus not treated as an open-ended
    // stay or as zero.
    personne("HIVER", QDate(2024, 1, 1), QDate(2024, 2, 10));
    personne("AVANTAGE", QDate(2024, 1, 1), QDate(2024, 12, 31), 1200);
    personne("SANS_FIN", QDate(2024, 1, 1), QVariant());
    personne("SANS_ATTRIBUT", QDate(2024, 1, 1), QDate(2024, 12, 31), QVariant());
    // PRINTEMPS, present from 10 April to 20 May, tells the intervals apart. Quarter 2 is April to
    // June and two-month period 3 is May and June, so both overlap the stay; month 6 is June alone
    // and does not.
    const struct {
        const char* intervalle;
        int indice;
        QStringList attendu;
    } cas[] = {
        {"Trimestriel",
         2,
         {QStringLiteral("2-1 %1 2").arg(toute), QStringLiteral("2-2 %1 2").arg(printemps)}},
        {"Mensuel", 6, {QStringLiteral("6-1 %1 6").arg(toute)}},
        {"Bimestriel",
         3,
         {QStringLiteral("3-1 %1 3").arg(toute), QStringLiteral("3-2 %1 3").arg(printemps)}},
    };
    for (const auto& c : cas) {
        // Emptying the table lets factures() return the current run alone, and the check before
        // the run start from a period with no invoice.
        executer("DELETE FROM [Factures loyer]");
        intervalle(c.intervalle);
        EXPECT_FALSE(periodeFacturee(base.db(), c.indice));
        EXPECT_EQ(personnesAFacturer(base.db(), c.indice), c.attendu.size()) << c.intervalle;
        // The date passed is 1 March in all three cases although the periods come later, so the
        // occupants are chosen from the index and not from this date.
        EXPECT_EQ(genererFacturesLoyer(base.db(), c.indice, {}, QDate(2024, 3, 1)),
                  c.attendu.size());
        EXPECT_EQ(factures(), c.attendu) << c.intervalle;
        EXPECT_TRUE(periodeFacturee(base.db(), c.indice));
    }
    // Persons left out of a run are skipped silently, without a message to the user.
    EXPECT_TRUE(messages.recus.empty());
}

// An occupancy that ends on the first day of a period: that period's
// invoice bills one day and settles the charges. Worked out by hand:
// April has 30 days, so the rent is 1 × 300 ÷ 30 = 10,00; the provisions
// of January to March were 3 × 30 = 90,00 against 120,00 of services
// consumed, so the regularisation is 30,00 and the total 40,00.
TEST_F(Generation, DepartLePremierJourDUnePeriodeFactureUnJourEtRegularise) {
    executer("UPDATE Constantes SET Regularisation_facture = -1");
    const qint64 code = personne("PARTANT", QDate(2024, 1, 1), QDate(2024, 4, 1));
    // With every price at zero and no prorated heating, the 120 of other services is the whole
    // consumption, and the zero meter readings inserted next add nothing to it.
    executer("UPDATE Personnel SET [Autres prestations] = 120, [Chauffage Prorata] = 0, Prix_edf "
             "= 0, Prix_edf_hc = 0, Prix_gaz = 0, Prix_eau = 0, Prix_eau_2 = 0");
    executer("INSERT INTO Consommations ([Code personnel], Edf_ancien_index, Edf_nouvel_index, "
             "Edf_hc_ancien_index, Edf_hc_nouvel_index, Gaz_ancien_index, Gaz_nouvel_index, "
             "Eau_froide_ancien_index, Eau_froide_nouvel_index, Eau_chaude_ancien_index, "
             "Eau_chaude_nouvel_index) VALUES (?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)",
             {code});
    // Months run in order because April's settlement deducts the provisions billed from January to
    // March. ASSERT stops the case at the first month that does not give exactly one invoice,
    // since the April figures would then mean nothing.
    for (int mois = 1; mois <= 4; ++mois)
        ASSERT_EQ(genererFacturesLoyer(base.db(), mois, {}, QDate(2024, mois, 1)), 1) << mois;
    QSqlQuery q = Sql::executer(
        base.db(), QStringLiteral("SELECT Debut, fin, Loyer, [Montant charge], [Libelle charge], "
                                  "Total, [Loyer lettre] FROM [Factures loyer] WHERE Mois = 4"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("2024-04-01"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2024-04-01"));
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 10);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 30);
    EXPECT_EQ(q.value(4).toString(),
              QStringLiteral("Régularisation des charges, total des prestations consommées : "
                             "120,00 € - Montant provisionné : 90,00 €"));
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 40);
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("quarante Euros"));
    EXPECT_FALSE(q.next());
}

// A person who cannot be invoiced stops the run, named; none of the run's
// invoices stays, and the period can be generated once he is corrected.
TEST_F(Generation, PersonneEnEchecNeLaisseAucuneFactureDuRun) {
    personne("ANDRE", QDate(2024, 1, 1), QDate(2024, 12, 31));
    // Establishment 7 does not exist. The faulty person is placed between two valid ones, so an
    // invoice written for ANDRE before the failure would show up in the check that the table is
    // empty.
    const qint64 orphelin = personne("BLANC", QDate(2024, 1, 1), QDate(2024, 12, 31), 0, 7);
    personne("CARON", QDate(2024, 1, 1), QDate(2024, 12, 31));
    try {
        genererFacturesLoyer(base.db(), 3, {}, QDate(2024, 3, 1));
        ADD_FAILURE() << "génération acceptée";
    } catch (const Facturation::FactureImpossible& e) {
        EXPECT_EQ(e.personne, QStringLiteral("BLANC Jean (code %1)").arg(orphelin));
        EXPECT_TRUE(e.description().contains(QStringLiteral("« 7 »")));
    }
    EXPECT_TRUE(factures().isEmpty());
    // The period must still count as not invoiced, otherwise the corrected run below would be
    // refused as a repeat.
    EXPECT_FALSE(periodeFacturee(base.db(), 3));

    executer("UPDATE Personnel SET Etablissement = 1 WHERE [Code personnel] = ?", {orphelin});
    EXPECT_EQ(genererFacturesLoyer(base.db(), 3, {}, QDate(2024, 3, 1)), 3);
}

// Over many establishments (read one by one, then all in one pass) each
// invoice carries its own establishment's address, the dwelling address
// when the establishment gives one; an establishment that does not exist
// still stops the run, its person named.
TEST_F(Generation, ChaqueFactureALAdresseDeSonEtablissement) {
    QMap<qint64, QString> attendues;
    attendues[personne("P01", QDate(2024, 1, 1), QDate(2024, 12, 31))] =
        QStringLiteral("31 rue de la Bourse, Lyon");
    for (int e = 2; e <= 14; ++e) {
        // Odd establishments from 3 to 13 get a dwelling address and even ones leave it null.
        // Number 3 should give "3 allée Basse, Logis 3", number 4 "4 rue Haute, Ville 4".
        const bool logement = e % 2 == 1;
        executer("INSERT INTO Etablissement ([Code établissement], Libelle, Adresse, [Code "
                 "postal], Ville, [Adresse appartement], [Ville appartement]) VALUES (?, "
                 "'Collège', ?, '69000', ?, ?, ?)",
                 {e, QStringLiteral("%1 rue Haute").arg(e), QStringLiteral("Ville %1").arg(e),
                  logement ? QVariant(QStringLiteral("%1 allée Basse").arg(e)) : QVariant(),
                  logement ? QVariant(QStringLiteral("Logis %1").arg(e)) : QVariant()});
        // The name is kept in a variable because personne receives a bare pointer into its bytes.
        const QByteArray nom = QStringLiteral("P%1").arg(e, 2, 10, QChar(u'0')).toUtf8();
        attendues[personne(nom.constData(), QDate(2024, 1, 1), QDate(2024, 12, 31), 0, e)] =
            logement ? QStringLiteral("%1 allée Basse, Logis %1").arg(e)
                     : QStringLiteral("%1 rue Haute, Ville %1").arg(e);
    }
    EXPECT_EQ(genererFacturesLoyer(base.db(), 3, {}, QDate(2024, 3, 1)), 14);
    QMap<qint64, QString> lues;
    QSqlQuery q = Sql::executer(base.db(), QStringLiteral("SELECT [Numero personnel], "
                                                          "Adresse_appartement, "
                                                          "Adresse_appartement_ville FROM "
                                                          "[Factures loyer]"));
    while (q.next())
        lues[q.value(0).toLongLong()] =
            q.value(1).toString() + QStringLiteral(", ") + q.value(2).toString();
    // Both maps are keyed by person code, so the comparison does not depend on the order in which
    // rows are read.
    EXPECT_EQ(lues, attendues);

    const qint64 orphelin = personne("ZORRO", QDate(2024, 1, 1), QDate(2024, 12, 31), 0, 99);
    try {
        genererFacturesLoyer(base.db(), 4, {}, QDate(2024, 4, 1));
        ADD_FAILURE() << "génération acceptée";
    } catch (const Facturation::FactureImpossible& e) {
        EXPECT_EQ(e.personne, QStringLiteral("ZORRO Jean (code %1)").arg(orphelin));
    }
    // March's fourteen invoices are still in the table, so the check is on period 4 and not on an
    // empty table.
    EXPECT_FALSE(periodeFacturee(base.db(), 4));
}

TEST_F(Generation, NumerotationManuelleDonneDesNumerosDistincts) {
    for (const char* nom : {"ANDRE", "BLANC", "CARON"})
        personne(nom, QDate(2024, 1, 1), QDate(2024, 12, 31));
    // The given number goes to the first person and the following ones keep its prefix and leading
    // zero.
    EXPECT_EQ(genererFacturesLoyer(base.db(), 3, manuelle("M-050"), QDate(2024, 3, 1)), 3);
    QStringList numeros;
    for (const QString& f : factures())
        numeros << f.section(u' ', 0, 0);
    EXPECT_EQ(numeros.join(u' '), QStringLiteral("M-050 M-051 M-052"));

    // A run whose numbers would repeat one that exists writes nothing.
    try {
        // Three persons would take M-049, M-050 and M-051. The first is free, yet nothing is
        // written, and the error names M-050, the first number already taken.
        genererFacturesLoyer(base.db(), 4, manuelle("M-049"), QDate(2024, 4, 1));
        ADD_FAILURE() << "numéros répétés acceptés";
    } catch (const LogeraError& e) {
        EXPECT_TRUE(e.description().startsWith(
            QStringLiteral("Le numéro de facture « M-050 » existe déjà")))
            << e.description().toStdString();
    }
    EXPECT_EQ(factures().size(), 3);
}

TEST_F(Generation, TousNEstPasUnePeriode) {
    personne("ANDRE", QDate(2024, 1, 1), QDate(2024, 12, 31));
    // SetUp leaves the interval monthly, so 0 and 13 lie just outside the valid range of 1 to 12.
    EXPECT_THROW(genererFacturesLoyer(base.db(), 0, {}, QDate(2024, 3, 1)), LogeraError);
    EXPECT_THROW(genererFacturesLoyer(base.db(), 13, {}, QDate(2024, 3, 1)), LogeraError);
    EXPECT_TRUE(factures().isEmpty());
}

// The command line runs the same generation and its refusals.
TEST(LogeraCliGenerateRent, GenereRefuseUnDoublonEtTous) {
    BaseTemporaire base(20, 2024);
    // Existing invoices are removed so that the first run for March is not refused as a repeat.
    Sql::executer(base.db(), QStringLiteral("DELETE FROM [Factures loyer]"));
    // Runs the program as a separate process on the same database file. Standard output and errors
    // are joined, so a message is found whichever stream carries it.
    const auto lancer = [&](const QStringList& arguments, QString* sortie) {
        QProcess cli;
        cli.start(QStringLiteral(LOGERA_CLI),
                  QStringList{QStringLiteral("generate-rent"), base.chemin()} + arguments);
        EXPECT_TRUE(cli.waitForFinished(60000));
        *sortie = QString::fromUtf8(cli.readAllStandardOutput()) +
                  QString::fromUtf8(cli.readAllStandardError());
        return cli.exitCode();
    };
    // The expected count comes from a separate query with the same rule: Attribut 0 and a stay
    // that overlaps March. The date literals are written month first.
    const int attendues =
        Sql::valeur(base.db(), QStringLiteral("Select count(*) from personnel where Attribut = 0 "
                                              "AND fin >=#03/01/2024# AND Début<=#03/31/2024#"))
            .toInt();
    // With nobody to invoice, the comparisons below would pass without proving anything.
    ASSERT_GT(attendues, 0);
    QString sortie;
    ASSERT_EQ(
        lancer({QStringLiteral("--period"), QStringLiteral("3"), QStringLiteral("--ligne-libre"),
                QStringLiteral("Remise"), QStringLiteral("12.5")},
               &sortie),
        0)
        << sortie.toStdString();
    EXPECT_EQ(sortie, QStringLiteral("%1 factures ont été générées.\n").arg(attendues));
    // The free line applies to the whole run, so as many March invoices must carry 12.5 as were
    // generated.
    EXPECT_EQ(Sql::valeur(base.db(), QStringLiteral("SELECT Count(*) FROM [Factures loyer] WHERE "
                                                    "Mois = 3 AND [Montant libre] = 12.5"))
                  .toInt(),
              attendues);

    // Taken after the successful run and compared at the end, to show that the two refused runs
    // leave the database file as it was.
    const QByteArray avant = empreinte(base.chemin());
    EXPECT_NE(lancer({QStringLiteral("--period"), QStringLiteral("3")}, &sortie), 0);
    EXPECT_TRUE(sortie.contains(QStringLiteral("ont déjà été générées"))) << sortie.toStdString();
    EXPECT_NE(lancer({QStringLiteral("--period"), QStringLiteral("0")}, &sortie), 0);
    EXPECT_TRUE(sortie.contains(QStringLiteral("vous devez d'abord choisir une période")));
    EXPECT_EQ(empreinte(base.chemin()), avant);
}

} // namespace
