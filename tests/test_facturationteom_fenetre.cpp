/*
 * Drives the TEOM invoicing window and its dialogs against a temporary database, then checks what
 * they display, which messages they raise and which rows end up in [Factures TEOM]. The fixture
 * fills the session and the tables before opening the window in an MDI area. Tests look widgets up
 * by object name, click them, and read the outcome from the window's model or through SQL. Answers
 * to questions go into messages.reponses before the click that asks, and what was said is read
 * back from messages.recus. Callbacks for modal dialogs are likewise registered before the call
 * that opens them.
 */
#include "common/session.h"
#include "db/sql.h"
#include "fenetresmodales.h"
#include "fixture.h"
#include "invoicing/proprietesfacture.h"
#include "invoicing/ui/detailfactureteom.h"
#include "invoicing/ui/facturationteom.h"
#include "invoicing/ui/proprietefacture.h"
#include "invoicing/ui/proprietefactureteomindividuelle.h"
#include "messagesenregistres.h"
#include "reports/ui/apercuetat.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Working year 2024, TEOM rate 0.1 and fees 0.08; ANDRE (3000) and
// BERNARD (2000) subject to the tax, CLAUDE not.
class FenetreFacturationTeom : public ::testing::Test {
protected:
    // The order matters: session and rows must be in place before ouvrir(), because the window
    // works from them as soon as it exists.
    void SetUp() override {
        Session::reinitialiser();
        Session& s = Session::courante();
        s.Connexion = base.nomConnexion();
        s.appliquerLocale(QLocale(QLocale::French, QLocale::France), QStringLiteral("€"));
        s.annee_en_cours = 2024;
        // These options live outside the fixture, so they are put back to their defaults here;
        // otherwise values entered by one test would carry over into the next.
        Facturation::Proprietes_teom() = {};
        executer("UPDATE Constantes SET [Taxe TEOM] = 0.1, [Taxe frais de role] = 0.08");
        executer("INSERT INTO Etablissement ([Code établissement], Numéro, Libelle, Ville) VALUES "
                 "(1, '0690001A', 'Lycée Ampère', 'Lyon')");
        // soumis_teom holds -1 for yes and 0 for no. CLAUDE has a rental value as well, so it is
        // the flag alone that keeps him out of the general generation.
        executer("INSERT INTO Personnel ([Code personnel], Civilité, Nom, Prénom, Etablissement, "
                 "Attribut, [Valeur locative brut], soumis_teom) VALUES (12, 'M.', 'ANDRE', "
                 "'Jean', 1, 0, 3000, -1), (13, 'Mme', 'BERNARD', 'Anne', 1, 0, 2000, -1), (14, "
                 "'M.', 'CLAUDE', 'Luc', 1, 0, 2500, 0)");
        ouvrir();
    }
    void TearDown() override {
        // Preview windows are top-level widgets and do not go away with the MDI area. One left
        // visible here would be counted by ImprimerSelonLeType, which lists the visible previews.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* a = qobject_cast<ApercuEtat*>(w); a && a->isVisible())
                a->close();
        Session::reinitialiser();
    }
    void ouvrir() {
        // The MDI area takes ownership of the subwindow and, through it, of the billing window;
        // fenetre and cadre are plain pointers that must not be deleted by hand.
        cadre = mdi.addSubWindow(fenetre = new Facturation_teom(base.db()));
        cadre->setAttribute(Qt::WA_DeleteOnClose);
        cadre->show();
    }
    // With WA_DeleteOnClose the closed window is destroyed, so fenetre and cadre are replaced at
    // once. Buttons, models and row numbers obtained before this call belong to the old window and
    // have to be looked up again.
    void rouvrir() {
        cadre->close();
        ouvrir();
    }
    void executer(const char* sql, const QVariantList& valeurs = {}) {
        Sql::executer(base.db(), QString::fromUtf8(sql), valeurs);
    }
    // Gives null when no button has that object name, and the callers use the result directly, so
    // renaming a button in the window must be followed here.
    QPushButton* bouton(const char* nom) {
        return fenetre->findChild<QPushButton*>(QString::fromLatin1(nom));
    }
    // The condition is pasted as it stands after WHERE; the default one is true for any row and so
    // counts the whole table.
    int factures(const char* condition = "1 = 1") {
        return Sql::valeur(base.db(),
                           QStringLiteral("SELECT Count(*) FROM [Factures TEOM] WHERE ") +
                               QString::fromUtf8(condition))
            .toInt();
    }
    // The callback comes first because click() runs the slot synchronously: the properties dialog
    // opens inside that call, and nothing after it would run until the dialog is dismissed.
    void generer() {
        quandOuverte<ProprieteFacture>([](ProprieteFacture* d) { d->Continuer_Click(); });
        bouton("Generer")->click();
    }
    // The grid's line of that person.
    int ligneDe(const char* nom) {
        // Searches by name so that tests do not depend on the sort order. The first match wins
        // when a person has several invoices, and -1 means that the person is not listed.
        for (int r = 0; r < fenetre->modele()->rowCount(); ++r)
            if (fenetre->modele()->record(r).value(QStringLiteral("Nom")).toString() ==
                QString::fromUtf8(nom))
                return r;
        return -1;
    }

    // Members are destroyed in reverse order, so the MDI area and its window go before the
    // database they use. Keep base declared first.
    BaseTemporaire base;
    MessagesEnregistres messages;
    QMdiArea mdi;
    Facturation_teom* fenetre = nullptr;
    QMdiSubWindow* cadre = nullptr;
};

TEST_F(FenetreFacturationTeom, SansPeriodesAvecLeTypeDImpression) {
    EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Facturation de la TEOM"));
    EXPECT_FALSE(fenetre->findChild<QGroupBox*>(QStringLiteral("Frame1"))->isVisible());
    QStringList entetes;
    // The model carries columns that the grid hides. Only the visible ones are collected, in model
    // order, so the comparison covers their titles, their number and their sequence.
    for (int c = 0; c < fenetre->modele()->columnCount(); ++c)
        if (!fenetre->grille()->isColumnHidden(c))
            entetes << fenetre->modele()->headerData(c, Qt::Horizontal).toString();
    QStringList attendus;
    for (const char* e : {"Code personnel", "Civilité", "Nom", "Prénom", "N° de facture",
                          "Date facture", "VLB", "Taux TEOM", "Taux frais de role"})
        attendus << QString::fromUtf8(e);
    EXPECT_EQ(entetes, attendus);
    // Stops the test on a wrong count, since item() returns null for a missing row and is
    // dereferenced just below.
    ASSERT_EQ(fenetre->typeImpression()->count(), 2);
    EXPECT_EQ(fenetre->typeImpression()->item(0)->text(),
              QStringLiteral("Impression du récapitulatif"));
    EXPECT_EQ(fenetre->typeImpression()->item(1)->text(),
              QStringLiteral("Impression des factures"));
    bool etiquette = false;
    // The label is recognised by its text, whatever its object name.
    for (QLabel* l : fenetre->findChildren<QLabel*>())
        etiquette = etiquette || l->text() == QStringLiteral("Type d'impression :");
    EXPECT_TRUE(etiquette);
}

// A generation lists its invoices and disables "Générer", which stays so
// when the window is opened again; once every invoice is deleted, only a
// window opened anew offers it again.
TEST_F(FenetreFacturationTeom, GenerationPuisGenererDesactive) {
    EXPECT_TRUE(bouton("Generer")->isEnabled());
    generer();
    // back() on an empty list is undefined, hence an assertion that ends the test rather than a
    // mere expectation.
    ASSERT_FALSE(messages.recus.empty());
    EXPECT_EQ(messages.recus.back().icone, Message::Icone::Information);
    EXPECT_EQ(messages.recus.back().titre, QStringLiteral("Génération terminée"));
    EXPECT_EQ(messages.recus.back().texte, QStringLiteral("2 factures ont été générées."));
    ASSERT_EQ(fenetre->modele()->rowCount(), 2);
    const int andre = ligneDe("ANDRE");
    ASSERT_GE(andre, 0);
    const int vlb = fenetre->modele()->record().indexOf(QStringLiteral("VLB"));
    // Reads the text displayed by the model, not the raw field, so 3000 has to appear in the
    // session's currency format.
    EXPECT_EQ(fenetre->modele()->index(andre, vlb).data().toString(),
              Session::courante().formatMonnaie(3000));
    // Rates at their stored precision.
    Sql::executer(base.db(), QStringLiteral("UPDATE [Factures TEOM] SET [Taux TEOM] = 0.0952"));
    // The rate was changed directly in the table; a new window reads it afresh. Four decimals must
    // survive, so 0.0952 shows as 0,0952 with the French comma and is not shortened to 0,1.
    rouvrir();
    const int taux = fenetre->modele()->record().indexOf(QStringLiteral("Taux TEOM"));
    EXPECT_EQ(fenetre->modele()->index(ligneDe("ANDRE"), taux).data().toString(),
              QStringLiteral("0,0952"));
    EXPECT_FALSE(bouton("Generer")->isEnabled());

    rouvrir();
    EXPECT_FALSE(bouton("Generer")->isEnabled());
    for (const char* nom : {"ANDRE", "BERNARD"}) {
        // The row is searched again on each pass because the previous deletion has changed the
        // grid.
        fenetre->grille()->selectRow(ligneDe(nom));
        messages.reponses = {Message::Reponse::Oui};
        bouton("Supprimer")->click();
    }
    EXPECT_EQ(factures(), 0);
    // Deleting the last invoice does not enable the button by itself; its state follows the table
    // again only after the reopening below.
    EXPECT_FALSE(bouton("Generer")->isEnabled());
    rouvrir();
    EXPECT_TRUE(bouton("Generer")->isEnabled());
}

// Nobody subject to the tax: said before any dialog, nothing stored.
TEST_F(FenetreFacturationTeom, AucunePersonneSoumise) {
    executer("UPDATE Personnel SET soumis_teom = 0");
    // Closes the properties dialog should it open, and only during this
    // test.
    bool dialogue = false;
    // The timer can fire only while an event loop runs. If the dialog opened, its own loop would
    // let the timer close it and the test would fail instead of hanging; if it does not open,
    // click() simply returns. The lambda writes to dialogue, which is declared earlier and
    // therefore outlives the timer.
    QTimer garde;
    garde.setInterval(10);
    QObject::connect(&garde, &QTimer::timeout, [&dialogue] {
        if (auto* d = qobject_cast<ProprieteFacture*>(QApplication::activeModalWidget())) {
            dialogue = true;
            d->Fermer_Click();
        }
    });
    garde.start();
    bouton("Generer")->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Attention"));
    EXPECT_EQ(messages.recus[0].texte, QStringLiteral("Il n'y a aucune facture à générer."));
    EXPECT_FALSE(dialogue);
    EXPECT_EQ(factures(), 0);
}

// ANDRE could be billed, yet the missing rental value of BERNARD leaves the table empty: a
// generation stores its invoices together or not at all. The button stays enabled so that it can
// be run again once the data is corrected.
TEST_F(FenetreFacturationTeom, PersonneEnEchecNommeeEtRienNEstCree) {
    executer("UPDATE Personnel SET [Valeur locative brut] = NULL WHERE Nom = 'BERNARD'");
    generer();
    ASSERT_FALSE(messages.recus.empty());
    const Message& m = messages.recus.back();
    EXPECT_EQ(m.icone, Message::Icone::Avertissement);
    EXPECT_TRUE(m.texte.contains(QStringLiteral("Personne : BERNARD Anne")))
        << m.texte.toStdString();
    EXPECT_TRUE(m.texte.contains(QStringLiteral("Procédure : Generer_Click")));
    EXPECT_EQ(factures(), 0);
    EXPECT_TRUE(bouton("Generer")->isEnabled());
}

// "Supprimer" says that every TEOM invoice of the person goes, and how
// many; "Non" keeps them.
TEST_F(FenetreFacturationTeom, SupprimerDemandeEtDitCeQuIlSupprime) {
    // Two invoices come from the generation and a third is added for ANDRE, so the question must
    // announce 2 and a refusal must leave 3.
    generer();
    executer("INSERT INTO [Factures TEOM] ([Numero facture], [Numero personnel]) VALUES ('9', 12)");
    // The extra row was written behind the window's back, so the grid has to be reloaded.
    fenetre->rafraichir_tableau();
    fenetre->grille()->selectRow(ligneDe("ANDRE"));
    messages.recus.clear();
    messages.reponses = {Message::Reponse::Non};
    bouton("Supprimer")->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].icone, Message::Icone::Question);
    EXPECT_EQ(messages.recus[0].texte,
              QStringLiteral("Toutes les factures de TEOM de Jean ANDRE vont être supprimées, "
                             "factures individuelles comprises (2 factures).\nEtes vous sûr de "
                             "vouloir les supprimer ?"));
    EXPECT_EQ(factures(), 3);

    // The refusal has kept the line selected, so the same button can be pressed again without a
    // new selection.
    messages.reponses = {Message::Reponse::Oui};
    bouton("Supprimer")->click();
    EXPECT_EQ(factures("[Numero personnel] = 12"), 0);
    EXPECT_EQ(factures("[Numero personnel] = 13"), 1);
    EXPECT_EQ(fenetre->modele()->rowCount(), 1);
}

// The detail opens the invoice of the line clicked, not the first one
// carrying the same number.
TEST_F(FenetreFacturationTeom, DoubleClicOuvreLaLigneCliquee) {
    // Both rows bear the number 5 but differ in person, date and amounts; a lookup by number alone
    // could show ANDRE's 162 in place of BERNARD's 108.
    executer("INSERT INTO [Factures TEOM] ([Numero facture], [Numero personnel], [Date facture], "
             "[Montant TEOM], [Montant libre], [libelle libre]) VALUES ('5', 12, '2024-10-01', "
             "162, 0, ''), ('5', 13, '2024-10-02', 108, 10, 'Frais de dossier')");
    fenetre->rafraichir_tableau();
    fenetre->grille()->selectRow(ligneDe("BERNARD"));
    QMap<QString, QString> lu;
    // The labels are copied while the dialog is open, then reject() ends it so that
    // DataGrid1_DblClick() can return. The checks follow on the copy.
    quandOuverte<Detail_facture_teom>([&lu](Detail_facture_teom* d) {
        for (QLabel* l : d->findChildren<QLabel*>())
            if (!l->objectName().isEmpty())
                lu.insert(l->objectName(), l->text());
        d->reject();
    });
    fenetre->DataGrid1_DblClick();
    const Session& s = Session::courante();
    EXPECT_EQ(lu.value(QStringLiteral("Nom")), QStringLiteral("Facturé à Mme Anne BERNARD"));
    EXPECT_EQ(lu.value(QStringLiteral("Numero_facture")), QStringLiteral("Facture n° 5"));
    EXPECT_EQ(lu.value(QStringLiteral("Date_generation")), QStringLiteral("Créé le 02/10/2024"));
    EXPECT_EQ(lu.value(QStringLiteral("Montant_teom")), s.formatMonnaie(108));
    EXPECT_EQ(lu.value(QStringLiteral("Commentaire_ligne_libre")),
              QStringLiteral("Frais de dossier"));
    EXPECT_EQ(lu.value(QStringLiteral("Montant_ligne_libre")), s.formatMonnaie(10));
    // The amount to pay includes the free line: 108 + 10 = 118.
    EXPECT_EQ(lu.value(QStringLiteral("Montant_a_payer")), s.formatMonnaie(118));
}

// The individual invoice needs a person; it is made for a person not
// subject to the tax, with its free line, and the dialog stays open.
TEST_F(FenetreFacturationTeom, FactureIndividuelle) {
    Propriete_facture_teom_individuelle d(base.db(), fenetre);
    EXPECT_EQ(d.windowTitle(),
              QStringLiteral("Propriétés de la facturation individuelle de la T.E.O.M."));
    // No person is chosen yet, so this call must produce one message and store nothing.
    d.Continuer_Click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(factures(), 0);

    auto* liste = d.findChild<QListWidget*>(QStringLiteral("Liste_personnel"));
    // Entries read name, first name and code in brackets; the exact match guards against picking a
    // different person.
    const QList<QListWidgetItem*> claude =
        liste->findItems(QStringLiteral("CLAUDE Luc (14)"), Qt::MatchExactly);
    ASSERT_EQ(claude.size(), 1);
    liste->setCurrentItem(claude.first());
    d.findChild<QCheckBox*>(QStringLiteral("Insere_ligne_libre"))->setChecked(true);
    d.findChild<QLineEdit*>(QStringLiteral("Libelle_ligne"))->setText(QStringLiteral("Frais"));
    d.findChild<QLineEdit*>(QStringLiteral("Montant_ligne"))->setText(QStringLiteral("10"));
    messages.recus.clear();
    d.Continuer_Click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Génération terminée"));
    EXPECT_EQ(messages.recus[0].texte, QStringLiteral("La facture a bien été générée."));
    EXPECT_TRUE(d.Ok);
    // The words give 145. Less the free line of 10 that leaves 135, which agrees with half of 2500
    // at 0.1, or 125, plus 8 % of fees, or 10.
    EXPECT_EQ(factures("[Numero personnel] = 14 AND [Numero facture] = '1' AND [Montant libre] = "
                       "10 AND [Montant TEOM lettre] = 'cent quarante-cinq Euros'"),
              1);
}

// "Imprimer" prints what the list chooses; nothing chosen, it says so.
TEST_F(FenetreFacturationTeom, ImprimerSelonLeType) {
    generer();
    messages.recus.clear();
    // No row has been selected in the list so far, which is the case being checked.
    bouton("Imprimer")->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].texte,
              QStringLiteral("Choisissez d'abord le type d'impression dans la liste."));
    const struct {
        int ligne;
        const char* titre;
    } cas[] = {{0, "Récapitulatif du remboursement de la TEOM"}, {1, "Remboursement de la TEOM"}};
    for (const auto& [ligne, titre] : cas) {
        fenetre->typeImpression()->setCurrentRow(ligne);
        messages.recus.clear();
        bouton("Imprimer")->click();
        EXPECT_TRUE(messages.recus.empty()) << titre;
        QStringList ouverts;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* a = qobject_cast<ApercuEtat*>(w); a && a->isVisible()) {
                ouverts << a->windowTitle();
                // Closed straight away so that the next turn finds its own preview only; the
                // expected list holds exactly one title.
                a->close();
            }
        EXPECT_EQ(ouverts, QStringList{QString::fromUtf8(titre)});
    }
}

} // namespace
