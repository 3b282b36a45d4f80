/*
 * Drives the heating invoicing window and its dialogs through their widgets, then checks the
 * message boxes recorded, the grid's model and the rows stored. The base fixture resets the
 * session, empties the heating invoices and opens the window on a monthly interval. A test then
 * chooses a period, arms an answer for the modal dialog if one is expected, and clicks a button;
 * that order is needed because the click runs the dialog to its end. The second fixture adds one
 * known person, so that the individual invoice dialog can be checked against exact amounts.
 */
#include "common/session.h"
#include "db/sql.h"
#include "fenetresmodales.h"
#include "fixture.h"
#include "invoicing/facturationchauffage.h"
#include "invoicing/proprietesfacture.h"
#include "invoicing/ui/detailfacturechauffage.h"
#include "invoicing/ui/facturationchauffage.h"
#include "invoicing/ui/proprietefacture.h"
#include "invoicing/ui/proprietefacturechauffageindividuelle.h"
#include "messagesenregistres.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// A demo base of 2024 without heating invoices, heating billed monthly at
// 120 a radiator, not by fortnights.
class FenetreFacturationChauffage : public ::testing::Test {
protected:
    // The session is reset first, since a later reset would undo the locale and the year set here.
    // The window is opened last, so that it starts from an emptied table and a monthly interval.
    void SetUp() override {
        Session::reinitialiser();
        Session& s = Session::courante();
        s.appliquerLocale(QLocale(QLocale::French, QLocale::France), QStringLiteral("€"));
        s.annee_en_cours = 2024;
        // These options are kept outside the window; they go back to their defaults so that a test
        // does not start from what another one confirmed.
        Facturation::Proprietes_chauffage() = {};
        // The tests compare absolute counts, often zero, so no heating invoice may be there
        // beforehand.
        Sql::executer(base.db(), QStringLiteral("DELETE FROM [Factures chauffage]"));
        intervalle("Mensuel");
        ouvrir();
    }
    // The session is shared by the whole process: without this, the year 2024 and the French
    // locale would reach the tests that follow.
    void TearDown() override { Session::reinitialiser(); }

    // The update has no WHERE and also puts the prorata and the tariff back, whatever the test had
    // changed. It writes the database only, so callers reopen the window or build a dialog
    // afterwards to work with the new interval.
    void intervalle(const char* texte) {
        Sql::executer(base.db(),
                      QStringLiteral("UPDATE Constantes SET [Intervalle facturation] = ?, "
                                     "Chauffage_prorata = 0, [Tarif chauffage] = 120"),
                      {QString::fromUtf8(texte)});
    }
    // The MDI area owns the frame and the frame owns the window, so nothing is deleted by hand.
    // With WA_DeleteOnClose, closing the frame destroys both, and the two pointers must then no
    // longer be used.
    void ouvrir() {
        cadre = mdi.addSubWindow(fenetre = new Facturation_chauffage(base.db()));
        cadre->setAttribute(Qt::WA_DeleteOnClose);
        cadre->show();
    }
    // Both pointers are replaced at once by ouvrir(); widgets looked up before this call belong to
    // the old window and must be looked up again.
    void rouvrir() {
        cadre->close();
        ouvrir();
    }
    void choisir(int indice) {
        fenetre->listeMois()->setCurrentIndex(indice);
        // Qt emits activated() only when the user picks an entry, not on setCurrentIndex(), so it
        // is emitted by hand to have the window react as to a real choice.
        emit fenetre->listeMois()->activated(indice);
    }
    // The button is found by its object name, which must exist: the result is used unchecked.
    // click() returns once the connected slots have run, so results can be checked on the next
    // line.
    void cliquer(const char* bouton) {
        fenetre->findChild<QPushButton*>(QString::fromLatin1(bouton))->click();
    }
    // The condition is pasted into the SQL as it is and only `valeurs` are bound, so pass fixed
    // text here and variable data as values. The default condition counts the whole table.
    int factures(const QString& condition = QStringLiteral("1 = 1"),
                 const QVariantList& valeurs = {}) {
        return Sql::valeur(base.db(),
                           QStringLiteral("SELECT Count(*) FROM [Factures chauffage] WHERE ") +
                               condition,
                           valeurs)
            .toInt();
    }
    // Works out the expected number of invoices without the code under test: status 0, at least
    // one radiator, and a stay that overlaps the period. Dates are written month first, so March
    // is "03/01/2024" to "03/31/2024", and a stay that ends on March 1 still counts.
    int aFacturer(const char* debut, const char* fin) {
        return Sql::valeur(base.db(),
                           QStringLiteral("Select count(*) from personnel where Attribut = 0 and "
                                          "radiateur > 0 AND fin >=#%1# AND Début<=#%2#")
                               .arg(QString::fromLatin1(debut), QString::fromLatin1(fin)))
            .toInt();
    }
    // Generates March, confirming the properties dialog as it stands.
    void genererMars() {
        choisir(3);
        // Armed before the click, because the dialog opens and must be answered while click() is
        // still running.
        quandOuverte<ProprieteFacture>([](ProprieteFacture* d) { d->Continuer_Click(); });
        cliquer("Generer");
    }
    // The grid's row of the person of that code.
    int ligneDe(qint32 code) {
        // The first match wins: a person with two invoices in the period has two rows, and only
        // the upper one is returned.
        for (int r = 0; r < fenetre->modele()->rowCount(); ++r)
            if (fenetre->modele()->record(r).value(QStringLiteral("Code personnel")).toInt() ==
                code)
                return r;
        // The deletion test relies on this value to tell that the person has left the grid.
        return -1;
    }

    // Declared first, hence destroyed last: the MDI area and the windows in it, which were given
    // this database, are gone before it is.
    BaseTemporaire base{30, 2024};
    // `recus` keeps the boxes in the order they were shown, and `reponses` holds the answers to
    // give to questions, to be set before the click that asks them.
    MessagesEnregistres messages;
    QMdiArea mdi;
    // Not owned here: both pointers look at widgets that belong to `mdi`.
    Facturation_chauffage* fenetre = nullptr;
    QMdiSubWindow* cadre = nullptr;
};

// The periods follow the heating interval; the grid's caption names the
// period chosen.
TEST_F(FenetreFacturationChauffage, PeriodesSelonLIntervalleEtLegendes) {
    EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Facturation du chauffage"));
    EXPECT_EQ(fenetre->legende()->text(), QStringLiteral("Toutes les factures de l'année"));
    QStringList entetes;
    // Hidden columns are left out, so the expected text is what the user sees. "Code personnel" is
    // not among these headings, yet ligneDe() can read it from the model's record.
    for (int c = 0; c < fenetre->modele()->columnCount(); ++c)
        if (!fenetre->grille()->isColumnHidden(c))
            entetes << fenetre->modele()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(entetes.join(u'|'), QStringLiteral("Civilité|Nom|Prénom|Date|Nbre "
                                                 "radiateur|Somme annuelle|Fin|Début|Periode"));
    // Each row gives an interval, the number of its periods, the title of the group box, then an
    // entry to choose and its label. "Bimestriel" is expected to offer the same twelve months as
    // "Mensuel".
    const struct {
        const char* intervalle;
        int periodes;
        const char* cadre;
        int indice;
        const char* libelle;
    } cas[] = {
        {"Mensuel", 12, "Mois de facturation", 8, "Aout"},
        {"Trimestriel", 4, "Trimestre de facturation", 2, "2eme trimestre"},
        {"Bimestriel", 12, "Mois de facturation", 3, "Mars"},
    };
    for (const auto& c : cas) {
        // Written before the reopening, so that the new window is built from this interval.
        intervalle(c.intervalle);
        rouvrir();
        // One entry more than there are periods, since "Tous" comes first: 13 for twelve months, 5
        // for four quarters. An index in the list is thereby also the period's number, 3 for
        // March.
        ASSERT_EQ(fenetre->listeMois()->count(), c.periodes + 1) << c.intervalle;
        EXPECT_EQ(fenetre->listeMois()->itemText(0), QStringLiteral("Tous"));
        EXPECT_EQ(fenetre->findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(),
                  QString::fromUtf8(c.cadre));
        choisir(c.indice);
        EXPECT_EQ(fenetre->legende()->text(),
                  QStringLiteral("Factures pour la période de ") + QString::fromUtf8(c.libelle));
    }
    // Opening windows and browsing periods must not raise a box.
    EXPECT_TRUE(messages.recus.empty());
}

// The window has just been opened and is still on "Tous". No dialog answer is armed, as the
// refusal is expected before the properties are asked.
TEST_F(FenetreFacturationChauffage, TousRefuseSansRienCreer) {
    cliquer("Generer");
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Attention"));
    EXPECT_EQ(messages.recus[0].texte,
              QStringLiteral("Vous ne pouvez pas générer toutes les factures de l'année, vous "
                             "devez d'abord choisir un mois."));
    EXPECT_EQ(factures(), 0);
}

// A month generated, then asked again: refused, and the grid shows that
// month's invoices.
TEST_F(FenetreFacturationChauffage, GenerationPuisDoublonRefuse) {
    const int attendues = aFacturer("03/01/2024", "03/31/2024");
    // With nobody to invoice, the comparisons below would hold as 0 = 0 and prove nothing.
    ASSERT_GT(attendues, 0);
    genererMars();
    EXPECT_EQ(factures(QStringLiteral("Periode = 3")), attendues);
    ASSERT_FALSE(messages.recus.empty());
    EXPECT_EQ(messages.recus.back().icone, Message::Icone::Information);
    EXPECT_EQ(messages.recus.back().titre, QStringLiteral("Génération terminée"));
    EXPECT_EQ(messages.recus.back().texte,
              QStringLiteral("%1 factures ont été générées.").arg(attendues));
    // No period is chosen again after the generation: the window must have refreshed its grid by
    // itself.
    EXPECT_EQ(fenetre->modele()->rowCount(), attendues);
    EXPECT_EQ(fenetre->legende()->text(), QStringLiteral("Factures pour la période de Mars"));

    // Cleared so that the second attempt can be held to exactly one box.
    messages.recus.clear();
    // Leaving March and coming back makes the window load the period afresh. No dialog answer is
    // armed for the click that follows, since the refusal must come before the properties dialog.
    choisir(0);
    choisir(3);
    cliquer("Generer");
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Génération de factures"));
    EXPECT_EQ(messages.recus[0].texte,
              QStringLiteral("Les factures pour la periode de Mars ont déjà été générées."));
    EXPECT_EQ(fenetre->legende()->text(), QStringLiteral("Factures pour la période de Mars"));
    EXPECT_EQ(factures(), attendues);
}

TEST_F(FenetreFacturationChauffage, ProprietesFermeesRienNEstCree) {
    choisir(3);
    // Closing the dialog gives up the whole generation, without a box to say so.
    quandOuverte<ProprieteFacture>([](ProprieteFacture* d) { d->Fermer_Click(); });
    cliquer("Generer");
    EXPECT_TRUE(messages.recus.empty());
    EXPECT_EQ(factures(), 0);
}

// A person who cannot be invoiced: the box names him, no invoice stays.
TEST_F(FenetreFacturationChauffage, PersonneEnEchecNommeeEtRienNEstCree) {
    // The highest code is taken, so that a run in code order would already have made the other
    // invoices on reaching him; the final count of zero then proves that they were taken back.
    const QString nom =
        Sql::valeur(base.db(), QStringLiteral("SELECT Nom FROM Personnel WHERE Attribut = 0 AND "
                                              "Radiateur > 0 AND Fin >= #03/01/2024# AND Début "
                                              "<= #03/31/2024# ORDER BY [Code personnel] DESC"))
            .toString();
    ASSERT_FALSE(nom.isEmpty());
    // SQLite ranks text above any number, so 'cinq' still passes "Radiateur > 0": the person is
    // selected as before, but his radiators cannot be used in a calculation.
    Sql::executer(base.db(),
                  QStringLiteral("UPDATE Personnel SET Radiateur = 'cinq' WHERE Nom = ?"), {nom});
    genererMars();
    ASSERT_FALSE(messages.recus.empty());
    const Message& m = messages.recus.back();
    EXPECT_EQ(m.icone, Message::Icone::Avertissement);
    // Only the part that names the person is compared; the whole text is printed if it is not
    // found.
    EXPECT_TRUE(m.texte.contains(QStringLiteral("Personne : ") + nom)) << m.texte.toStdString();
    EXPECT_EQ(factures(), 0);
}

TEST_F(FenetreFacturationChauffage, AucunePersonneAFacturer) {
    // Without radiators nobody meets the selection, though there are still people housed in March.
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Radiateur = 0"));
    genererMars();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Attention"));
    EXPECT_EQ(messages.recus[0].texte,
              QStringLiteral("Il n'y a aucune facture à générer pour ce mois-ci."));
    EXPECT_EQ(factures(), 0);
}

// "Supprimer" names the person and the period and deletes, once agreed,
// all his heating invoices of that period, the individual one included.
TEST_F(FenetreFacturationChauffage, SupprimerDemandeDAbordPuisSupprimeLaPeriodeDeLaPersonne) {
    genererMars();
    // Other people's rows are needed to show that the deletion is limited to one person.
    ASSERT_GT(fenetre->modele()->rowCount(), 1);
    // The record is a copy, so the names and the code stay usable after the grid is reloaded.
    const QSqlRecord premiere = fenetre->modele()->record(0);
    const qint32 code = premiere.value(QStringLiteral("Code personnel")).toInt();
    // With the generated invoice, the person now has two for March and one for April. The April
    // one is there to show that the deletion keeps to the period.
    Declarations::creerFactureChauffageIndividuelle(base.db(), code, 3, {}, QDate(2024, 3, 5));
    Declarations::creerFactureChauffageIndividuelle(base.db(), code, 4, {}, QDate(2024, 4, 5));
    const int avant = factures();
    // The two invoices were stored without the window's knowledge; choosing March again brings the
    // new row into the grid before it is selected.
    choisir(3);
    fenetre->grille()->selectRow(ligneDe(code));

    messages.recus.clear();
    // Refusing comes first: the question must be asked and the count must not move.
    messages.reponses = {Message::Reponse::Non};
    cliquer("Supprimer");
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].icone, Message::Icone::Question);
    EXPECT_EQ(messages.recus[0].texte,
              QStringLiteral("Toutes les factures de chauffage de %1 %2 pour la période de Mars "
                             "vont être supprimées.\nEtes vous sûr de vouloir les supprimer ?")
                  .arg(premiere.value(QStringLiteral("Prénom")).toString(),
                       premiere.value(QStringLiteral("Nom")).toString()));
    EXPECT_EQ(factures(), avant);

    messages.reponses = {Message::Reponse::Oui};
    cliquer("Supprimer");
    // Two rows go for a single selected one: the generated March invoice and the individual one.
    EXPECT_EQ(factures(), avant - 2);
    EXPECT_EQ(factures(QStringLiteral("[Numero personnel] = ? AND Periode = 3"), {code}), 0);
    EXPECT_EQ(factures(QStringLiteral("[Numero personnel] = ? AND Periode = 4"), {code}), 1);
    // The grid must have been reloaded by the deletion itself, as no period is chosen in between.
    EXPECT_EQ(ligneDe(code), -1);
}

TEST_F(FenetreFacturationChauffage, ListeVideDitQuIlFautChoisirUneFacture) {
    cliquer("Supprimer");
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].texte,
              QStringLiteral("Choisissez d'abord une facture dans la liste."));
}

// Two invoices carry the same number: a double click on the second opens
// the second.
TEST_F(FenetreFacturationChauffage, DoubleClicOuvreLaLigneCliquee) {
    // The query has no ORDER BY, so which two persons come out is left to the database; the
    // expected names are therefore read from the grid further down.
    QSqlQuery q =
        Sql::executer(base.db(), QStringLiteral("SELECT [Code personnel] FROM Personnel WHERE "
                                                "Attribut = 0 AND Radiateur > 0 AND Fin >= "
                                                "#03/01/2024# AND Début <= #03/31/2024#"));
    Facturation::Proprietes_facture options;
    // The same options serve both calls, which gives both invoices the number X-1. The number
    // cannot tell them apart, only the person can.
    options.Numerotation_automatique = false;
    options.Numero_manuel = QStringLiteral("X-1");
    // `n < 2` is tested before next(), so the query stops after two persons. If there were fewer,
    // the row count asserted below would fail.
    for (int n = 0; n < 2 && q.next(); ++n)
        Declarations::creerFactureChauffageIndividuelle(base.db(), q.value(0).toInt(), 3, options,
                                                        QDate(2024, 3, 5));
    choisir(3);
    ASSERT_EQ(fenetre->modele()->rowCount(), 2);
    const QSqlRecord cliquee = fenetre->modele()->record(1);
    fenetre->grille()->selectRow(1);

    QStringList lu;
    // The handler runs later, inside the emit, and fills `lu` by reference; `lu` outlives it.
    quandOuverte<Detail_facture_chauffage>([&lu](Detail_facture_chauffage* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Détail de la facture de chauffage"));
        for (const char* nom : {"Nom", "Numero_facture", "Periode"})
            lu << d->findChild<QLabel*>(QString::fromLatin1(nom))->text();
        // The dialog must be closed here, or the emit below would not return.
        d->reject();
    });
    emit fenetre->grille()->doubleClicked(fenetre->modele()->index(1, 2));
    // Had the dialog not opened, `lu` would be empty and the indexing below out of range.
    ASSERT_EQ(lu.size(), 3);
    EXPECT_EQ(lu[0], QStringLiteral("Facturé à %1 %2 %3")
                         .arg(cliquee.value(QStringLiteral("Civilité")).toString(),
                              cliquee.value(QStringLiteral("Prénom")).toString(),
                              cliquee.value(QStringLiteral("Nom")).toString()));
    EXPECT_EQ(lu[1], QStringLiteral("Facture n° X-1"));
    EXPECT_EQ(lu[2], QStringLiteral("Pour la période 3"));
    EXPECT_TRUE(messages.recus.empty());
}

// Working year 2024; BERNARD Anne (901) is housed all year with 4
// radiators.
class DialogueFactureChauffageIndividuelle : public FenetreFacturationChauffage {
protected:
    // The base set-up must come first, as it prepares the tables. The establishment is copied from
    // an existing person, so that it is one the demo base really uses.
    void SetUp() override {
        FenetreFacturationChauffage::SetUp();
        Sql::executer(base.db(),
                      QStringLiteral("INSERT INTO Personnel ([Code personnel], Civilité, Nom, "
                                     "Prénom, Etablissement, Début, Fin, Attribut, Radiateur) "
                                     "SELECT 901, 'Mme', 'BERNARD', 'Anne', Etablissement, "
                                     "'2024-01-01', '2024-12-31', 0, 4 FROM Personnel LIMIT 1"));
    }
    // Selects the items whose text starts with `debut`. If none matches, nothing is selected and
    // no error is raised here; the test then fails on the box that asks for a choice.
    void choisirDans(QListWidget* liste, const QString& debut) {
        for (int i = 0; i < liste->count(); ++i)
            if (liste->item(i)->text().startsWith(debut))
                liste->item(i)->setSelected(true);
    }
};

// A person and a period are both needed; then the invoice is stored, the
// dialog stays open.
TEST_F(DialogueFactureChauffageIndividuelle, PersonneEtPeriodeRequisesPuisFacture) {
    // The dialog is never shown or executed: its slot is called directly, so no modal answer has
    // to be armed.
    Propriete_facture_chauffage_individuelle d(base.db());
    EXPECT_EQ(d.windowTitle(),
              QStringLiteral("Propriétés de la facturation individuelle du chauffage"));
    auto* personnes = d.findChild<QListWidget*>(QStringLiteral("Liste_personnel"));
    auto* periodes = d.findChild<QListWidget*>(QStringLiteral("Liste_mois"));
    ASSERT_EQ(periodes->count(), 12);

    // The first call has neither person nor period, the second only the person: the person is
    // asked for before the period.
    d.Continuer_Click();
    choisirDans(personnes, QStringLiteral("BERNARD Anne (901)"));
    d.Continuer_Click();
    ASSERT_EQ(messages.recus.size(), 2u);
    EXPECT_EQ(messages.recus[0].texte,
              QStringLiteral("Choisissez dans la liste la personne à facturer."));
    EXPECT_EQ(messages.recus[1].texte, QStringLiteral("Choisissez la période à facturer."));
    EXPECT_EQ(factures(), 0);

    choisirDans(periodes, QStringLiteral("Avril"));
    d.findChild<QCheckBox*>(QStringLiteral("Insere_ligne_libre"))->setChecked(true);
    d.findChild<QLineEdit*>(QStringLiteral("Libelle_ligne"))->setText(QStringLiteral("Ramonage"));
    // Typed with a comma, as in the French locale, and expected as 12.5 in the database.
    d.findChild<QLineEdit*>(QStringLiteral("Montant_ligne"))->setText(QStringLiteral("12,5"));
    d.Continuer_Click();
    ASSERT_EQ(messages.recus.size(), 3u);
    EXPECT_EQ(messages.recus[2].titre, QStringLiteral("Génération terminée"));
    EXPECT_EQ(messages.recus[2].texte, QStringLiteral("La facture a bien été générée."));
    EXPECT_TRUE(d.Ok);
    // Four radiators at 120 make 480 a year, hence 40 for one month of twelve. The free amount is
    // kept in its own column and not added to Montant. The automatic number begins with the
    // period, 4.
    EXPECT_EQ(factures(QStringLiteral("[Numero personnel] = 901 AND Periode = 4 AND [Numero "
                                      "facture] = '4-1' AND Montant = 40 AND [Montant libre] = "
                                      "12.5 AND [libelle libre] = 'Ramonage'")),
              1);

    // A second invoice for the same period is asked about first.
    messages.reponses = {Message::Reponse::Non};
    // The dialog has stayed open with its choices, so the same call asks for a second April
    // invoice. The boxes were not cleared, so the question is the fourth.
    d.Continuer_Click();
    ASSERT_EQ(messages.recus.size(), 4u);
    EXPECT_EQ(messages.recus[3].icone, Message::Icone::Question);
    EXPECT_EQ(factures(), 1);
}

TEST_F(DialogueFactureChauffageIndividuelle, TrimestresEtNumeroManuel) {
    // Set before the dialog is built, so that its list is made of quarters.
    intervalle("Trimestriel");
    Propriete_facture_chauffage_individuelle d(base.db());
    auto* periodes = d.findChild<QListWidget*>(QStringLiteral("Liste_mois"));
    ASSERT_EQ(periodes->count(), 4);
    EXPECT_EQ(periodes->item(0)->text(), QStringLiteral("1er trimestre"));
    const QList<QLabel*> etiquettes = d.findChildren<QLabel*>();
    // The label is searched by its text among all those of the dialog, so the check does not
    // depend on its object name.
    EXPECT_TRUE(std::any_of(etiquettes.begin(), etiquettes.end(),
                            [](QLabel* l) { return l->text() == QStringLiteral("Trimestre"); }));
    choisirDans(d.findChild<QListWidget*>(QStringLiteral("Liste_personnel")),
                QStringLiteral("BERNARD Anne (901)"));
    choisirDans(periodes, QStringLiteral("2eme"));
    d.findChild<QCheckBox*>(QStringLiteral("Numerotation_auto"))->setChecked(false);
    d.findChild<QLineEdit*>(QStringLiteral("Numerotation_manuelle"))
        ->setText(QStringLiteral("CH-7"));
    d.Continuer_Click();
    // The same 480 a year is now split in four: 120 for a quarter. The manual number is stored as
    // typed, without the period in front.
    EXPECT_EQ(factures(QStringLiteral("[Numero personnel] = 901 AND Periode = 2 AND [Numero "
                                      "facture] = 'CH-7' AND Montant = 120")),
              1);
}

} // namespace
