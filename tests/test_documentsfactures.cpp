// What leaves the office printed: invoices, receipts and statements read
// back from the documents the program makes, against the figures the base
// stores.
#include "common/session.h"
#include "demo/demodata.h"
#include "db/sql.h"
#include "db/transaction.h"
#include "fixture.h"
#include "invoicing/facturationteom.h"
#include "invoicing/nb2mot.h"
#include "reports/documentetat.h"
#include "reports/lignesetat.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

constexpr int Annee = 2025;

// "1 234,56 €" as a number of cents.
qint64 centimes(QString texte) {
    texte.remove(QRegularExpression(QStringLiteral("[\\s\u00a0\u202f€]")));
    texte.replace(u',', u'.');
    return std::llround(texte.toDouble() * 100);
}

qint64 centimes(double v) {
    return std::llround(v * 100);
}

// A demonstration year with its rent invoices and payments, the heating
// invoices and the TEOM, made once; the reports of each test read it.
class Documents : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Session::reinitialiser();
        Session::courante().appliquerLocale(QLocale(QLocale::French, QLocale::France),
                                            QStringLiteral("€"));
        s_base = std::make_unique<BaseTemporaire>(-1, Annee);
        DonneesDemo::creer(s_base->db(), {60, Annee, DonneesDemo::Options().graine},
                           QDate(Annee + 1, 1, 1));
    }
    static void TearDownTestSuite() {
        s_base.reset();
        Session::reinitialiser();
    }
    void SetUp() override {
        Session::courante().appliquerLocale(QLocale(QLocale::French, QLocale::France),
                                            QStringLiteral("€"));
    }

    static QString html(int numero, const QString& formule = {}) {
        return Etats::composer(db(), {numero, formule, {}, QDate(Annee, 12, 31)},
                               QStringLiteral(LOGERA_RAPPORTS))
            .html;
    }
    static const QSqlDatabase& db() { return s_base->db(); }
    static qint64 compter(const QString& sql) { return Sql::valeur(db(), sql).toLongLong(); }

    static std::unique_ptr<BaseTemporaire> s_base;
};

std::unique_ptr<BaseTemporaire> Documents::s_base;

// Every rent invoice prints the total it stores, in figures and in words,
// and the lines it prints add up to it.
TEST_F(Documents, FactureDeLoyerImprimeSonTotalEtSesLignesLeFont) {
    // One invoice per page, from its number to the next one.
    const QString document = html(6);
    const QStringList pages = document.split(QStringLiteral(">FACTURE DE LOYER<"));
    ASSERT_GT(pages.size(), 100);
    static const QRegularExpression numero(QStringLiteral("N° <b>([^<]+)</b>"));
    static const QRegularExpression ligne(
        QStringLiteral("<tr><td>[^<]*</td><td align=\"right\">([^<]+)</td></tr>"));
    static const QRegularExpression total(
        QStringLiteral("Total à payer</td><td align=\"right\">([^<]+)</td>"));
    static const QRegularExpression lettres(QStringLiteral("somme de : <b>([^<]+)</b>"));
    int vues = 0;
    for (qsizetype i = 1; i < pages.size(); ++i) {
        const QString& page = pages[i];
        const QString n = numero.match(page).captured(1);
        QSqlQuery q = Sql::executer(db(),
                                    QStringLiteral("SELECT Total, [Loyer lettre] FROM "
                                                   "[Factures loyer] WHERE [Numero "
                                                   "facture] = ?"),
                                    {n});
        ASSERT_TRUE(q.next()) << n.toStdString();
        const qint64 stocke = centimes(q.value(0).toDouble());
        const QString detail = page.left(page.indexOf(QStringLiteral("Total à payer")));
        qint64 somme = 0;
        for (auto it = ligne.globalMatch(detail); it.hasNext();)
            somme += centimes(it.next().captured(1));
        EXPECT_EQ(centimes(total.match(page).captured(1)), stocke) << n.toStdString();
        EXPECT_EQ(somme, stocke) << n.toStdString();
        EXPECT_EQ(lettres.match(page).captured(1), q.value(1).toString()) << n.toStdString();
        EXPECT_EQ(q.value(1).toString(),
                  Declarations::montantEnLettres(stocke / 100.0, QStringLiteral("€")));
        ++vues;
    }
    EXPECT_EQ(vues, compter(QStringLiteral("SELECT Count(*) FROM [Factures loyer]")));
}

// The total printed is the stored one even where an older invoice's lines,
// stored unrounded, would add up to another cent.
TEST_F(Documents, LeTotalImprimeEstCeluiDeLaFacture) {
    // The changes of this case stay within it.
    Transaction annulee(db());
    const QString numero = Sql::valeur(db(), QStringLiteral("SELECT Min([Numero facture]) FROM "
                                                            "[Factures loyer]"))
                               .toString();
    Sql::executer(db(),
                  QStringLiteral("UPDATE [Factures loyer] SET Loyer = 175.124, [Montant charge] = "
                                 "24.855, [Montant chauffage] = 0, [Montant libre] = 0, Total = "
                                 "199.98 WHERE [Numero facture] = ?"),
                  {numero});
    const QString page =
        html(6, QStringLiteral("{Etat_facture_loyer.Numero facture}='%1'").arg(numero));
    EXPECT_TRUE(page.contains(QStringLiteral("Total à payer</td><td align=\"right\">199,98")))
        << page.toStdString();
    // The spreadsheet of the report's rows gives the same stored total.
    const Etats::DonneesEtat d = Etats::lireDonnees(
        db(), {6, QStringLiteral("{Etat_facture_loyer.Numero facture}='%1'").arg(numero), {}, {}},
        QStringLiteral(LOGERA_RAPPORTS));
    ASSERT_EQ(d.lignes.lignes.size(), 1);
    EXPECT_DOUBLE_EQ(
        d.lignes.lignes[0][Etats::indiceColonne(d.lignes, QStringLiteral("Total"))].toDouble(),
        199.98);
}

// A receipt attests money received: a settled invoice its total, a
// part-paid one what was paid and what remains due, an unpaid one none.
TEST_F(Documents, QuittancesDeLArgentRecuSeulement) {
    const QString document = html(15);
    const qint64 reglees =
        compter(QStringLiteral("SELECT Count(*) FROM [Factures loyer] WHERE Regle <> 0"));
    const qint64 acomptes = compter(
        QStringLiteral("SELECT Count(*) FROM [Factures loyer] WHERE Regle = 0 AND Acompte > 0"));
    const qint64 impayees = compter(QStringLiteral(
        "SELECT Count(*) FROM [Factures loyer] WHERE Regle = 0 AND (Acompte = 0 OR Acompte Is "
        "Null)"));
    ASSERT_GT(reglees, 0);
    ASSERT_GT(acomptes, 0);
    ASSERT_GT(impayees, 0);
    EXPECT_EQ(document.count(QStringLiteral(">QUITTANCE DE LOYER<")), reglees);
    EXPECT_EQ(document.count(QStringLiteral(">REÇU D'ACOMPTE<")), acomptes);
    EXPECT_EQ(document.count(QStringLiteral("Total acquitté")), reglees);

    // Each part payment: the amount received, and what remains due.
    QSqlQuery q = Sql::executer(db(), QStringLiteral("SELECT [Numero facture], Acompte, Solde FROM "
                                                     "[Factures loyer] WHERE Regle = 0 AND "
                                                     "Acompte > 0"));
    const Session& s = Session::courante();
    while (q.next()) {
        const QString page = html(15, QStringLiteral("{Etat_quittance_loyer.Numero facture}='%1'")
                                          .arg(q.value(0).toString()));
        EXPECT_TRUE(page.contains(
            QStringLiteral("la somme de <b>%1</b>").arg(s.formatMonnaie(q.value(1).toDouble()))))
            << page.toStdString();
        EXPECT_TRUE(page.contains(
            QStringLiteral("%1 restent dus").arg(s.formatMonnaie(q.value(2).toDouble()))));
    }

    // A selection of unpaid invoices only: a message, no receipt.
    const QString numero = Sql::valeur(db(), QStringLiteral("SELECT Min([Numero facture]) FROM "
                                                            "[Factures loyer] WHERE Regle = 0 AND "
                                                            "(Acompte = 0 OR Acompte Is Null)"))
                               .toString();
    const QString rien =
        html(15, QStringLiteral("{Etat_quittance_loyer.Numero facture}='%1'").arg(numero));
    EXPECT_FALSE(rien.contains(QStringLiteral("Reçu de")));
    EXPECT_TRUE(rien.contains(QStringLiteral("Aucun règlement n'est enregistré")));
}

// The statement of the sums due for charges gives, for every person, what
// the last rent invoice of his occupancy regularises: its services, its
// provisions and their difference; an establishment's totals are the sums
// of its lines to the cent.
TEST_F(Documents, SommesDuesAuTitreDesChargesCommeLaRegularisation) {
    const Etats::DonneesEtat d = Etats::lireDonnees(
        db(), {18, QStringLiteral("{Decompte_des_prestations_servies.Attribut}<=0"), {}, {}},
        QStringLiteral(LOGERA_RAPPORTS));
    const auto colonne = [&](const char* nom) {
        const qsizetype i = Etats::indiceColonne(d.lignes, QString::fromUtf8(nom));
        EXPECT_GE(i, 0) << nom;
        return i;
    };
    const qsizetype code = colonne("Code personnel");
    const qsizetype regularisation = colonne("Regularisation charges");
    const qsizetype prestations = colonne("Prestations consommees");
    const qsizetype avances = colonne("Avances facturees");
    int comparees = 0;
    for (const QVariantList& l : d.lignes.lignes) {
        EXPECT_EQ(centimes(l[prestations].toDouble()) - centimes(l[avances].toDouble()),
                  centimes(l[regularisation].toDouble()));
        QSqlQuery q = Sql::executer(
            db(),
            QStringLiteral("SELECT [Montant charge], [Libelle charge] FROM [Factures loyer] "
                           "WHERE [Numero personnel] = ? AND [Libelle charge] Like "
                           "'Régularisation des charges%'"),
            {l[code]});
        if (!q.next())
            continue;
        EXPECT_EQ(centimes(q.value(0).toDouble()), centimes(l[regularisation].toDouble()))
            << q.value(1).toString().toStdString();
        ++comparees;
    }
    EXPECT_GT(comparees, 3);

    // The printed establishment totals are the sums of the printed lines.
    const QString document =
        html(18, QStringLiteral("{Decompte_des_prestations_servies.Attribut}<=0"));
    static const QRegularExpression ligneMontants(
        QStringLiteral("<td align=\"right\"><b>([^<]+)</b></td>\\s*</tr>"));
    static const QRegularExpression totalEtablissement(
        QStringLiteral("Total de l'établissement</td>\\s*<td align=\"right\">[^<]+</td>\\s*<td "
                       "align=\"right\">[^<]+</td>\\s*<td align=\"right\">([^<]+)</td>"));
    for (const QString& section : document.split(QStringLiteral("page-break-before"))) {
        const QRegularExpressionMatch t = totalEtablissement.match(section);
        if (!t.hasMatch())
            continue;
        qint64 somme = 0;
        for (auto it = ligneMontants.globalMatch(section); it.hasNext();)
            somme += centimes(it.next().captured(1));
        EXPECT_EQ(somme, centimes(t.captured(1)));
    }
}

// Two occupants who share a name are two persons; invoice numbers follow
// the period, then the rank, as numbers.
TEST_F(Documents, HomonymesDistinctsEtNumerosDansLOrdre) {
    // The changes of this case stay within it.
    Transaction annulee(db());
    Sql::executer(db(), QStringLiteral("UPDATE Personnel SET Nom = 'MARTIN', Prénom = 'Paul' "
                                       "WHERE [Code personnel] IN (SELECT [Numero personnel] FROM "
                                       "[Factures loyer] WHERE Regle = 0 GROUP BY [Numero "
                                       "personnel] LIMIT 2)"));
    const QString document = html(14);
    EXPECT_EQ(document.count(QStringLiteral("Total de M. MARTIN Paul")) +
                  document.count(QStringLiteral("Total de Mme MARTIN Paul")),
              2);

    const QStringList numeros = {QStringLiteral("1-29"), QStringLiteral("10-12"),
                                 QStringLiteral("2-50"), QStringLiteral("2-9")};
    QStringList tries = numeros;
    std::sort(tries.begin(), tries.end(),
              [](const QString& a, const QString& b) { return Etats::comparerTextes(a, b) < 0; });
    EXPECT_EQ(tries, (QStringList{QStringLiteral("1-29"), QStringLiteral("2-9"),
                                  QStringLiteral("2-50"), QStringLiteral("10-12")}));
    const struct {
        const char* a;
        const char* b;
        int ordre;
    } cas[] = {{"A007", "A10", -1},    {"007", "7", 0},     {"Élodie", "eric", -1},
               {"3-1", "3-1 bis", -1}, {"12-1", "12-1", 0}, {"", "1", -1}};
    for (const auto& c : cas)
        EXPECT_EQ(Etats::comparerTextes(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.ordre)
            << c.a << " " << c.b;

    // Report 13 prints each establishment's invoices by period, then rank.
    static const QRegularExpression numero(QStringLiteral("<tr>\\s*<td>(\\d+-\\d+)</td>"));
    QStringList lus;
    const QString recapitulatif = html(13);
    const QString premier =
        recapitulatif.left(recapitulatif.indexOf(QStringLiteral("Total de l'établissement")));
    for (auto it = numero.globalMatch(premier); it.hasNext();)
        lus << it.next().captured(1);
    ASSERT_GT(lus.size(), 20);
    QStringList attendus = lus;
    std::stable_sort(attendus.begin(), attendus.end(), [](const QString& a, const QString& b) {
        return Etats::comparerTextes(a, b) < 0;
    });
    EXPECT_EQ(lus, attendus);
}

// The declaration of benefits in kind signs after its totals.
TEST_F(Documents, SignatureApresLeTotalGeneral) {
    const QString document = html(4);
    const qsizetype total = document.lastIndexOf(QStringLiteral("Total général"));
    ASSERT_GE(total, 0);
    EXPECT_GT(document.lastIndexOf(QStringLiteral("Certifié exact")), total);
}

// Heating and TEOM invoices print the occupant's address, the same
// letterhead as the rent invoice, rates as they are stored, and the TEOM
// summary its total in figures.
TEST_F(Documents, ChauffageEtTeomCommeLaFactureDeLoyer) {
    // The changes of this case stay within it.
    Transaction annulee(db());
    Sql::executer(db(), QStringLiteral("UPDATE Personnel SET Adresse_appartement = '12 allée des "
                                       "Tilleuls', Adresse_appartement_cp = '69003', "
                                       "Adresse_appartement_ville = 'Lyon'"));
    const QString chauffage = html(5);
    ASSERT_TRUE(chauffage.contains(QStringLiteral("FACTURE DE CHAUFFAGE")));
    EXPECT_EQ(chauffage.count(QStringLiteral("12 allée des Tilleuls")),
              chauffage.count(QStringLiteral("FACTURE DE CHAUFFAGE")));

    Sql::executer(db(), QStringLiteral("UPDATE [Factures TEOM] SET [Taux TEOM] = 0.0952"));
    const QString teom = html(8);
    const QString rue = Sql::valeur(db(), QStringLiteral("SELECT Adresse FROM Etablissement WHERE "
                                                         "Adresse <> '' ORDER BY 1"))
                            .toString();
    ASSERT_FALSE(rue.isEmpty());
    EXPECT_TRUE(teom.contains(rue)) << rue.toStdString();
    EXPECT_TRUE(teom.contains(QStringLiteral("12 allée des Tilleuls")));
    EXPECT_TRUE(teom.contains(QStringLiteral("(0,0952)")));
    EXPECT_FALSE(teom.contains(QStringLiteral("0,095)")));
    EXPECT_EQ(teom.count(QStringLiteral("Total à rembourser")),
              compter(QStringLiteral("SELECT Count(*) FROM [Factures TEOM]")));

    const QString recapitulatif = html(7);
    const Session& s = Session::courante();
    for (const Declarations::TotalTeomEtablissement& t : Declarations::recapitulatifTeom(db())) {
        const double total =
            std::round(t.montantLibre * 100) / 100 + std::round(t.montantTeom * 100) / 100;
        EXPECT_TRUE(recapitulatif.contains(
            QStringLiteral("<b>%1</b> (%2)").arg(s.formatMonnaie(total), t.lettres)))
            << t.lettres.toStdString();
    }
}

} // namespace
