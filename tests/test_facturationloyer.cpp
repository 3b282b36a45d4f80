/*
 * Drives the rent invoicing window the way a user would and checks the boxes it shows, its grid
 * and the stored rent invoices. The fixture empties the rent invoices, sets the monthly interval
 * and only then opens the window. Tests that generate choose a period, arm the confirmation of the
 * properties dialog and set the reply to the final question before they click, because both are
 * needed while the click is still running.
 */
#include "common/session.h"
#include "db/sql.h"
#include "fenetresmodales.h"
#include "fixture.h"
#include "invoicing/ui/facturationloyer.h"
#include "invoicing/ui/proprietefacture.h"
#include "messagesenregistres.h"
#include "reports/ui/optionsimpression.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// A demo base of 2024 without rent invoices, billed monthly.
class FenetreFacturationLoyer : public ::testing::Test {
protected:
    // The reset comes before the locale and the year, which it would otherwise undo. The interval
    // is written before ouvrir(), since the window's list of periods depends on it.
    void SetUp() override {
        Session::reinitialiser();
        Session& s = Session::courante();
        s.appliquerLocale(QLocale(QLocale::French, QLocale::France), QStringLiteral("€"));
        s.annee_en_cours = 2024;
        Sql::executer(base.db(), QStringLiteral("DELETE FROM [Factures loyer]"));
        Sql::executer(base.db(),
                      QStringLiteral("UPDATE Constantes SET Intervalle_facturation = 'Mensuel'"));
        ouvrir();
    }
    // Ownership goes to the MDI area through the frame, so neither pointer is deleted here.
    // Closing the frame destroys the window with it, after which ouvrir() must set both pointers
    // again.
    void ouvrir() {
        cadre = mdi.addSubWindow(fenetre = new Facturation_loyer(base.db()));
        cadre->setAttribute(Qt::WA_DeleteOnClose);
        cadre->show();
    }
    void choisir(int indice) {
        fenetre->listeMois()->setCurrentIndex(indice);
        // setCurrentIndex() alone does not emit activated(), which Qt keeps for choices made by
        // the user.
        emit fenetre->listeMois()->activated(indice);
    }
    void cliquer(const char* bouton) {
        fenetre->findChild<QPushButton*>(QString::fromLatin1(bouton))->click();
    }
    // Nothing is bound here: a value has to be written into the condition itself, quoted if it is
    // text, as the deletion test does with the invoice number.
    int factures(const QString& condition = QStringLiteral("1 = 1")) {
        return Sql::valeur(base.db(),
                           QStringLiteral("SELECT Count(*) FROM [Factures loyer] WHERE ") +
                               condition)
            .toInt();
    }
    // Counts those who should be invoiced independently of the window: status 0 and a stay that
    // overlaps the period, ends included. Unlike for heating, radiators play no part. Dates are
    // month first.
    int aFacturer(const char* debut, const char* fin) {
        return Sql::valeur(base.db(),
                           QStringLiteral("Select count(*) from personnel where "
                                          "Attribut = 0 AND fin >=#%1# AND "
                                          "Début<=#%2#")
                               .arg(QString::fromLatin1(debut), QString::fromLatin1(fin)))
            .toInt();
    }
    // Confirms the generation's properties dialog as it stands.
    static void confirmerProprietes() {
        // Only arms the answer: it must be called before the click that opens the dialog.
        quandOuverte<ProprieteFacture>([](ProprieteFacture* d) { d->Continuer_Click(); });
    }

    // Destroyed after the members below it, so the windows never outlive the database they were
    // given.
    BaseTemporaire base{30, 2024};
    MessagesEnregistres messages;
    QMdiArea mdi;
    Facturation_loyer* fenetre = nullptr;
    QMdiSubWindow* cadre = nullptr;
};

TEST_F(FenetreFacturationLoyer, PeriodesDuMoisEtLegende) {
    EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Facturation du loyer"));
    // Twelve months and "Tous" at index 0, so index 8 is August.
    ASSERT_EQ(fenetre->listeMois()->count(), 13);
    EXPECT_EQ(fenetre->listeMois()->itemText(0), QStringLiteral("Tous"));
    EXPECT_EQ(fenetre->listeMois()->itemText(8), QStringLiteral("Aout"));
    EXPECT_EQ(fenetre->legende()->text(), QStringLiteral("Toutes les factures de l'année"));
    choisir(3);
    // Browsing a month says "le mois de"; after a refused generation the caption reads "la période
    // de" instead.
    EXPECT_EQ(fenetre->legende()->text(), QStringLiteral("Factures pour le mois de Mars"));
}

TEST_F(FenetreFacturationLoyer, TousRefuseSansRienCreer) {
    // The window opens on "Tous", so no choice is needed to reach the refusal.
    cliquer("Generer");
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Attention"));
    EXPECT_EQ(messages.recus[0].texte,
              QStringLiteral("Vous ne pouvez pas générer toutes les factures de l'année, vous "
                             "devez d'abord choisir une période."));
    EXPECT_EQ(factures(), 0);
}

// A month generated, then asked again: refused, and the grid shows that
// month's invoices.
TEST_F(FenetreFacturationLoyer, GenerationPuisDoublonRefuse) {
    const int attendues = aFacturer("03/01/2024", "03/31/2024");
    ASSERT_GT(attendues, 0);
    choisir(3);
    confirmerProprietes();
    // A successful generation ends on a question, whether to view the invoices. "Non" is given in
    // advance so that the test goes no further than the generation.
    messages.reponses = {Message::Reponse::Non};
    cliquer("Generer");
    // The column Mois holds the number of the chosen period, 3 for March.
    EXPECT_EQ(factures(QStringLiteral("Mois = 3")), attendues);
    ASSERT_FALSE(messages.recus.empty());
    EXPECT_EQ(messages.recus.back().titre, QStringLiteral("Génération terminée"));
    EXPECT_EQ(messages.recus.back().texte,
              QStringLiteral("%1 factures ont été générées.\nSouhaitez vous les visualiser et "
                             "éventuellement les imprimer ?")
                  .arg(attendues));
    EXPECT_EQ(fenetre->modele()->rowCount(), attendues);

    messages.recus.clear();
    // Going through "Tous" and back loads March again, as a user returning to it would. The next
    // click has no dialog answer armed: the duplicate must be refused before the properties.
    choisir(0);
    choisir(3);
    cliquer("Generer");
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].texte,
              QStringLiteral("Les factures pour la période de Mars ont déjà été générées."));
    EXPECT_EQ(fenetre->legende()->text(), QStringLiteral("Factures pour la période de Mars"));
    EXPECT_EQ(factures(), attendues);
}

// A person who cannot be invoiced: the box names him, no invoice stays.
TEST_F(FenetreFacturationLoyer, PersonneEnEchecNommeeEtRienNEstCree) {
    // Taking the highest code leaves the others ahead of him in a run by code, so a count of zero
    // at the end shows that their invoices did not stay either.
    const QString nom =
        Sql::valeur(base.db(), QStringLiteral("SELECT Nom FROM Personnel WHERE Attribut = 0 AND "
                                              "Fin >= #03/01/2024# AND Début <= #03/31/2024# "
                                              "ORDER BY [Code personnel] DESC"))
            .toString();
    // Neither column takes part in the selection, which looks at the status and the dates. He is
    // therefore still picked, and the failure comes while his invoice is being made.
    Sql::executer(base.db(),
                  QStringLiteral("UPDATE Personnel SET Adresse_appartement = NULL, "
                                 "Etablissement = 99 WHERE Nom = ?"),
                  {nom});
    choisir(3);
    confirmerProprietes();
    cliquer("Generer");
    ASSERT_FALSE(messages.recus.empty());
    const Message& m = messages.recus.back();
    EXPECT_EQ(m.icone, Message::Icone::Avertissement);
    EXPECT_TRUE(m.texte.contains(QStringLiteral("Personne : ") + nom)) << m.texte.toStdString();
    EXPECT_EQ(factures(), 0);
}

// Nobody to invoice: said once the properties are confirmed, nothing stored.
TEST_F(FenetreFacturationLoyer, AucunePersonneAFacturer) {
    // Any status other than 0 takes a person out of the selection, whatever his dates.
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Attribut = 1"));
    choisir(3);
    confirmerProprietes();
    cliquer("Generer");
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Attention"));
    EXPECT_EQ(messages.recus[0].texte,
              QStringLiteral("Il n'y a aucune facture à générer pour ce mois-ci."));
    EXPECT_EQ(factures(), 0);
}

TEST_F(FenetreFacturationLoyer, SupprimerDemandeDAbord) {
    choisir(3);
    confirmerProprietes();
    // This reply is for the question that closes the generation, not for the deletion.
    messages.reponses = {Message::Reponse::Non};
    cliquer("Generer");
    const int avant = factures();
    fenetre->grille()->selectRow(0);
    // Read before the deletion, while the row is still in the grid; both the expected question and
    // the last count need it.
    const QString numero =
        fenetre->modele()->record(0).value(QStringLiteral("Numero facture")).toString();

    messages.recus.clear();
    messages.reponses = {Message::Reponse::Non};
    cliquer("Supprimer");
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].texte,
              QStringLiteral("Etes vous sûr de vouloir supprimer la facture n° %1 ?").arg(numero));
    EXPECT_EQ(factures(), avant);

    messages.reponses = {Message::Reponse::Oui};
    cliquer("Supprimer");
    // Here one selected row means one invoice, where the heating window deletes all those of the
    // person for the period.
    EXPECT_EQ(factures(), avant - 1);
    EXPECT_EQ(factures(QStringLiteral("[Numero facture] = '%1'").arg(numero)), 0);
}

TEST_F(FenetreFacturationLoyer, ListeVideDitQuIlFautChoisirUneFacture) {
    // Both buttons need a selected invoice and share the same box. The list is cleared at each
    // turn so that each button answers for exactly one.
    for (const char* bouton : {"Supprimer", "Reglement"}) {
        messages.recus.clear();
        cliquer(bouton);
        ASSERT_EQ(messages.recus.size(), 1u) << bouton;
        EXPECT_EQ(messages.recus[0].icone, Message::Icone::Information);
        EXPECT_EQ(messages.recus[0].texte,
                  QStringLiteral("Choisissez d'abord une facture dans la liste."));
    }
}

TEST_F(FenetreFacturationLoyer, TrimestresSelonLIntervalle) {
    Sql::executer(base.db(),
                  QStringLiteral("UPDATE Constantes SET Intervalle_facturation = 'Trimestriel'"));
    // The old frame is closed before another is opened, and the new window is built with the
    // quarterly interval just written.
    cadre->close();
    ouvrir();
    ASSERT_EQ(fenetre->listeMois()->count(), 5);
    EXPECT_EQ(fenetre->listeMois()->itemText(2), QStringLiteral("2eme trimestre"));
    EXPECT_EQ(fenetre->findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(),
              QStringLiteral("Trimestre de facturation"));
    choisir(2);
    confirmerProprietes();
    // Declines the viewing offered once the invoices are made.
    messages.reponses = {Message::Reponse::Non};
    cliquer("Generer");
    // For quarters, Mois holds the quarter's number: 2 means April to June, not February. The
    // automatic number starts with that same figure, so the first invoice is 2-1.
    EXPECT_EQ(factures(QStringLiteral("Mois = 2 AND [Numero facture] = '2-1'")), 1);
    // The expected count covers the whole quarter, so someone who is housed in only one of its
    // months counts too.
    EXPECT_EQ(factures(QStringLiteral("Mois = 2")), aFacturer("04/01/2024", "06/30/2024"));
}

} // namespace
