/*
 * Checks the window that computes an establishment's weighted headcount and the rights that follow
 * from it. The fixture stores two establishments in a temporary database and opens the window on
 * them; the tests then type counts with real key presses, click buttons by object name, and
 * compare the boxes, the result labels and the stored row as lists of strings. Those lists are
 * positional, so the order of the box names, of the columns read back and of the expected values
 * has to stay the same. Questions are answered from a list the test fills beforehand. A last test
 * opens the window with no establishment at all.
 */
#include "common/session.h"
#include "db/sql.h"
#include "fixture.h"
#include "headcount/ui/fenetreeffectif.h"
#include "messagesenregistres.h"
#include "reports/ui/apercuetat.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

// Builds an expected list to compare with boites(), resultats() or stockes(). The texts are read
// as Latin-1, which suits the digits used here; accented texts go through QStringLiteral instead.
QStringList textes(std::initializer_list<const char*> liste) {
    QStringList t;
    for (const char* texte : liste)
        t << QString::fromLatin1(texte);
    return t;
}

// The order is that of the first eight columns read by stockes() and of the counts in the test
// tables. Changing it here alone would type values into the wrong boxes.
const char* const Boites[] = {"Effectif_total",    "Effectif_interne",    "Effectif_interne_autre",
                              "Effectif_demi",     "Effectif_demi_autre", "Effectif_industriel",
                              "Effectif_agricole", "Effectif_special"};

// Two establishments; the list shows them by name, so the college (code 2)
// comes first. The other's name holds both kinds of quote.
class FenetreEffectif : public ::testing::Test {
protected:
    void SetUp() override {
        Session::reinitialiser();
        // The session gets the name of the temporary connection before the window opens, so code
        // that finds its database through the session works on the same data as base.
        Session::courante().Connexion = base.nomConnexion();
        // The first name is bound as a parameter because its apostrophe would end an SQL literal.
        // The stored results agree with the counts: 300 + 3 x 40 = 420 for code 1, and 500 + 3 x 1
        // + 10 = 513 for code 2.
        Sql::executer(base.db(),
                      QStringLiteral("INSERT INTO Etablissement ([Code établissement], Libelle, "
                                     "Total, Interne, [Interne autre], Demi, [Demi autre], "
                                     "Industriel, Agricole, Special, [Effectif pondere], "
                                     "[Droit 3], [Droit 4]) VALUES "
                                     "(1, ?, 300, 40, 0, 0, 0, 0, 0, 0, 420, 3, 2), "
                                     "(2, 'Collège Berlioz', 500, 0, 1, 10, 0, 0, 0, 0, 513, 3, "
                                     "3)"),
                      {NomAvecGuillemets});
        ouvrir();
    }
    void TearDown() override {
        // A report preview is a top-level window that mdi does not own, so it is closed here; left
        // open, it would still be visible to a later test that counts previews.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ApercuEtat*>(w))
                w->close();
        Session::reinitialiser();
    }

    // Adds a window without removing the one before, so a test that wants a fresh one deletes the
    // old subwindow first.
    void ouvrir() {
        sousFenetre = mdi.addSubWindow(fenetre = new Effectif_pondere(base.db()));
        sousFenetre->show();
    }
    // Gives null for an unknown name, and the callers use the result unchecked: a box renamed in
    // the window has to be renamed in this file too.
    QLineEdit* boite(const char* nom) {
        return fenetre->findChild<QLineEdit*>(QString::fromLatin1(nom));
    }
    QComboBox* liste() {
        return fenetre->findChild<QComboBox*>(QStringLiteral("Liste_etablissement"));
    }
    QPushButton* bouton(const char* nom) {
        return fenetre->findChild<QPushButton*>(QString::fromLatin1(nom));
    }
    QStringList boites() {
        QStringList textes;
        for (const char* nom : Boites)
            textes << boite(nom)->text();
        return textes;
    }
    // Total_pondere, Droit_3 and Droit_4 as shown.
    QStringList resultats() {
        QStringList textes;
        for (const char* nom : {"Total_pondere", "Droit_3", "Droit_4"})
            textes << fenetre->findChild<QLabel*>(QString::fromLatin1(nom))->text();
        return textes;
    }
    // Counts and results stored on an establishment.
    QStringList stockes(int code) {
        // Reads the table itself, so it tells stored values from shown ones. Positions 0 to 7 are
        // the counts, 8 the weighted total, 9 and 10 the rights. An unknown code gives an empty
        // list.
        QSqlQuery q = Sql::executer(
            base.db(),
            QStringLiteral("SELECT Total, Interne, [Interne autre], Demi, [Demi autre], "
                           "Industriel, Agricole, Special, [Effectif pondere], [Droit 3], "
                           "[Droit 4] FROM Etablissement WHERE [Code établissement] = ?"),
            {code});
        QStringList valeurs;
        if (q.next())
            for (int i = 0; i < 11; ++i)
                valeurs << q.value(i).toString();
        return valeurs;
    }
    // Types into a box as a user does, which marks it changed.
    void taper(const char* nom, const QString& texte) {
        QLineEdit* b = boite(nom);
        // Selecting everything makes the first key replace the old text. Calling setText instead
        // would clear the box's modified flag, and the questions about unsaved counts could not be
        // tested.
        b->selectAll();
        QTest::keyClicks(b, texte);
    }
    bool ouverte() { return !mdi.subWindowList().isEmpty(); }

    // Holds double quotes and an apostrophe, to exercise both the SQL text and the report's
    // selection.
    const QString NomAvecGuillemets = QStringLiteral("Lycée \"Les Tilleuls\" d'Alembert");
    // Destruction runs from the bottom up, so the area and its windows go before the message
    // recorder and the database they use.
    BaseTemporaire base;
    MessagesEnregistres messages;
    QMdiArea mdi;
    Effectif_pondere* fenetre = nullptr;
    QMdiSubWindow* sousFenetre = nullptr;
};

TEST_F(FenetreEffectif, MontreLesEffectifsDeLEtablissementChoisi) {
    EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Calcul de l'effectif pondéré"));
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    EXPECT_EQ(fenetre->minimumSize(), fenetre->maximumSize());
    ASSERT_EQ(liste()->count(), 2);
    EXPECT_EQ(liste()->itemText(0), QStringLiteral("Collège Berlioz"));
    // Each entry carries the establishment's code, which differs from its position: code 1 is the
    // second entry because the list is sorted by name.
    EXPECT_EQ(liste()->itemData(1).toInt(), 1);
    EXPECT_EQ(boites(), textes({"500", "0", "1", "10", "0", "0", "0", "0"}));
    EXPECT_EQ(resultats(), textes({"513", "3", "3"}));

    // Nothing has been typed, so the change of establishment must go through without a question.
    liste()->setCurrentIndex(1);
    EXPECT_EQ(boites(), textes({"300", "40", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(resultats(), textes({"420", "3", "2"}));
    EXPECT_TRUE(messages.recus.empty());
}

// "Calculer" shows what the boxes give and stores nothing.
TEST_F(FenetreEffectif, CalculerMontreLesDroits) {
    const QStringList avant = stockes(2);
    // The expected totals can be worked out by hand: with every category at 1, 100 rises to 111.
    // The last two cases are the ends of one band of 500, 2701 to 3200, and both give 8. Droit_4
    // does not follow the total alone, as 420 gives 2 and 111 gives 3.
    const struct {
        const char* nom;
        QStringList boites;
        QStringList attendu;
    } cas[] = {
        {"rien", textes({"0", "0", "0", "0", "0", "0", "0", "0"}), textes({"0", "2", "1"})},
        {"total_et_internes", textes({"300", "40", "0", "0", "0", "0", "0", "0"}),
         textes({"420", "3", "2"})},
        {"demi_et_interne_autre", textes({"500", "0", "1", "10", "0", "0", "0", "0"}),
         textes({"513", "3", "3"})},
        {"chaque_categorie", textes({"100", "1", "1", "1", "1", "1", "1", "1"}),
         textes({"111", "2", "3"})},
        {"tranche_de_500_entamee", textes({"2701", "0", "0", "0", "0", "0", "0", "0"}),
         textes({"2701", "8", "1"})},
        {"tranche_de_500_pleine", textes({"3200", "0", "0", "0", "0", "0", "0", "0"}),
         textes({"3200", "8", "1"})},
    };
    for (const auto& c : cas) {
        // Each case types all eight boxes, so no count is left over from the case before.
        for (int i = 0; i < c.boites.size(); ++i)
            taper(Boites[i], c.boites[i]);
        bouton("Calculer")->click();
        EXPECT_EQ(resultats(), c.attendu) << c.nom;
    }
    EXPECT_TRUE(messages.recus.empty());
    EXPECT_EQ(stockes(2), avant);
}

TEST_F(FenetreEffectif, EnregistrerStockeLesEffectifsEtLesDroits) {
    taper("Effectif_special", QStringLiteral("7"));
    taper("Effectif_interne_autre", QStringLiteral("0"));
    bouton("Enregistrer")->click();
    EXPECT_TRUE(messages.recus.empty());
    // The total is 500 + 10 + 7 = 517, the single interne autre having been set to 0. Boxes that
    // were not touched are stored with the values they showed.
    EXPECT_EQ(stockes(2), textes({"500", "0", "0", "10", "0", "0", "0", "7", "517", "3", "2"}));
    EXPECT_EQ(resultats(), textes({"517", "3", "2"}));
    // Stored: closing asks nothing.
    bouton("Fermer")->click();
    EXPECT_TRUE(messages.recus.empty());
    EXPECT_FALSE(ouverte());
}

// A box that is not a count from 0 to 32767 is named in the standard box;
// the results shown stay and nothing is stored.
TEST_F(FenetreEffectif, BoiteRefuseeSansRienEcrire) {
    const QStringList avant = stockes(2);
    // One text for each way to fail: not a number, negative, not whole, and above 32767.
    for (const char* texte : {"douze", "-1", "4.5", "40000"}) {
        SCOPED_TRACE(texte);
        // A valid new total is typed beside the bad box. It must reach neither the results nor the
        // table, which shows that a refusal covers the whole entry.
        taper("Effectif_total", QStringLiteral("800"));
        taper("Effectif_demi", QString::fromLatin1(texte));
        // Both buttons must refuse with the same message, except for the procedure named at its
        // end.
        for (const char* procedure : {"Calcul_effectif_pondere", "Enregistrer_Click"}) {
            messages.recus.clear();
            // Turning one side into a std::string compares the characters; two plain pointers
            // would compare addresses.
            bouton(procedure == std::string("Enregistrer_Click") ? "Enregistrer" : "Calculer")
                ->click();
            ASSERT_EQ(messages.recus.size(), 1u) << procedure;
            EXPECT_TRUE(messages.recus[0].texte.startsWith(
                QStringLiteral("½-pensionnaires de l'établissement : ")))
                << messages.recus[0].texte.toStdString();
            EXPECT_TRUE(messages.recus[0].texte.endsWith(
                QStringLiteral("Procédure : %1\nModule : Effectif_pondere")
                    .arg(QString::fromLatin1(procedure))));
            EXPECT_EQ(resultats(), textes({"513", "3", "3"}));
        }
        EXPECT_EQ(stockes(2), avant);
    }
}

// A box left empty gets "0"; a full stop stays as typed, counts being whole.
TEST_F(FenetreEffectif, BoiteVideeRemiseAZeroEtPointGarde) {
    QLineEdit* b = boite("Effectif_interne");
    b->clear();
    // Sent directly to the box, so its focus-out handling runs without the window being active.
    QFocusEvent sortie(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(b, &sortie);
    EXPECT_EQ(b->text(), QStringLiteral("0"));
    taper("Effectif_total", QStringLiteral("1.5"));
    EXPECT_EQ(boite("Effectif_total")->text(), QStringLiteral("1.5"));
}

// Counts typed and not stored: choosing another establishment asks first.
TEST_F(FenetreEffectif, ChangerDEtablissementDemandeSiEnregistrer) {
    // Oui comes last because it changes the stored total, while the two cases before it expect the
    // original 500.
    const struct {
        Message::Reponse reponse;
        int indexAttendu;
        const char* totalStocke;
    } cas[] = {
        {Message::Reponse::Annuler, 0, "500"},
        {Message::Reponse::Non, 1, "500"},
        {Message::Reponse::Oui, 1, "650"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(static_cast<int>(c.reponse));
        // Deleting the subwindow skips its close event, so the 650 left unsaved by the Annuler
        // case raises no question here. The new window starts again from the first establishment
        // with nothing modified.
        delete sousFenetre;
        ouvrir();
        taper("Effectif_total", QStringLiteral("650"));
        messages.reponses = {c.reponse};
        messages.recus.clear();
        // Selecting the other entry raises the question. After Annuler the list must return to
        // entry 0 with the typed 650 still in its box; after the other answers the box shows the
        // 300 of the establishment chosen.
        liste()->setCurrentIndex(1);
        ASSERT_EQ(messages.recus.size(), 1u);
        EXPECT_EQ(messages.recus[0].boutons, Message::Boutons::OuiNonAnnuler);
        EXPECT_EQ(liste()->currentIndex(), c.indexAttendu);
        EXPECT_EQ(boite("Effectif_total")->text(),
                  c.indexAttendu == 0 ? QStringLiteral("650") : QStringLiteral("300"));
        EXPECT_EQ(stockes(2).front(), QString::fromLatin1(c.totalStocke));
        // The counts belong to the establishment being left, so the one being chosen must stay as
        // it was even after Oui.
        EXPECT_EQ(stockes(1).front(), QStringLiteral("300"));
    }
}

TEST_F(FenetreEffectif, FermerAvecUneSaisieDemandeSiEnregistrer) {
    taper("Effectif_agricole", QStringLiteral("12"));
    messages.reponses = {Message::Reponse::Oui};
    bouton("Fermer")->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].icone, Message::Icone::Question);
    EXPECT_FALSE(ouverte());
    // Saving from the question recalculates too: 513 + 12 = 525.
    EXPECT_EQ(stockes(2), textes({"500", "0", "1", "10", "0", "0", "12", "0", "525", "3", "3"}));
}

// The report's selection quotes the name, double quotes included: the
// preview opens without an error.
TEST_F(FenetreEffectif, ImprimerUnNomAGuillemets) {
    liste()->setCurrentIndex(1);
    bouton("Imprimer")->click();
    // The text after << is evaluated when the check fails, that is when there is a message, so
    // front() is not called on an empty list.
    EXPECT_TRUE(messages.recus.empty()) << messages.recus.front().texte.toStdString();
    int apercus = 0;
    // The preview is found among the top-level windows. Testing its visibility leaves out one that
    // was closed but not yet destroyed.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<ApercuEtat*>(w); a && a->isVisible()) {
            EXPECT_EQ(a->windowTitle(), QStringLiteral("Effectif pondéré"));
            ++apercus;
        }
    EXPECT_EQ(apercus, 1);
}

// A plain TEST, because the fixture would insert two establishments. The window stands alone here,
// outside any MDI area.
TEST(FenetreEffectifSansEtablissement, LeDitEtNeCalculeRien) {
    BaseTemporaire base;
    MessagesEnregistres messages;
    Effectif_pondere fenetre(base.db());
    // A child widget counts as visible only once its window is shown, so this must come before the
    // check on the notice.
    fenetre.show();
    EXPECT_TRUE(fenetre.findChild<QLabel*>(QStringLiteral("Aucun_etablissement"))->isVisible());
    for (const char* nom : {"Calculer", "Enregistrer", "Imprimer"})
        EXPECT_FALSE(fenetre.findChild<QPushButton*>(QString::fromLatin1(nom))->isEnabled()) << nom;
    EXPECT_TRUE(fenetre.findChild<QPushButton*>(QStringLiteral("Fermer"))->isEnabled());
    EXPECT_TRUE(messages.recus.empty());
}

} // namespace
