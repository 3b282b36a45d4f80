#include "common/session.h"
#include "common/ui/saisiedate.h"
#include "db/sql.h"
#include "factureloyer.h"
#include "fixture.h"
#include "invoicing/impayes.h"
#include "invoicing/ui/relancesimpayes.h"
#include "messagesenregistres.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QDate Au(2024, 6, 15);
constexpr int Total = Impayes::Modele::ColonneTotal;
constexpr int Date = Impayes::Modele::ColonneDate;

// Three persons (codes 1 to 3) and no invoice; French formats. The window
// opens, on the day `Au`, once a test has written its invoices.
class FenetreRelances : public ::testing::Test {
protected:
    void SetUp() override {
        Session::reinitialiser();
        Session::courante().appliquerLocale(QLocale(QLocale::French, QLocale::France),
                                            QStringLiteral("€"));
        executer("DELETE FROM [Factures loyer]");
        // Names in an order of their own: neither the codes' nor the totals'.
        executer("UPDATE Personnel SET Nom = 'Zola', Prénom = 'Émile' WHERE [Code personnel] = 1");
        executer("UPDATE Personnel SET Nom = 'Aubé', Prénom = 'Zoé' WHERE [Code personnel] = 2");
        executer("UPDATE Personnel SET Nom = 'Martin', Prénom = 'Luc' WHERE [Code personnel] = 3");
        mdi.resize(1100, 700);
        mdi.show();
        QApplication::setActiveWindow(&mdi);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mdi));
    }
    void TearDown() override { Session::reinitialiser(); }

    void executer(const char* sql, const QVariantList& valeurs = {}) {
        Sql::executer(base.db(), QString::fromUtf8(sql), valeurs);
    }
    void facture(qint64 personne, const QDate& date, const QDate& echeance, double total,
                 double solde, bool regle = false) {
        factureLoyer(base.db(), personne, date, echeance, total, solde, regle);
    }
    void ouvrir() {
        cadre = mdi.addSubWindow(fenetre = new Relances_impayes(base.db()));
        cadre->show();
        mdi.setActiveSubWindow(cadre);
        dateSituation()->setDate(Au);
    }

    SaisieDate* dateSituation() {
        return fenetre->findChild<SaisieDate*>(QStringLiteral("Date_situation"));
    }
    QTableView* grille() {
        return fenetre->findChild<QTableView*>(QStringLiteral("Grille_relances"));
    }
    QString resume() { return fenetre->findChild<QLabel*>(QStringLiteral("Resume"))->text(); }
    QBarSet* barres() {
        QChart* c = fenetre->findChild<QChartView*>(QStringLiteral("Graphique_relances"))->chart();
        return static_cast<QBarSeries*>(c->series().value(0))->barSets().value(0);
    }
    int lignes() { return grille()->model()->rowCount(); }
    QString affiche(int ligne, int colonne) {
        const QAbstractItemModel* m = grille()->model();
        return m->data(m->index(ligne, colonne)).toString();
    }
    // A cell as shown, its thin and non-breaking spaces as plain ones.
    std::string texte(int ligne, int colonne) {
        return affiche(ligne, colonne)
            .replace(QChar(0x202F), u' ')
            .replace(QChar(0xA0), u' ')
            .toStdString();
    }
    // The names down the grid: "Aubé|Martin".
    std::string noms() {
        QStringList n;
        for (int r = 0; r < lignes(); ++r)
            n << affiche(r, 1);
        return n.join(u'|').toStdString();
    }
    void cliquerEntete(int colonne) {
        QHeaderView* h = grille()->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(colonne) + h->sectionSize(colonne) / 2,
                                 h->height() / 2));
    }

    BaseTemporaire base{3, 2024};
    MessagesEnregistres messages;
    QMdiArea mdi;
    Relances_impayes* fenetre = nullptr;
    QMdiSubWindow* cadre = nullptr;
};

// Settled invoices are left out, a part-paid one counts for what is left,
// each amount sits in its lateness column; the summary and the chart's bars
// add the lines up.
TEST_F(FenetreRelances, LignesMontantsResumeEtGraphique) {
    facture(1, QDate(2024, 1, 1), QDate(2024, 1, 31), 100, 0, true); // settled
    facture(1, QDate(2024, 5, 16), Au, 100, 40);                     // part-paid, due today
    facture(1, QDate(2024, 5, 17), Au.addDays(1), 100, 100);         // not yet due
    facture(2, QDate(2024, 4, 1), Au.addDays(-45), 50.5, 50.5);      // 45 days late
    facture(2, QDate(2024, 2, 1), Au.addDays(-120), 1000, 1000);     // 120 days late
    facture(3, QDate(2024, 5, 1), Au.addDays(-70), 80, 0, true);     // settled
    ouvrir();

    ASSERT_EQ(lignes(), 2);
    const char* const attendu[][Date + 1] = {
        {"2", "Aubé", "Zoé", "0,00 €", "0,00 €", "50,50 €", "0,00 €", "1 000,00 €", "1 050,50 €",
         "01/02/2024"},
        {"1", "Zola", "Émile", "100,00 €", "40,00 €", "0,00 €", "0,00 €", "0,00 €", "140,00 €",
         "16/05/2024"},
    };
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c <= Date; ++c)
            EXPECT_EQ(texte(r, c), attendu[r][c]) << r << "," << c;
    EXPECT_EQ(resume().replace(QChar(0x202F), u' ').replace(QChar(0xA0), u' ').toStdString(),
              "2 personnes — total dû : 1 190,50 €");

    // Each bar is the sum of its column in the grid.
    const QAbstractItemModel* m = grille()->model();
    ASSERT_EQ(barres()->count(), Impayes::NombreTranches);
    for (int t = 0; t < Impayes::NombreTranches; ++t) {
        double somme = 0;
        for (int r = 0; r < lignes(); ++r)
            somme += m->data(m->index(r, 3 + t), Qt::EditRole).toDouble();
        EXPECT_DOUBLE_EQ(barres()->at(t), somme) << t;
    }
    EXPECT_DOUBLE_EQ(barres()->at(Impayes::Plus90), 1000);
}

// A click on a header sorts by what the column holds (9 < 10 < 100, 2023
// before 2024), not by the text shown; the order holds when the lines are
// read again.
TEST_F(FenetreRelances, TriParValeurEtNonParTexte) {
    facture(1, QDate(2024, 1, 15), Au, 10, 10);  // Zola: 10, 15/01/2024
    facture(2, QDate(2024, 2, 1), Au, 100, 100); // Aubé: 100, 01/02/2024
    facture(3, QDate(2023, 3, 10), Au, 9, 9);    // Martin: 9, 10/03/2023
    ouvrir();
    // At first by name, as the lines are read.
    EXPECT_EQ(noms(), "Aubé|Martin|Zola");

    const struct {
        int colonne;
        int clics;
        const char* noms;
    } cas[] = {
        {Total, 1, "Martin|Zola|Aubé"},
        {Total, 2, "Aubé|Zola|Martin"},
        {Date, 1, "Martin|Zola|Aubé"},
        {0, 1, "Zola|Aubé|Martin"},
    };
    for (const auto& c : cas) {
        grille()->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        for (int i = 0; i < c.clics; ++i)
            cliquerEntete(c.colonne);
        EXPECT_EQ(noms(), c.noms) << c.colonne << " " << c.clics;
    }

    cliquerEntete(Total);
    fenetre->findChild<QPushButton*>(QStringLiteral("Actualiser"))->click();
    EXPECT_EQ(noms(), "Martin|Zola|Aubé");
}

// Another day typed in the box moves the same debt from one lateness
// column, and bar, to another.
TEST_F(FenetreRelances, DateDeSituationDeplaceLesMontants) {
    facture(1, QDate(2024, 5, 16), Au, 100, 100);
    ouvrir();
    const struct {
        const char* date;
        Impayes::Tranche tranche;
    } cas[] = {
        {"14/06/2024", Impayes::NonEchu},
        {"15/06/2024", Impayes::J0a30},
        {"30/07/2024", Impayes::J31a60},
        {"15/09/2024", Impayes::Plus90},
    };
    const QAbstractItemModel* m = grille()->model();
    for (const auto& c : cas) {
        SaisieDate* d = dateSituation();
        d->setFocus();
        d->selectAll();
        QTest::keyClicks(d, QString::fromLatin1(c.date));
        QTest::keyClick(d, Qt::Key_Return);
        ASSERT_EQ(lignes(), 1) << c.date;
        for (int t = 0; t < Impayes::NombreTranches; ++t) {
            const double attendu = t == c.tranche ? 100 : 0;
            EXPECT_EQ(m->data(m->index(0, 3 + t), Qt::EditRole).toDouble(), attendu)
                << c.date << " " << t;
            EXPECT_EQ(barres()->at(t), attendu) << c.date << " " << t;
        }
    }
    EXPECT_TRUE(messages.recus.empty());
}

TEST_F(FenetreRelances, AucuneFactureImpayee) {
    facture(1, QDate(2024, 5, 1), Au, 80, 0, true);
    ouvrir();
    EXPECT_EQ(lignes(), 0);
    EXPECT_EQ(resume(), QStringLiteral("Aucune facture de loyer impayée."));
    for (int t = 0; t < Impayes::NombreTranches; ++t)
        EXPECT_EQ(barres()->at(t), 0) << t;
}

// An invoice paid in another window is gone once this one is active again.
TEST_F(FenetreRelances, RelueQuandElleRedevientActive) {
    facture(1, QDate(2024, 5, 16), Au, 100, 100);
    facture(2, QDate(2024, 5, 16), Au, 60, 60);
    ouvrir();
    ASSERT_EQ(lignes(), 2);
    QMdiSubWindow* autre = mdi.addSubWindow(new QWidget);
    autre->show();
    mdi.setActiveSubWindow(autre);
    executer("UPDATE [Factures loyer] SET Solde = 0, Regle = True WHERE [Numero personnel] = 2");
    mdi.setActiveSubWindow(cadre);
    ASSERT_EQ(lignes(), 1);
    EXPECT_EQ(affiche(0, 1), QStringLiteral("Zola"));
    EXPECT_EQ(barres()->at(Impayes::J0a30), 100);
}

// Invoices that cannot be read: the standard box, and a window left empty
// (not saying that nothing is owed) that still answers.
TEST_F(FenetreRelances, ErreurDeLectureLaisseLaFenetreVide) {
    facture(1, QDate(2024, 5, 16), Au, 100, 100);
    ouvrir();
    ASSERT_EQ(lignes(), 1);
    executer("DROP TABLE [Factures loyer]");
    fenetre->findChild<QPushButton*>(QStringLiteral("Actualiser"))->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].titre.startsWith(QStringLiteral("Erreur n°")));
    EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("Relances_impayes")));
    EXPECT_EQ(lignes(), 0);
    EXPECT_EQ(barres()->at(Impayes::J0a30), 0);
    EXPECT_NE(resume(), QStringLiteral("Aucune facture de loyer impayée."));

    dateSituation()->setDate(Au.addDays(1));
    EXPECT_EQ(messages.recus.size(), 2u);
    EXPECT_TRUE(fenetre->isVisible());
}

} // namespace
