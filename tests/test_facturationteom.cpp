/*
 * Checks the TEOM invoices from the calculation to the printed summary, calling the invoicing
 * functions directly rather than through a window. The fixture sets the year and the two rates in
 * a temporary database; a test adds its persons, generates for all or for one, then reads the
 * table back in the order of writing. Most expected figures come from one case: a gross rental
 * value of 3000 gives 162. A last test, outside the fixture, runs the command line program on a
 * database file and compares its output and the file itself.
 */
#include "common/session.h"
#include "db/sql.h"
#include "fixture.h"
#include "invoicing/facturationteom.h"
#include "invoicing/runfactures.h"
#include "messagesenregistres.h"
#include "reports/documentetat.h"

#include <QProcess>
#include <QSqlQuery>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace Declarations;

// One column of the TEOM invoices, in the order they were written, joined
// by `separateur`.
QString colonneDesFactures(const QSqlDatabase& db, const QString& colonne,
                           const QString& separateur) {
    QStringList valeurs;
    // The column name is placed in the text because SQL cannot bind an identifier. Sorting by
    // rowid gives the order of insertion, as these tests delete nothing between the invoices they
    // compare.
    QSqlQuery q = Sql::executer(
        db, QStringLiteral("SELECT [%1] FROM [Factures TEOM] ORDER BY rowid").arg(colonne));
    while (Sql::suivant(q))
        valeurs << q.value(0).toString();
    return valeurs.join(separateur);
}
using Facturation::Proprietes_facture;

// Options with one free line, its label fixed. With `pour` at 0 the line goes to everyone
// invoiced; with a person's code it goes to that person alone.
Proprietes_facture ligneLibre(double montant, qint32 pour = 0) {
    Proprietes_facture p;
    p.Ligne_libre_demandee = true;
    p.Libelle_ligne_saisi = QStringLiteral("Frais de dossier");
    p.Montant_ligne_saisi = montant;
    p.Code_personne_ligne = pour;
    return p;
}

// Working year 2024, TEOM rate 0.1 and collection fees 0.08, two
// establishments; persons added by each case.
class FacturationTeom : public ::testing::Test {
protected:
    // The session is cleared before the year is set, and both precede the calls of the tests,
    // which work on the current year. Persons are not created here, so the expected counts depend
    // on the test alone.
    void SetUp() override {
        Session::reinitialiser();
        Session& s = Session::courante();
        s.appliquerLocale(QLocale(QLocale::French, QLocale::France), QStringLiteral("€"));
        s.annee_en_cours = 2024;
        executer("UPDATE Constantes SET [Taxe TEOM] = 0.1, [Taxe frais de role] = 0.08");
        executer("INSERT INTO Etablissement ([Code établissement], Numéro, Libelle, Ville) "
                 "VALUES (1, '0690001A', 'Lycée Ampère', 'Lyon'), (2, '0380002B', 'Collège "
                 "Stendhal', 'Grenoble')");
    }
    void executer(const char* sql, const QVariantList& valeurs = {}) {
        Sql::executer(base.db(), QString::fromUtf8(sql), valeurs);
    }
    // A QVariant lets the rental value be NULL, which a number could not express. Status 0 is a
    // paying occupant. The code returned is the greatest in the table, which is the new person's
    // as long as codes grow with each insertion.
    qint32 personne(const char* nom, const QVariant& vlb, bool soumis = true,
                    const QVariant& attribut = 0, int etablissement = 1) {
        executer("INSERT INTO Personnel (Civilité, Nom, Prénom, Etablissement, Attribut, "
                 "[Valeur locative brut], soumis_teom) VALUES ('M.', ?, 'Jean', ?, ?, ?, ?)",
                 {QString::fromUtf8(nom), etablissement, attribut, vlb, soumis});
        return Sql::valeur(base.db(), QStringLiteral("SELECT Max([Code personnel]) FROM Personnel"))
            .toInt();
    }
    // "number person TEOM free-amount words" of each invoice, in the order
    // they were stored.
    QStringList factures() {
        // One line sums up an invoice, so a single comparison covers the numbers, persons,
        // amounts, words and their order; "1 5 162 0 cent soixante-deux Euros" would be invoice 1
        // of person 5. The date is not part of it.
        QStringList l;
        QSqlQuery q = Sql::executer(base.db(), QStringLiteral("SELECT [Numero facture], [Numero "
                                                              "personnel], [Montant TEOM], "
                                                              "[Montant libre], [Montant TEOM "
                                                              "lettre] FROM [Factures TEOM] "
                                                              "ORDER BY rowid"));
        while (q.next())
            l << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString(), q.value(4).toString());
        return l;
    }

    BaseTemporaire base;
    MessagesEnregistres messages;
};

// The amount is half the gross rental value times the rate, plus the fees
// on it; the words are of the amount with the free line.
TEST_F(FacturationTeom, MontantEtLettres) {
    // `libre` is the free amount expected in the table, not the one asked for: 0.005 is less than
    // a cent, is stored as 0 and leaves the words unchanged.
    const struct {
        const char* cas;
        Proprietes_facture options;
        double libre;
        const char* lettres;
    } cas[] = {
        {"sans ligne libre", {}, 0, "cent soixante-deux Euros"},
        {"ligne libre de 10 pour tous", ligneLibre(10), 10, "cent soixante-douze Euros"},
        // Each line to the cent, as printed.
        {"ligne libre de 0,005", ligneLibre(0.005), 0, "cent soixante-deux Euros"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        // Invoices and persons both go, so that each case starts again at number 1 with a single
        // person.
        executer("DELETE FROM [Factures TEOM]");
        executer("DELETE FROM Personnel");
        const qint32 code = personne("ANDRE", 3000);
        ASSERT_EQ(genererFacturesTeom(base.db(), c.options, QDate(2024, 10, 1)), 1);
        QSqlQuery q = Sql::executer(base.db(), QStringLiteral("SELECT * FROM [Factures TEOM]"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(QStringLiteral("Numero facture")).toString(), QStringLiteral("1"));
        EXPECT_EQ(q.value(QStringLiteral("Numero personnel")).toInt(), code);
        EXPECT_DOUBLE_EQ(q.value(QStringLiteral("VLB")).toDouble(), 3000);
        EXPECT_DOUBLE_EQ(q.value(QStringLiteral("Taux TEOM")).toDouble(), 0.1);
        EXPECT_DOUBLE_EQ(q.value(QStringLiteral("Taux frais de role")).toDouble(), 0.08);
        // Half of 3000 is 1500; at 0.1 that makes 150, and the fees of 0.08 on it bring 162. The
        // free line stays out of this column: only the words add it, 162 + 10 = 172.
        EXPECT_NEAR(q.value(QStringLiteral("Montant TEOM")).toDouble(), 162, 1e-9);
        EXPECT_DOUBLE_EQ(q.value(QStringLiteral("Montant libre")).toDouble(), c.libre);
        EXPECT_EQ(q.value(QStringLiteral("Montant TEOM lettre")).toString(),
                  QString::fromUtf8(c.lettres));
    }
}

// The amount is stored to the cent, as printed and as its words say.
TEST_F(FacturationTeom, MontantAuCentime) {
    // The function itself does not round. For 1234.5 it gives 617.25 x 0.0731 x 1.08 = 48.730653,
    // and the cent appears only when the invoice is stored.
    EXPECT_NEAR(montantTeom(3000, 0.1, 0.08), 162, 1e-12);
    EXPECT_NEAR(montantTeom(1234.5, 0.0731, 0.08), 0.0731 * 617.25 * 1.08, 1e-12);
    personne("ANDRE", 1234.5);
    // Replaces the rate of 0.1 set by the fixture; it must be written before the generation, which
    // reads it from the database.
    executer("UPDATE Constantes SET [Taxe TEOM] = 0.0731");
    genererFacturesTeom(base.db(), {}, QDate(2024, 10, 1));
    // 48.730653 must have become 48.73 in the table.
    EXPECT_NEAR(Sql::valeur(base.db(), QStringLiteral("SELECT [Montant TEOM] FROM [Factures TEOM]"))
                    .toDouble(),
                std::round(0.0731 * 617.25 * 1.08 * 100) / 100, 1e-9);
}

TEST_F(FacturationTeom, LigneLibrePourUneSeulePersonne) {
    const qint32 andre = personne("ANDRE", 3000);
    const qint32 bernard = personne("BERNARD", 3000);
    // The line is addressed to the second person only. Both keep 162 as tax; the free amount of 10
    // and the words for 172 are his alone.
    genererFacturesTeom(base.db(), ligneLibre(10, bernard), QDate(2024, 10, 1));
    EXPECT_EQ(factures(),
              (QStringList{QStringLiteral("1 %1 162 0 cent soixante-deux Euros").arg(andre),
                           QStringLiteral("2 %1 162 10 cent soixante-douze Euros").arg(bernard)}));
    // The other invoice must not carry the label of a line it does not have.
    EXPECT_EQ(Sql::valeur(base.db(),
                          QStringLiteral("SELECT [libelle libre] FROM [Factures TEOM] "
                                         "WHERE [Numero personnel] = ?"),
                          {andre}),
              QVariant(QString()));
}

// Only the paying occupants subject to the tax are invoiced, and the count
// that decides whether there is anything to generate is the same.
TEST_F(FacturationTeom, SeulsLesOccupantsPayantsSoumisSontFactures) {
    const qint32 soumis = personne("SOUMIS", 3000);
    // Each of the next three differs from the first by one point: not subject to the tax, a status
    // other than 0, and a tax box that was never filled in.
    personne("NON_SOUMIS", 3000, false);
    personne("LOGE_PAR_NECESSITE", 3000, true, 1200);
    // soumis_teom is left out of the insertion on purpose: a person for whom nothing was entered
    // is not taxed.
    executer("INSERT INTO Personnel (Nom, Attribut, [Valeur locative brut]) VALUES ('SANS_CASE', "
             "0, 3000)");
    EXPECT_EQ(personnesSoumises(base.db()), 1);
    EXPECT_EQ(genererFacturesTeom(base.db(), {}, QDate(2024, 10, 1)), 1);
    EXPECT_EQ(factures(),
              QStringList{QStringLiteral("1 %1 162 0 cent soixante-deux Euros").arg(soumis)});
}

TEST_F(FacturationTeom, PersonneNeSoumiseAAucuneFactureAGenerer) {
    personne("NON_SOUMIS", 3000, false);
    EXPECT_EQ(personnesSoumises(base.db()), 0);
    // An empty selection is not an error for this function: it returns 0 and throws nothing.
    EXPECT_EQ(genererFacturesTeom(base.db(), {}, QDate(2024, 10, 1)), 0);
    EXPECT_TRUE(factures().isEmpty());
}

// A person without a gross rental value stops the run: he is named and no
// invoice of the run stays, not even those made before him.
TEST_F(FacturationTeom, PersonneEnEchecNeLaisseAucuneFacture) {
    // The failing person stands between two valid ones, so an invoice has already been made when
    // the run stops, and its absence afterwards shows that the run is undone as a whole.
    personne("ANDRE", 3000);
    const qint32 bernard = personne("BERNARD", QVariant());
    personne("CLAUDE", 3000);
    try {
        genererFacturesTeom(base.db(), {}, QDate(2024, 10, 1));
        // Reached only if nothing was thrown; any exception of an unrelated type escapes the catch
        // and fails the test as well.
        FAIL() << "la génération aurait dû échouer";
    } catch (const Facturation::FactureImpossible& e) {
        // The code is given beside the name because two persons may share a name.
        EXPECT_EQ(e.personne, QStringLiteral("BERNARD Jean (code %1)").arg(bernard));
        // The description must also name the column that is empty, so that the user knows what to
        // fill in.
        EXPECT_TRUE(e.description().contains(QStringLiteral("Valeur locative brut")))
            << e.description().toStdString();
    }
    EXPECT_TRUE(factures().isEmpty());
}

TEST_F(FacturationTeom, NumerotationManuelleDonneDesNumerosDistincts) {
    personne("ANDRE", 3000);
    personne("BERNARD", 3000);
    personne("CLAUDE", 3000);
    Proprietes_facture p;
    p.Numerotation_automatique = false;
    // The digits at the end are counted up, the prefix and the width being kept: 098, 099, then
    // 100.
    p.Numero_manuel = QStringLiteral("T-098");
    genererFacturesTeom(base.db(), p, QDate(2024, 10, 1));
    EXPECT_EQ(colonneDesFactures(base.db(), QStringLiteral("Numero facture"), QStringLiteral(" ")),
              QStringLiteral("T-098 T-099 T-100"));
}

// The refund is generated once a year: a year that has TEOM invoices,
// even a single individual one, is refused and keeps them as they are.
TEST_F(FacturationTeom, AnneeDejaFactureeRefusee) {
    const qint32 andre = personne("ANDRE", 3000);
    personne("BERNARD", 3000);
    // One individual invoice is enough for the year to count as invoiced, although the second
    // person has none.
    creerFactureTeomIndividuelle(base.db(), andre, {}, QDate(2024, 9, 1));
    EXPECT_TRUE(teomFacturee(base.db()));
    EXPECT_THROW(genererFacturesTeom(base.db(), {}, QDate(2024, 10, 1)), LogeraError);
    EXPECT_EQ(factures().size(), 1);
}

// An individual invoice needs neither the tax nor a paying occupancy; its
// automatic number follows the greatest whole number; its free line is
// the person's whenever it is asked.
TEST_F(FacturationTeom, FactureIndividuelle) {
    // Neither subject to the tax nor of status 0: the general generation would leave this person
    // out.
    const qint32 loge = personne("LOGE", 3000, false, 1200);
    // Gives the numbering something to sort out: 7 is a whole number and T-40 is not, so the next
    // automatic number is 8.
    executer("INSERT INTO [Factures TEOM] ([Numero facture], [Numero personnel]) VALUES ('7', ?), "
             "('T-40', ?)",
             {loge, loge});
    Proprietes_facture p = ligneLibre(10);
    p.Code_personne_ligne = loge;
    creerFactureTeomIndividuelle(base.db(), loge, p, QDate(2024, 10, 1));
    EXPECT_EQ(factures().last(), QStringLiteral("8 %1 162 10 cent soixante-douze Euros").arg(loge));

    // No person has this code.
    EXPECT_THROW(creerFactureTeomIndividuelle(base.db(), 999, {}, QDate(2024, 10, 1)), LogeraError);
    const qint32 sansValeur = personne("SANS_VALEUR", QVariant());
    EXPECT_THROW(creerFactureTeomIndividuelle(base.db(), sansValeur, {}, QDate(2024, 10, 1)),
                 LogeraError);
    // The two rows inserted by hand and the one valid invoice: the refused calls have stored
    // nothing.
    EXPECT_EQ(factures().size(), 3);
}

// Deleting a person's invoices takes all of his, individual ones included,
// and nobody else's.
TEST_F(FacturationTeom, SuppressionDeToutesLesFacturesDeLaPersonne) {
    const qint32 andre = personne("ANDRE", 3000);
    const qint32 bernard = personne("BERNARD", 3000);
    genererFacturesTeom(base.db(), {}, QDate(2024, 10, 1));
    // The generation gave numbers 1 and 2; this adds a second invoice to the first person, so his
    // deletion must take rows from both origins.
    creerFactureTeomIndividuelle(base.db(), andre, {}, QDate(2024, 10, 2));
    EXPECT_EQ(nombreFacturesTeom(base.db(), andre), 2);
    EXPECT_EQ(supprimerFacturesTeom(base.db(), andre), 2);
    EXPECT_EQ(factures(),
              QStringList{QStringLiteral("2 %1 162 0 cent soixante-deux Euros").arg(bernard)});
    // With nothing left to delete, the call is an error rather than a count of 0.
    EXPECT_THROW(supprimerFacturesTeom(base.db(), andre), LogeraError);
}

// Two invoices with the same number: each key gives its own.
TEST_F(FacturationTeom, DetailParLaCleDeLaFacture) {
    const qint32 andre = personne("ANDRE", 3000);
    const qint32 bernard = personne("BERNARD", 2000);
    // The second and third invoices share the number 5 but belong to different persons. Looking up
    // by number could return either; the returned key designates one row.
    Proprietes_facture p = ligneLibre(10);
    p.Numerotation_automatique = false;
    p.Numero_manuel = QStringLiteral("5");
    p.Code_personne_ligne = bernard;
    creerFactureTeomIndividuelle(base.db(), andre, {}, QDate(2024, 10, 1));
    creerFactureTeomIndividuelle(base.db(), andre, p, QDate(2024, 10, 1));
    const qint64 cle = creerFactureTeomIndividuelle(base.db(), bernard, p, QDate(2024, 10, 2));
    const DetailFactureTeom d = lireDetailFactureTeom(base.db(), cle);
    EXPECT_EQ(d.factureA, QStringLiteral("Facturé à M. Jean BERNARD"));
    EXPECT_EQ(d.numero, QStringLiteral("5"));
    EXPECT_EQ(d.dateFacture, QDate(2024, 10, 2));
    // 2000 / 2 x 0.1 x 1.08 = 108; with the free line of 10 the total to pay is 118.
    EXPECT_NEAR(d.montantTeom, 108, 1e-9);
    EXPECT_DOUBLE_EQ(d.montantLibre, 10);
    EXPECT_EQ(d.libelleLibre, QStringLiteral("Frais de dossier"));
    EXPECT_NEAR(d.aPayer, 118, 1e-9);
    // The last invoice stored has the highest key, so the one after it does not exist.
    EXPECT_THROW(lireDetailFactureTeom(base.db(), cle + 1), LogeraError);
}

// The summary's total per establishment, in words, and the report that
// prints it: each establishment with its own, even one that shares its
// number with another; none for an establishment without invoices.
TEST_F(FacturationTeom, RecapitulatifEnLettresParEtablissement) {
    // Establishment 3 has the same number as 1, which would merge their totals if they were
    // grouped by number. Establishment 4 houses nobody.
    executer("INSERT INTO Etablissement ([Code établissement], Numéro, Libelle, Ville) VALUES (3, "
             "'0690001A', 'Annexe Ampère', 'Lyon'), (4, '0010004D', 'Lycée sans logement', "
             "'Bourg')");
    personne("ANDRE", 3000, true, 0, 1);
    const qint32 bernard = personne("BERNARD", 1000, true, 0, 1);
    personne("CLAUDE", 2000, true, 0, 2);
    personne("DENIS", 3000, true, 0, 3);
    genererFacturesTeom(base.db(), ligneLibre(10.5, bernard), QDate(2024, 10, 1));

    QStringList totaux;
    for (const TotalTeomEtablissement& t : recapitulatifTeom(base.db()))
        totaux << QStringLiteral("%1 %2").arg(t.codeEtablissement).arg(t.lettres);
    // Establishment 1 adds 162, 54 for a value of 1000, and the free line of 10.50: 226.50. The
    // order is that of the numbers, 0380002B before 0690001A, not of the codes. Establishment 4
    // has no total at all.
    EXPECT_EQ(totaux, (QStringList{
                          QStringLiteral("2 cent huit Euros"),
                          QStringLiteral("1 deux cent vingt-six Euros et cinquante Centimes"),
                          QStringLiteral("3 cent soixante-deux Euros"),
                      }));

    const QString html =
        Etats::composer(base.db(), {7, {}, {}, QDate(2024, 10, 1)}, QStringLiteral(LOGERA_RAPPORTS))
            .html;
    // The last text is what the report prints for the establishment without invoices, which it
    // still mentions.
    for (const char* attendu :
         {"deux cent vingt-six Euros et cinquante Centimes", "cent huit Euros",
          "cent soixante-deux Euros",
          "Aucun remboursement de la taxe d'enlèvement des ordures ménagères"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(attendu))) << attendu;
}

// The command line runs the same generation, with the same options, and
// refuses a second one.
TEST(LogeraCliGenerateTeom, GenereAvecLigneLibrePuisRefuseUneSecondeFois) {
    // The program runs as a separate process and opens the file by its path, so the session of
    // this process has no effect on it; the currency symbol is passed as an argument.
    BaseTemporaire base;
    Sql::executer(base.db(),
                  QStringLiteral("UPDATE Constantes SET [Taxe TEOM] = 0.1, [Taxe frais de role] "
                                 "= 0.08"));
    // Here the tax box is stored as -1 and not as 1: both must be taken as ticked.
    for (const char* nom : {"ANDRE", "BERNARD"})
        Sql::executer(base.db(),
                      QStringLiteral("INSERT INTO Personnel (Nom, Attribut, [Valeur locative "
                                     "brut], soumis_teom) VALUES (?, 0, 3000, -1)"),
                      {QString::fromUtf8(nom)});
    const QString bernard =
        Sql::valeur(base.db(),
                    QStringLiteral("SELECT [Code personnel] FROM Personnel WHERE Nom = 'BERNARD'"))
            .toString();
    // Runs the program to its end and returns its exit code. Standard output and error are joined,
    // the former first, so a test can look for a message without knowing where it was written.
    const auto lancer = [&](const QStringList& arguments, QString* sortie) {
        QProcess cli;
        cli.start(QStringLiteral(LOGERA_CLI),
                  QStringList{QStringLiteral("generate-teom"), base.chemin()} + arguments);
        // Waits at most a minute, so that a program that hangs fails the test instead of blocking
        // it.
        EXPECT_TRUE(cli.waitForFinished(60000));
        *sortie = QString::fromUtf8(cli.readAllStandardOutput()) +
                  QString::fromUtf8(cli.readAllStandardError());
        return cli.exitCode();
    };
    QString sortie;
    ASSERT_EQ(lancer({QStringLiteral("--symbole"), QStringLiteral("€"),
                      QStringLiteral("--ligne-libre"), QStringLiteral("Frais"),
                      QStringLiteral("10"), QStringLiteral("--personne"), bernard},
                     &sortie),
              0)
        << sortie.toStdString();
    EXPECT_EQ(sortie, QStringLiteral("2 factures ont été générées.\n"));
    // The free line was asked for one person only, so just the second invoice reads 172.
    EXPECT_EQ(
        colonneDesFactures(base.db(), QStringLiteral("Montant TEOM lettre"), QStringLiteral(" / ")),
        QStringLiteral("cent soixante-deux Euros / cent soixante-douze Euros"));

    // Taken after the first run: the refused one must leave the file exactly as it is, not merely
    // with the same number of invoices.
    const QByteArray avant = empreinte(base.chemin());
    EXPECT_NE(lancer({}, &sortie), 0);
    EXPECT_TRUE(sortie.contains(QStringLiteral("déjà été générées"))) << sortie.toStdString();
    EXPECT_EQ(empreinte(base.chemin()), avant);
}

} // namespace
