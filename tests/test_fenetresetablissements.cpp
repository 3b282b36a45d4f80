/*
 * Drives the establishment list, the detail form and the general index window with simulated
 * clicks and keys, then checks the widgets, the recorded messages and the rows in a temporary
 * database. The fixture plays the main window: the list gets callbacks that open the other two
 * windows, and the form gets one that refreshes the list. Answers to questions must be queued in
 * `messages` before the click or key that asks them. A window counts as closed once its QPointer
 * is null, which needs the pending deletions to be run first.
 */
#include "common/session.h"
#include "db/sql.h"
#include "fixture.h"
#include "messagesenregistres.h"
#include "reference/etablissements.h"
#include "reference/indexgeneraux.h"
#include "reference/ui/gestionetablissementdetail.h"
#include "reference/ui/gestionetablissements.h"
#include "reference/ui/indexgeneraux.h"
#include "reference/ui/modeleindexgeneraux.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

using Reponse = Message::Reponse;

// The windows as the main window shows them: children of an MDI area,
// closed for good when they close.
class FenetresEtablissements : public ::testing::Test {
protected:
    // The French locale is what the expected dates (15/03/2024) and decimal commas rest on. The
    // wait for activation matters because keyboard focus, which the grid tests look up through
    // QApplication::focusWidget(), exists only in an active window.
    void SetUp() override {
        Session::reinitialiser();
        Session::courante().appliquerLocale(QLocale(QLocale::French, QLocale::France));
        mdi.resize(1100, 750);
        mdi.show();
        QApplication::setActiveWindow(&mdi);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mdi));
    }
    // The session is shared by the whole process, so the locale set above would otherwise carry
    // over to the next test.
    void TearDown() override { Session::reinitialiser(); }

    QMdiSubWindow* montrer(QWidget* fenetre) {
        QMdiSubWindow* cadre = mdi.addSubWindow(fenetre);
        // Closing the frame deletes it together with the window inside it, which is what turns the
        // test's QPointer null.
        cadre->setAttribute(Qt::WA_DeleteOnClose);
        cadre->show();
        mdi.setActiveSubWindow(cadre);
        return cadre;
    }
    // Both callbacks keep the window they open in a fixture member, so a test can click in the
    // list and then look at `detail` or `index`.
    void ouvrirListe() {
        liste = new Gestion_etablissements(
            base.db(), [this](int code) { ouvrirDetail(code); },
            [this](int code, const QString& libelle) {
                index = new Index_generaux(base.db(), code, libelle);
                montrer(index);
            });
        montrer(liste);
    }
    // Also called directly by tests that open no list, hence the check on `liste` before it is
    // refreshed.
    void ouvrirDetail(int code) {
        detail = new Gestion_etablissement_detail(base.db(), code, [this] {
            if (liste)
                liste->Form_Activate();
        });
        montrer(detail);
    }
    void ouvrirIndex(int code) {
        index = new Index_generaux(base.db(), code, QStringLiteral("Lycée de l'Elorn"));
        montrer(index);
    }
    // Lets the closed windows go.
    static void finirFermetures() {
        // Delete-on-close only posts the deletion. The tests run outside an event loop, so they
        // have to dispatch it themselves before checking that a QPointer is null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A failed ASSERT leaves only this helper, not the calling test, which then goes on without
    // the click.
    static void cliquer(QWidget* fenetre, const char* bouton) {
        auto* b = fenetre->findChild<QPushButton*>(QString::fromLatin1(bouton));
        ASSERT_NE(b, nullptr) << bouton;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Types over the box's text (accents included, which key clicks cannot
    // send).
    static void saisir(QLineEdit* boite, const QString& texte) {
        // insert() replaces the selection and leaves the box marked as modified, as typing does,
        // whereas setText() would clear that mark.
        boite->selectAll();
        boite->insert(texte);
    }

    int etablissements() {
        return Sql::valeur(base.db(), QStringLiteral("SELECT Count(*) FROM Etablissement")).toInt();
    }
    // Writes straight to the database without going through a window, so a list or grid already
    // open does not show the row until it reads again. Returns the code that later calls use to
    // designate the establishment.
    int nouvelEtablissement(const QString& libelle = QStringLiteral("Lycée de l'Elorn")) {
        Etablissements::Fiche f;
        f.textes.insert(QStringLiteral("Libelle"), libelle);
        return Etablissements::enregistrer(base.db(), f);
    }
    QString texteListe(int ligne, int colonne) {
        return liste->tableau()->model()->index(ligne, colonne).data().toString();
    }

    // Members are destroyed in reverse order: declared first, the database and the message
    // recorder outlive the MDI area and the windows it still holds.
    BaseTemporaire base;
    MessagesEnregistres messages;
    QMdiArea mdi;
    // The MDI frames own these windows. The pointers only observe them and become null on
    // deletion, so EXPECT_FALSE(detail) means that the form is really gone.
    QPointer<Gestion_etablissements> liste;
    QPointer<Gestion_etablissement_detail> detail;
    QPointer<Index_generaux> index;
};

// Follows one establishment through its life: added from the list, read back from the database,
// shown in the list, then reopened and changed.
TEST_F(FenetresEtablissements, AjoutPuisModificationDepuisLaListe) {
    ouvrirListe();
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Liste des établissements"));
    cliquer(liste, "Cmdadd");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->code(), Etablissements::Nouveau);
    EXPECT_EQ(detail->focusWidget(), detail->boite(QStringLiteral("Numéro")));
    saisir(detail->boite(QStringLiteral("Numéro")), QStringLiteral("0290001A"));
    saisir(detail->boite(QStringLiteral("Libelle")), QStringLiteral("Lycée de l'Elorn"));
    saisir(detail->boite(QStringLiteral("Ville appartement")), QStringLiteral("Landerneau"));
    detail->chauffage()->setCurrentIndex(
        detail->chauffage()->findText(QStringLiteral("Individuel")));
    // A successful save also closes the form, without any message.
    cliquer(detail, "cmdUpdate");
    EXPECT_TRUE(messages.recus.empty());
    finirFermetures();
    EXPECT_FALSE(detail);

    ASSERT_EQ(etablissements(), 1);
    const int code =
        Sql::valeur(base.db(), QStringLiteral("SELECT [Code établissement] FROM Etablissement"))
            .toInt();
    // Read back through the reference module rather than the form, so the check covers what was
    // stored and not what the boxes held.
    const Etablissements::Fiche stockee = Etablissements::lire(base.db(), code);
    EXPECT_EQ(stockee.textes.value(QStringLiteral("Numéro")), QStringLiteral("0290001A"));
    EXPECT_EQ(stockee.textes.value(QStringLiteral("Ville appartement")),
              QStringLiteral("Landerneau"));
    EXPECT_EQ(stockee.chauffage, Etablissements::Chauffage::Individuel);

    // The list shows it under the columns' headings.
    QAbstractItemModel* m = liste->tableau()->model();
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("RNE"));
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Numéro"));
    EXPECT_EQ(texteListe(0, 0).toInt(), code);
    EXPECT_EQ(texteListe(0, 1), QStringLiteral("Lycée de l'Elorn"));

    // A double click opens it again; the change shows in the list.
    const QRect r = liste->tableau()->visualRect(m->index(0, 1));
    // The view accepts a double click only on the cell it last saw pressed, so a plain click comes
    // first. Both go to the viewport, whose coordinates visualRect() uses.
    QTest::mouseClick(liste->tableau()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(liste->tableau()->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->code(), code);
    EXPECT_EQ(detail->boite(QStringLiteral("Libelle"))->text(), QStringLiteral("Lycée de l'Elorn"));
    EXPECT_EQ(detail->chauffage()->currentText(), QStringLiteral("Individuel"));
    saisir(detail->boite(QStringLiteral("Ville")), QStringLiteral("Brest"));
    cliquer(detail, "cmdUpdate");
    // The pending deletions have not been run here: the list is up to date as soon as the click
    // returns.
    EXPECT_EQ(texteListe(0, 6), QStringLiteral("Brest"));
    // Still one row: saving a reopened form updates the establishment instead of adding a second
    // one.
    EXPECT_EQ(etablissements(), 1);
    EXPECT_TRUE(messages.recus.empty());
}

TEST_F(FenetresEtablissements, TexteTropLongRefuseFormulaireOuvert) {
    ouvrirDetail(Etablissements::Nouveau);
    QLineEdit* nom = detail->boite(QStringLiteral("Nom chef"));
    EXPECT_EQ(nom->maxLength(), 50);
    // A longer text can only come from elsewhere than the keyboard.
    nom->setMaxLength(60);
    // One character past the limit of 50. setText() also cuts at maxLength, so without the raised
    // limit the 51st character would be lost and nothing would be refused.
    nom->setText(QString(51, u'x'));
    cliquer(detail, "cmdUpdate");
    ASSERT_EQ(messages.recus.size(), 1u);
    // The message names the box by its label on the form, not by the column name "Nom chef", and
    // also carries the name of the procedure that failed.
    EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("Nom du chef d'étab. : ")));
    EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("cmdUpdate_Click")));
    EXPECT_TRUE(detail->isVisible());
    // After the refusal the text is left whole, so the user can shorten it instead of typing it
    // again.
    EXPECT_EQ(nom->text().size(), 51);
    EXPECT_EQ(etablissements(), 0);
}

// Closing the form asks only when something was typed: "Oui" saves, "Non"
// lets it go, "Annuler" keeps the form open.
TEST_F(FenetresEtablissements, FermetureDuFormulaire) {
    // An empty `reponse` means that no question is expected. `ajoutes` is the number of rows the
    // case adds, and `resteOuvert` tells whether the form survives the click.
    const struct {
        const char* nom;
        bool saisie;
        std::optional<Reponse> reponse;
        int ajoutes;
        bool resteOuvert;
    } cas[] = {
        {"rien_saisi", false, std::nullopt, 0, false},
        {"non", true, Reponse::Non, 0, false},
        {"annuler", true, Reponse::Annuler, 0, true},
        {"oui", true, Reponse::Oui, 1, false},
    };
    for (const auto& c : cas) {
        messages.recus.clear();
        // The cases share one database and "oui" leaves a row in it, so each case is measured by
        // the difference and not by the total.
        const int avant = etablissements();
        ouvrirDetail(Etablissements::Nouveau);
        if (c.saisie)
            saisir(detail->boite(QStringLiteral("Libelle")), QStringLiteral("Collège Kerichen"));
        if (c.reponse)
            messages.reponses.push_back(*c.reponse);
        cliquer(detail, "cmdClose");
        finirFermetures();
        EXPECT_EQ(messages.recus.size(), c.reponse ? 1u : 0u) << c.nom;
        EXPECT_EQ(etablissements() - avant, c.ajoutes) << c.nom;
        EXPECT_EQ(static_cast<bool>(detail), c.resteOuvert) << c.nom;
        if (detail) {
            EXPECT_EQ(detail->boite(QStringLiteral("Libelle"))->text(),
                      QStringLiteral("Collège Kerichen"));
            // Only "annuler" gets here. Its form still holds typed text, so closing it asks again;
            // "Non" drops it without a row, and the next case starts with no form left open.
            messages.reponses.push_back(Reponse::Non);
            cliquer(detail, "cmdClose");
            finirFermetures();
        }
    }
}

TEST_F(FenetresEtablissements, SansEtablissementChoisiLaListePrevient) {
    ouvrirListe();
    // Both buttons act on the chosen row, one opening the form and the other the indexes. With no
    // row chosen, each must give the same notice and open nothing.
    for (const char* bouton : {"Modifier", "Command1"}) {
        messages.recus.clear();
        cliquer(liste, bouton);
        ASSERT_EQ(messages.recus.size(), 1u) << bouton;
        EXPECT_EQ(messages.recus[0].icone, Message::Icone::Information) << bouton;
        EXPECT_EQ(messages.recus[0].texte,
                  QStringLiteral("Choisissez d'abord un établissement dans la liste."));
    }
    EXPECT_FALSE(detail);
    EXPECT_FALSE(index);
}

TEST_F(FenetresEtablissements, SuppressionRefuseeTantQueDesPersonnesLUtilisent) {
    const int code = nouvelEtablissement();
    // This reading gives the deletion at the end something to take away along with the
    // establishment.
    IndexGeneraux::enregistrer(base.db(), {std::nullopt, code, 1, QDate(2024, 1, 2), 5, {}});
    for (const char* nom : {"Durand", "Le Gall"})
        Sql::executer(base.db(),
                      QStringLiteral("INSERT INTO Personnel (Nom, Etablissement) VALUES (?, ?)"),
                      {QString::fromLatin1(nom), code});
    ouvrirListe();
    // Selecting the row is enough for "Modifier" to know which establishment to open.
    liste->tableau()->selectRow(0);
    cliquer(liste, "Modifier");
    ASSERT_TRUE(detail);
    cliquer(detail, "cmdDelete");
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("est utilisé par 2 personnes")))
        << messages.recus[0].texte.toStdString();
    // A refused deletion leaves both the form and the row in place, so the same form can try again
    // below.
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(etablissements(), 1);

    // Once nobody uses it, it goes at once with its readings.
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Etablissement = NULL"));
    cliquer(detail, "cmdDelete");
    finirFermetures();
    // The count is still the one from the refusal: the accepted deletion neither asks nor reports
    // anything.
    EXPECT_EQ(messages.recus.size(), 1u);
    EXPECT_FALSE(detail);
    EXPECT_EQ(etablissements(), 0);
    EXPECT_EQ(Sql::valeur(base.db(), QStringLiteral("SELECT Count(*) FROM Index_generaux")).toInt(),
              0);
    EXPECT_EQ(liste->tableau()->model()->rowCount(), 0);
}

// With nothing stored yet, deleting only empties the boxes: no question, no row touched, and the
// form stays open for another entry.
TEST_F(FenetresEtablissements, SupprimerUnNouveauVideLeFormulaire) {
    ouvrirDetail(Etablissements::Nouveau);
    saisir(detail->boite(QStringLiteral("Libelle")), QStringLiteral("Collège Kerichen"));
    cliquer(detail, "cmdDelete");
    EXPECT_TRUE(messages.recus.empty());
    EXPECT_TRUE(detail->isVisible());
    EXPECT_TRUE(detail->boite(QStringLiteral("Libelle"))->text().isEmpty());
    EXPECT_EQ(etablissements(), 0);
}

// What another window wrote shows as soon as the list is active again.
TEST_F(FenetresEtablissements, ListeRelueQuandElleRedevientActive) {
    ouvrirListe();
    QMdiSubWindow* cadreListe = mdi.activeSubWindow();
    // Any other window will do: it takes the activation away from the list, so that giving it back
    // below is a real change.
    montrer(new QWidget);
    nouvelEtablissement(QStringLiteral("Lycée Vauban"));
    // Still empty, although the row is in the database: the list does not follow writes by itself,
    // and the activation is what makes it read again.
    EXPECT_EQ(liste->tableau()->model()->rowCount(), 0);
    mdi.setActiveSubWindow(cadreListe);
    ASSERT_EQ(liste->tableau()->model()->rowCount(), 1);
    EXPECT_EQ(texteListe(0, 1), QStringLiteral("Lycée Vauban"));
}

// The general indexes: the grid of a tab typed in from the keyboard.
class FenetreIndex : public FenetresEtablissements {
protected:
    // The establishment has to exist before the window opens on its code. Each test therefore
    // starts with the index window open and no reading stored.
    void SetUp() override {
        FenetresEtablissements::SetUp();
        code = nouvelEtablissement();
        ouvrirIndex(code);
    }
    // Tabs count from 0 while the grids' names and the stored Energie count from 1: tab 4 holds
    // DataGrid5 and Energie 5.
    QTableView* grille(int onglet) { return index->grille(onglet); }
    ModeleIndexGeneraux* modele(int onglet) { return index->modele(onglet); }
    // Opens the cell's editor with F2, types over its text and ends with
    // Enter (which the grid acts on once the key has been handled).
    void saisirCellule(int onglet, int ligne, int colonne, const QString& texte) {
        // The grid must be on the visible tab, since a hidden one cannot take the focus and no
        // editor would be found. An empty `texte` sends no key, so the cell keeps what it held.
        QTableView* g = grille(onglet);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(ligne, colonne));
        QTest::keyClick(g, Qt::Key_F2);
        auto* editeur = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editeur, nullptr);
        editeur->selectAll();
        QTest::keyClicks(editeur, texte);
        QTest::keyClick(editeur, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The cells are all on one row, so moving between them does not leave it and nothing is
    // written yet. An empty comment leaves that cell untouched.
    void saisirReleve(int onglet, int ligne, const QString& date, const QString& releve,
                      const QString& commentaire = {}) {
        saisirCellule(onglet, ligne, ModeleIndexGeneraux::DateSaisie, date);
        saisirCellule(onglet, ligne, ModeleIndexGeneraux::Index, releve);
        if (!commentaire.isEmpty())
            saisirCellule(onglet, ligne, ModeleIndexGeneraux::Commentaire, commentaire);
    }
    // Leaves the row as a user would, with the arrow key.
    void quitterLaLigne(int onglet) {
        QTest::keyClick(grille(onglet), Qt::Key_Down);
        QApplication::processEvents();
    }
    int releves() {
        return Sql::valeur(base.db(), QStringLiteral("SELECT Count(*) FROM Index_generaux"))
            .toInt();
    }

    int code = 0;
};

TEST_F(FenetreIndex, ReleveSurGazCiterneSeulement) {
    EXPECT_EQ(index->windowTitle(), QStringLiteral("Index généraux - Lycée de l'Elorn"));
    QTabWidget* onglets = index->onglets();
    ASSERT_EQ(onglets->count(), 6);
    const int gazCiterne = 4;
    EXPECT_EQ(onglets->tabText(gazCiterne), QStringLiteral("Gaz citerne"));
    EXPECT_EQ(grille(gazCiterne)->objectName(), QStringLiteral("DataGrid5"));
    // Brings the grid into view, without which it could not receive the keys.
    onglets->setCurrentIndex(gazCiterne);

    saisirReleve(gazCiterne, 0, QStringLiteral("15/03/2024"), QStringLiteral("1234.5"),
                 QStringLiteral("Cuve pleine"));
    // Ending each cell with Enter only changes the grid; the row reaches the database when it is
    // left.
    EXPECT_EQ(releves(), 0);
    quitterLaLigne(gazCiterne);
    EXPECT_TRUE(messages.recus.empty());

    QSqlQuery q = Sql::executer(base.db(), QStringLiteral("SELECT [Code établissement], "
                                                          "[Date saisie], [Index], Energie, "
                                                          "Commentaire FROM Index_generaux"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), code);
    // The date typed as 15/03/2024 is stored as ISO text, independent of the locale.
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2024-03-15"));
    EXPECT_EQ(q.value(2).toDouble(), 1234.5);
    EXPECT_EQ(q.value(3).toInt(), 5);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("Cuve pleine"));
    EXPECT_FALSE(q.next());

    // Every other tab shows only its empty line.
    for (int onglet = 0; onglet < onglets->count(); ++onglet) {
        onglets->setCurrentIndex(onglet);
        // The tab with the reading counts two rows, the stored one and the empty line for the next
        // entry.
        EXPECT_EQ(modele(onglet)->rowCount(), onglet == gazCiterne ? 2 : 1) << onglet;
    }
    // Shown again as it is stored.
    onglets->setCurrentIndex(gazCiterne);
    EXPECT_EQ(modele(gazCiterne)->index(0, 0).data().toString(), QStringLiteral("15/03/2024"));
    // Typed with a point as 1234.5, the number comes back in the French form, with grouped
    // thousands and a decimal comma.
    EXPECT_EQ(modele(gazCiterne)->index(0, 1).data().toString(), QStringLiteral("1 234,5"));
}

// A bad reading is reported naming its column and stays in the grid, on
// its row, for correction; nothing is written until it is right.
TEST_F(FenetreIndex, ReleveRefuseResteDansLaGrille) {
    // `colonne` is the heading the message must contain. In "sans_date" the reading is valid and
    // the missing date alone causes the refusal.
    const struct {
        const char* nom;
        const char* date;
        const char* releve;
        const char* colonne;
    } cas[] = {
        {"index_pas_un_nombre", "01/02/2024", "douze", "Index : "},
        {"index_negatif", "01/02/2024", "-4", "Index : "},
        {"sans_date", "", "12", "Date saisie : "},
    };
    for (const auto& c : cas) {
        messages.recus.clear();
        saisirReleve(0, 0, QString::fromUtf8(c.date), QString::fromUtf8(c.releve));
        quitterLaLigne(0);
        ASSERT_EQ(messages.recus.size(), 1u) << c.nom;
        EXPECT_TRUE(messages.recus[0].texte.contains(QString::fromUtf8(c.colonne)))
            << c.nom << " : " << messages.recus[0].texte.toStdString();
        EXPECT_EQ(releves(), 0) << c.nom;
        // The Down key had moved off the row, so the grid must have brought the user back to it.
        EXPECT_EQ(grille(0)->currentIndex().row(), 0) << c.nom;
        EXPECT_TRUE(modele(0)->estModifiee(0)) << c.nom;
        // The text is kept exactly as typed, even "douze", which is not a number.
        EXPECT_EQ(modele(0)->index(0, 1).data().toString(), QString::fromUtf8(c.releve)) << c.nom;

        // Nor can the user leave the tab with it.
        index->onglets()->setCurrentIndex(2);
        EXPECT_EQ(index->onglets()->currentIndex(), 0) << c.nom;
        // The attempt to change tab checks the row again and gives a second message. The count
        // then stays at 2, which shows that the corrected row passes silently.
        EXPECT_EQ(messages.recus.size(), 2u) << c.nom;

        // Corrected, it is written when the row is left.
        saisirReleve(0, 0, QStringLiteral("01/02/2024"), QStringLiteral("12"));
        quitterLaLigne(0);
        EXPECT_EQ(messages.recus.size(), 2u) << c.nom;
        EXPECT_EQ(releves(), 1) << c.nom;
        // The deletion bypasses the model, so it has to read again. Row 0 is then the empty line,
        // which "sans_date" relies on since it types nothing in the date cell.
        Sql::executer(base.db(), QStringLiteral("DELETE FROM Index_generaux"));
        modele(0)->relire();
    }
}

TEST_F(FenetreIndex, FermetureAvecUnReleveNonEcrit) {
    saisirReleve(0, 0, QStringLiteral("01/02/2024"), QStringLiteral("12"));
    // One answer for each click on "Fermer", taken in order: the first keeps the window and its
    // unwritten reading, the second writes it and lets the window close.
    messages.reponses = {Reponse::Annuler, Reponse::Oui};
    cliquer(index, "Fermer");
    finirFermetures();
    ASSERT_TRUE(index);
    EXPECT_EQ(releves(), 0);
    cliquer(index, "Fermer");
    finirFermetures();
    EXPECT_FALSE(index);
    EXPECT_EQ(messages.recus.size(), 2u);
    EXPECT_EQ(releves(), 1);
}

// Escape in a cell being edited drops that edit and keeps the window; the
// next Escape closes it.
TEST_F(FenetreIndex, EchapAnnuleLaCelluleSaisiePuisFerme) {
    QTableView* g = grille(0);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, ModeleIndexGeneraux::Commentaire));
    QTest::keyClick(g, Qt::Key_F2);
    auto* editeur = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editeur, nullptr);
    QTest::keyClicks(editeur, QStringLiteral("Note"));
    QTest::keyClick(editeur, Qt::Key_Escape);
    // Had the first Escape closed the window, running the deletions here would make `index` null
    // and the next check would catch it.
    finirFermetures();
    ASSERT_TRUE(index);
    // A negative row means that no row is modified: the abandoned "Note" never reached the model,
    // so the second Escape closes without a question.
    EXPECT_LT(modele(0)->premiereLigneModifiee(), 0);
    QTest::keyClick(g, Qt::Key_Escape);
    finirFermetures();
    EXPECT_FALSE(index);
    EXPECT_TRUE(messages.recus.empty());
}

// Delete (or the context menu) takes the row away once the user agrees.
TEST_F(FenetreIndex, SuppressionDUneLigne) {
    for (int jour : {1, 2})
        IndexGeneraux::enregistrer(base.db(),
                                   {std::nullopt, code, 1, QDate(2024, 1, jour), 100.0 + jour, {}});
    // The window was opened in SetUp(), before these two readings were written.
    modele(0)->relire();
    auto* action = grille(0)->findChild<QAction*>(QStringLiteral("Supprimer_ligne"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Supprimer la ligne"));

    grille(0)->setFocus();
    grille(0)->setCurrentIndex(modele(0)->index(0, 0));
    // Refusing must leave both readings. The list of answers is then assigned afresh, so the
    // second key press gets "Oui".
    messages.reponses = {Reponse::Non};
    QTest::keyClick(grille(0), Qt::Key_Delete);
    EXPECT_EQ(releves(), 2);
    messages.reponses = {Reponse::Oui};
    QTest::keyClick(grille(0), Qt::Key_Delete);
    ASSERT_EQ(messages.recus.size(), 2u);
    // The question names the date of the row it is about, here the first one, so the user can tell
    // which reading will go.
    EXPECT_TRUE(messages.recus[1].texte.contains(QStringLiteral("01/01/2024")));
    EXPECT_EQ(releves(), 1);
    // One reading and the empty line remain, and the reading of 2 January has moved up to row 0.
    EXPECT_EQ(modele(0)->rowCount(), 2);
    EXPECT_EQ(modele(0)->index(0, 0).data().toString(), QStringLiteral("02/01/2024"));
}

} // namespace
