/*
 * Checks the grid in which grades and their allotted amounts are edited, together with the
 * recalculation of persons that follows a save. The fixture fills a temporary database with three
 * grades and three persons, then opens the window in an active MDI area, since in-cell editing
 * needs real keyboard focus. Edits take two routes: directly through the model, or through a
 * cell's editor when the keys themselves matter. They stay in the grid until the window is saved,
 * so the tests compare what the grid shows with what the tables hold. Each person starts with a
 * marker amount that tells whether a recalculation took place.
 */
#include "common/session.h"
#include "db/sql.h"
#include "fixture.h"
#include "messagesenregistres.h"
#include "reference/ui/gestiongrades.h"
#include "reference/ui/modelegrades.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Column positions in the grid's model, in the order of the titles checked below. The enum is
// unscoped so that its names convert to the int the helpers take.
enum Colonne { Code, Categorie, Libelle, Collectif, Individuel, TypeLogement };

// Grade 1 is used by two persons, 2 by one, 3 by nobody; French formats.
class FenetreGrades : public ::testing::Test {
protected:
    void SetUp() override {
        Session::reinitialiser();
        Session::courante().appliquerLocale(QLocale(QLocale::French, QLocale::France),
                                            QStringLiteral("€"));
        // The year matches the dates given to the persons below, whose stay covers all of 2023, so
        // a recalculation yields the grade's full amount.
        executer("UPDATE Constantes SET Annee_en_cours = 2023");
        executer("INSERT INTO Grade ([Code grade], Categorie, [Libellé emploi], [Attribut "
                 "Collectif], [Attribut Individuel], type_logement) VALUES "
                 "(1, 'A', 'Proviseur', 1830, 2135, 'NAS'), "
                 "(2, 'B', 'Gestionnaire', 1525, NULL, 'NAS'), "
                 "(3, 'C', 'Agent', 610, 915, 'COP')");
        // Attribut starts at 999, an amount no grade has: finding it later means that the person
        // was not recalculated. The first pair is spelt out because the element type of the list
        // is deduced from it.
        for (const auto& [nom, grade] : {std::pair{"ANDRE", 1}, {"BLANC", 1}, {"CLEMENT", 2}})
            executer("INSERT INTO Personnel (Nom, Grade, [Code chauffage], Début, Fin, [Valeur "
                     "locative brut], Radiateur, Type_calcul, Nombre_piece, Tranche_salaire, "
                     "Attribut) VALUES (?, ?, 1, ?, ?, 3650, 2, 0, 2, 1, 999)",
                     {QString::fromLatin1(nom), grade, QDate(2023, 1, 1), QDate(2023, 12, 31)});
        sousFenetre = mdi.addSubWindow(fenetre = new Gestion_grades(base.db()));
        sousFenetre->show();
        mdi.resize(1000, 500);
        // editer() looks for the widget that has the focus, which exists only in an active window;
        // the fixture waits for activation and stops there if it does not come.
        mdi.show();
        QApplication::setActiveWindow(&mdi);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mdi));
    }
    void TearDown() override { Session::reinitialiser(); }

    // The SQL is read as UTF-8 because column names such as Libellé emploi and Début hold accents.
    void executer(const char* sql, const QVariantList& valeurs = {}) {
        Sql::executer(base.db(), QString::fromUtf8(sql), valeurs);
    }
    QVariant valeur(const char* sql) { return Sql::valeur(base.db(), QString::fromUtf8(sql)); }
    // Flattens the whole Grade table into one string, so a test can show in a single comparison
    // that nothing was written. Sorting on the first column keeps the result independent of
    // storage order. A null amount reads as an empty text.
    QString stockes() {
        QStringList lignes;
        QSqlQuery q = Sql::executer(base.db(), QStringLiteral("SELECT * FROM Grade ORDER BY 1"));
        while (q.next())
            for (int i = 0; i < 6; ++i)
                lignes << q.value(i).toString();
        return lignes.join(u'|');
    }
    QPushButton* bouton(const char* nom) {
        return fenetre->findChild<QPushButton*>(QString::fromLatin1(nom));
    }
    QModelIndex cellule(int ligne, int colonne) { return fenetre->modele()->index(ligne, colonne); }
    QString affiche(int ligne, int colonne) {
        return fenetre->modele()->data(cellule(ligne, colonne), Qt::DisplayRole).toString();
    }
    // Opens the cell's editor with F2 and gives it back, its text selected.
    QLineEdit* editer(int ligne, int colonne) {
        // The table needs the focus and a current cell before F2 can open an editor. The editor
        // then takes the focus, which is how it is found; if none opened, the cast gives null, and
        // callers assert on that before typing.
        QTableView* t = fenetre->tableau();
        t->setFocus();
        t->setCurrentIndex(cellule(ligne, colonne));
        QTest::keyClick(t, Qt::Key_F2);
        auto* editeur = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editeur)
            editeur->selectAll();
        return editeur;
    }
    // Goes through the model without an editor, so conversions made while typing do not apply. The
    // ASSERT leaves this helper alone: the test that called it carries on after a failure.
    void saisir(int ligne, int colonne, const QString& texte) {
        ASSERT_TRUE(fenetre->modele()->setData(cellule(ligne, colonne), texte));
    }
    bool ouverte() { return !mdi.subWindowList().isEmpty(); }

    // Destroyed last, after the area has taken down the windows that work on this database.
    BaseTemporaire base;
    MessagesEnregistres messages;
    QMdiArea mdi;
    Gestion_grades* fenetre = nullptr;
    QMdiSubWindow* sousFenetre = nullptr;
};

TEST_F(FenetreGrades, ColonnesMontantsEtAvis) {
    EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Gestion des codes grades"));
    EXPECT_EQ(fenetre->tableau()->objectName(), QStringLiteral("Tableau"));
    const QStringList titres = {QStringLiteral("Code grade"),
                                QStringLiteral("Grade"),
                                QStringLiteral("Libellé emploi"),
                                QStringLiteral("Montant attribué pour un chauffage collectif"),
                                QStringLiteral("Montant attribué pour un chauffage individuel"),
                                QStringLiteral("Type de logement")};
    ModeleGrades* m = fenetre->modele();
    ASSERT_EQ(m->columnCount(), titres.size());
    for (int i = 0; i < titres.size(); ++i)
        EXPECT_EQ(m->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(), titres[i]);
    // Three grades and the blank line for a new one, whose header is "*".
    EXPECT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->headerData(3, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("*"));
    EXPECT_EQ(affiche(0, Code), QStringLiteral("1"));
    EXPECT_EQ(affiche(0, Libelle), QStringLiteral("Proviseur"));
    EXPECT_EQ(affiche(0, Collectif), QStringLiteral("1 830,00 €"));
    // The missing amount of grade 2 shows as an empty cell, not as zero.
    EXPECT_EQ(affiche(1, Individuel), QString());
    EXPECT_EQ(affiche(2, TypeLogement), QStringLiteral("COP"));
    EXPECT_EQ(fenetre->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              QStringLiteral("Le montant attribué est déterminé par le département pour les "
                             "collèges et la région pour les lycées."));
    // Asserted first, since the lines below use the buttons without checking them.
    for (const char* nom : {"Cmddel", "Modifier", "Fermer"})
        ASSERT_NE(bouton(nom), nullptr) << nom;
    EXPECT_EQ(bouton("Cmddel")->text(), QStringLiteral("Supprimer"));
    EXPECT_EQ(bouton("Modifier")->text(), QStringLiteral("Enregistrer"));
}

// An amount typed with a full stop takes the decimal comma; a grade typed on
// the last line is added; "Enregistrer" takes the cell still being edited,
// stores, recalculates every person and closes.
TEST_F(FenetreGrades, SaisieEnregistreeRecalculeEtFerme) {
    saisir(3, Code, QStringLiteral("9"));
    saisir(3, Libelle, QStringLiteral("Infirmière"));
    EXPECT_EQ(fenetre->modele()->rowCount(), 5);
    EXPECT_EQ(affiche(3, Collectif), QStringLiteral("0,00 €"));

    QLineEdit* editeur = editer(0, Collectif);
    ASSERT_NE(editeur, nullptr);
    // Typed key by key because the full stop becomes a comma in the editor. No Return follows: the
    // click on the button must bring the text still in the editor into the grid.
    QTest::keyClicks(editeur, QStringLiteral("1500.5"));
    EXPECT_EQ(editeur->text(), QStringLiteral("1500,5"));
    bouton("Modifier")->click();

    EXPECT_TRUE(messages.recus.empty()) << messages.recus.front().texte.toStdString();
    EXPECT_FALSE(ouverte());
    EXPECT_DOUBLE_EQ(
        valeur("SELECT [Attribut Collectif] FROM Grade WHERE [Code grade] = 1").toDouble(), 1500.5);
    EXPECT_EQ(valeur("SELECT [Libellé emploi] FROM Grade WHERE [Code grade] = 9").toString(),
              QStringLiteral("Infirmière"));
    // ANDRE moves from the 999 marker to the new amount of grade 1. CLEMENT gets 1525 although
    // grade 2 was not edited, which shows that the recalculation is not limited to the grades
    // changed.
    EXPECT_DOUBLE_EQ(valeur("SELECT Attribut FROM Personnel WHERE Nom = 'ANDRE'").toDouble(),
                     1500.5);
    EXPECT_DOUBLE_EQ(valeur("SELECT Attribut FROM Personnel WHERE Nom = 'CLEMENT'").toDouble(),
                     1525);
}

TEST_F(FenetreGrades, MontantVideDevientZero) {
    QLineEdit* editeur = editer(1, Collectif);
    ASSERT_NE(editeur, nullptr);
    // The editor's text is already selected, so one key empties it and Return commits the empty
    // cell.
    QTest::keyClick(editeur, Qt::Key_Delete);
    QTest::keyClick(editeur, Qt::Key_Return);
    QApplication::processEvents(); // the grid commits the cell after the key
    EXPECT_EQ(affiche(1, Collectif), QStringLiteral("0,00 €"));
    EXPECT_TRUE(fenetre->modele()->modifie());
}

// Escape in a cell drops what was typed there; once no cell is edited it
// closes the window.
TEST_F(FenetreGrades, EchapAnnuleLaCelluleSaisiePuisFerme) {
    QLineEdit* editeur = editer(0, Libelle);
    ASSERT_NE(editeur, nullptr);
    QTest::keyClicks(editeur, QStringLiteral("Principal"));
    // The first Escape goes to the editor and must stop there; if the window took it as well, it
    // would close. The second is sent to the table, with no editor open. Nothing was changed in
    // the grid, so closing asks nothing.
    QTest::keyClick(editeur, Qt::Key_Escape);
    EXPECT_TRUE(ouverte());
    EXPECT_EQ(affiche(0, Libelle), QStringLiteral("Proviseur"));
    QTest::keyClick(fenetre->tableau(), Qt::Key_Escape);
    EXPECT_FALSE(ouverte());
    EXPECT_TRUE(messages.recus.empty());
}

// A grade that persons use stays, with a message that counts them; an
// unused one leaves the grid at once and the table when the grid is saved.
TEST_F(FenetreGrades, SupprimerRefusePourUnGradeUtilise) {
    // The line of the current cell decides which grade is deleted; the column plays no part.
    fenetre->tableau()->setCurrentIndex(cellule(0, Libelle));
    bouton("Cmddel")->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.startsWith(
        QStringLiteral("Le grade 1 est utilisé par 2 personnes : il ne peut pas être supprimé.")));
    EXPECT_TRUE(messages.recus[0].texte.endsWith(
        QStringLiteral("Procédure : Cmddel_Click\nModule : Gestion_grades")));
    EXPECT_EQ(fenetre->modele()->rowCount(), 4);
    // A refused deletion must not mark the grid as changed, or closing would ask to save nothing.
    EXPECT_FALSE(fenetre->modele()->modifie());

    messages.recus.clear();
    fenetre->tableau()->setCurrentIndex(cellule(2, Libelle));
    bouton("Cmddel")->click();
    EXPECT_TRUE(messages.recus.empty());
    // Three lines are left: two grades and the blank one. The table still holds three grades until
    // the click on Modifier brings it down to two.
    EXPECT_EQ(fenetre->modele()->rowCount(), 3);
    EXPECT_EQ(valeur("SELECT Count(*) FROM Grade").toInt(), 3);
    bouton("Modifier")->click();
    EXPECT_EQ(valeur("SELECT Count(*) FROM Grade").toInt(), 2);
}

TEST_F(FenetreGrades, EnregistrementRefuseGardeLaFenetreEtLaSaisie) {
    const QString avant = stockes();
    // This amount is valid, but the duplicate code below must keep it out of the table as well.
    saisir(0, Individuel, QStringLiteral("2500"));
    // Gives the third grade the code of the first. The message counts lines from 1, so rows 0 and
    // 2 are named as 1 and 3.
    saisir(2, Code, QStringLiteral("1"));
    bouton("Modifier")->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.startsWith(
        QStringLiteral("Code grade : le code 1 est donné aux lignes 1 et 3.")));
    EXPECT_TRUE(messages.recus[0].texte.endsWith(
        QStringLiteral("Procédure : Modifier_Click\nModule : Gestion_grades")));
    EXPECT_TRUE(ouverte());
    EXPECT_EQ(affiche(2, Code), QStringLiteral("1"));
    EXPECT_EQ(affiche(0, Individuel), QStringLiteral("2 500,00 €"));
    EXPECT_EQ(stockes(), avant);
    // The marker is still there, so the refused save did not start a recalculation.
    EXPECT_DOUBLE_EQ(valeur("SELECT Attribut FROM Personnel WHERE Nom = 'ANDRE'").toDouble(), 999);
}

TEST_F(FenetreGrades, FermerAvecDesModificationsDemandeSiEnregistrer) {
    // The order matters: Annuler leaves the window open for the next case, Non closes it without
    // storing, and Oui comes last because it changes the stored amount.
    const struct {
        Message::Reponse reponse;
        bool resteOuverte;
        double montantStocke;
    } cas[] = {
        {Message::Reponse::Annuler, true, 1830},
        {Message::Reponse::Non, false, 1830},
        {Message::Reponse::Oui, false, 1900},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(static_cast<int>(c.reponse));
        // Reopened only after a case that closed it; after Annuler the same window is used again
        // with its unsaved 1900.
        if (!ouverte()) {
            sousFenetre = mdi.addSubWindow(fenetre = new Gestion_grades(base.db()));
            sousFenetre->show();
        }
        saisir(0, Collectif, QStringLiteral("1900"));
        messages.recus.clear();
        messages.reponses = {c.reponse};
        bouton("Fermer")->click();
        ASSERT_EQ(messages.recus.size(), 1u);
        EXPECT_EQ(messages.recus[0].icone, Message::Icone::Question);
        EXPECT_EQ(messages.recus[0].boutons, Message::Boutons::OuiNonAnnuler);
        EXPECT_EQ(ouverte(), c.resteOuverte);
        EXPECT_DOUBLE_EQ(
            valeur("SELECT [Attribut Collectif] FROM Grade WHERE [Code grade] = 1").toDouble(),
            c.montantStocke);
        // Cancelling must also keep the typed amount in the grid, not just the window.
        if (c.resteOuverte) {
            EXPECT_EQ(affiche(0, Collectif), QStringLiteral("1 900,00 €"));
        }
    }
    // Saved from the question, every person was recalculated too.
    EXPECT_DOUBLE_EQ(valeur("SELECT Attribut FROM Personnel WHERE Nom = 'BLANC'").toDouble(), 1900);
}

TEST_F(FenetreGrades, FermerSansModificationNeDemandeRien) {
    // The counterpart of the test above: with nothing changed, the same button closes without a
    // question.
    bouton("Fermer")->click();
    EXPECT_TRUE(messages.recus.empty());
    EXPECT_FALSE(ouverte());
}

} // namespace
