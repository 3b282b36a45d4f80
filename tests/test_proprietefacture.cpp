/*
 * Checks the invoice options dialog from the outside, and the reading of a person's code out of a
 * list entry. Each dialog test builds ProprieteFacture on a temporary database for one Famille,
 * drives its child widgets by object name, then compares Ok, the recorded messages and the options
 * object of that family. Those options objects outlive the dialogs and are shared between tests,
 * so the fixture resets them, along with the session and its French locale, before each test.
 * Values reach them through the Continuer button; Fermer or a refused entry must leave them as
 * they were.
 */
#include "common/session.h"
#include "db/sql.h"
#include "fixture.h"
#include "invoicing/ui/proprietefacture.h"
#include "invoicing/recherchecode.h"
#include "messagesenregistres.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The code is the content of the last parentheses: "NOM (PRENOM) (31)" gives 31, not PRENOM. A
// text without parentheses, such as "SANS CODE", gives 0, the same code as the entry for everyone.
TEST(RechercheCode, CodeEnFinDEntree) {
    const struct {
        const char* entree;
        const char* code;
    } cas[] = {
        {"Tout le monde (0)", "0"},   {"DUPONT Jean (12)", "12"}, {"", "0"},
        {"D'ALEMBERT Jean (7)", "7"}, {"SANS CODE", "0"},         {"NOM (PRENOM) (31)", "31"}};
    for (const auto& c : cas)
        EXPECT_EQ(Facturation::recherche_code(QString::fromUtf8(c.entree)),
                  QString::fromLatin1(c.code))
            << c.entree;
}

class DialogueProprietes : public ::testing::Test {
protected:
    void SetUp() override {
        Session::reinitialiser();
        // Set ahead of any dialog, because the tests type and read amounts in French form, with a
        // decimal comma and a euro sign.
        Session::courante().appliquerLocale(QLocale(QLocale::French, QLocale::France));
        // Assigning {} puts the options back to their defaults, where automatic numbering is on
        // and no free line is requested.
        Facturation::Proprietes_loyer() = {};
        Facturation::Proprietes_chauffage() = {};
        Facturation::Proprietes_teom() = {};
    }
    void TearDown() override { Session::reinitialiser(); }

    // Returns null when no child has both this type and this name; JumeauxSansSousTotal relies on
    // that to prove that a box is absent.
    template <typename T> T* controle(QWidget& d, const char* nom) {
        return d.findChild<T*>(QString::fromLatin1(nom));
    }

    BaseTemporaire base{3, 2024};
    MessagesEnregistres messages;
};

TEST_F(DialogueProprietes, ChargementEtAffichage) {
    ProprieteFacture d(base.db(), ProprieteFacture::Famille::Loyer);
    // isVisible is false for the children of a window that is not shown, so without this call the
    // checks below could not tell a hidden field from a displayed one.
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Propriétés de la facturation du loyer"));
    auto* liste = controle<QComboBox>(d, "Liste_personnel");
    // Three people in the database plus the leading entry for everyone.
    ASSERT_EQ(liste->count(), 4);
    EXPECT_EQ(liste->itemText(0), QStringLiteral("Tout le monde (0)"));
    EXPECT_TRUE(liste->itemText(1).endsWith(QLatin1Char(')')));
    EXPECT_EQ(controle<QLineEdit>(d, "Montant_ligne")->text(), QStringLiteral("0,00 €"));
    EXPECT_TRUE(controle<QCheckBox>(d, "Numerotation_auto")->isChecked());
    EXPECT_FALSE(controle<QLineEdit>(d, "Numerotation_manuelle")->isVisible());
    EXPECT_FALSE(liste->isVisible());
    controle<QCheckBox>(d, "Numerotation_auto")->setChecked(false);
    controle<QCheckBox>(d, "Insertion")->setChecked(true);
    EXPECT_TRUE(controle<QLineEdit>(d, "Numerotation_manuelle")->isVisible());
    EXPECT_TRUE(liste->isVisible());
    EXPECT_TRUE(controle<QCheckBox>(d, "Check1")->isVisible());
}

TEST_F(DialogueProprietes, ContinuerEcritLesOptions) {
    ProprieteFacture d(base.db(), ProprieteFacture::Famille::Loyer);
    controle<QCheckBox>(d, "Numerotation_auto")->setChecked(false);
    controle<QLineEdit>(d, "Numerotation_manuelle")->setText(QStringLiteral("2024-A"));
    controle<QCheckBox>(d, "Insertion")->setChecked(true);
    auto* liste = controle<QComboBox>(d, "Liste_personnel");
    // Index 0 is everyone, so this picks the second person; the code expected below is read from
    // the same entry.
    liste->setCurrentIndex(2);
    controle<QLineEdit>(d, "Libelle_ligne")->setText(QStringLiteral("Réparation"));
    // The grouping space and the decimal comma are both accepted: the amount stored is 1234.5.
    controle<QLineEdit>(d, "Montant_ligne")->setText(QStringLiteral("1 234,5"));
    controle<QCheckBox>(d, "Check1")->setChecked(true);
    controle<QPushButton>(d, "Continuer")->click();
    EXPECT_TRUE(d.Ok);
    const Facturation::Proprietes_facture& p = Facturation::Proprietes_loyer();
    EXPECT_FALSE(p.Numerotation_automatique);
    EXPECT_EQ(p.Numero_manuel, QStringLiteral("2024-A"));
    EXPECT_TRUE(p.Ligne_libre_demandee);
    EXPECT_EQ(p.Libelle_ligne_saisi, QStringLiteral("Réparation"));
    EXPECT_DOUBLE_EQ(p.Montant_ligne_saisi, 1234.5);
    EXPECT_EQ(QString::number(p.Code_personne_ligne),
              Facturation::recherche_code(liste->itemText(2)));
    EXPECT_TRUE(p.Sous_total_loyer);
}

TEST_F(DialogueProprietes, MontantReformateOuRemisAZero) {
    ProprieteFacture d(base.db(), ProprieteFacture::Famille::Loyer);
    auto* montant = controle<QLineEdit>(d, "Montant_ligne");
    // sendEvent delivers the event at once and does not take ownership, so one stack object serves
    // both exits and the field needs no real focus.
    QFocusEvent sortie(QEvent::FocusOut);
    montant->setText(QStringLiteral("12,5"));
    QApplication::sendEvent(montant, &sortie);
    EXPECT_EQ(montant->text(), QStringLiteral("12,500 €"));
    montant->clear();
    QApplication::sendEvent(montant, &sortie);
    EXPECT_EQ(montant->text(), QStringLiteral("0,00 €"));
}

// The options are written all or none: the manual number and the Insertion box are valid here, yet
// the unreadable amount keeps them from being stored too.
TEST_F(DialogueProprietes, MontantIncorrectNeChangeAucuneOption) {
    ProprieteFacture d(base.db(), ProprieteFacture::Famille::Loyer);
    controle<QCheckBox>(d, "Numerotation_auto")->setChecked(false);
    controle<QLineEdit>(d, "Numerotation_manuelle")->setText(QStringLiteral("2024-A"));
    controle<QCheckBox>(d, "Insertion")->setChecked(true);
    controle<QLineEdit>(d, "Montant_ligne")->setText(QStringLiteral("beaucoup"));
    controle<QPushButton>(d, "Continuer")->click();
    EXPECT_FALSE(d.Ok);
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.endsWith(
        QStringLiteral("Procédure : Continuer_Click\nModule : Propriete_facture_loyer")));
    EXPECT_TRUE(Facturation::Proprietes_loyer().Numerotation_automatique);
    EXPECT_FALSE(Facturation::Proprietes_loyer().Ligne_libre_demandee);
}

// A manual numbering without its number is refused before the dialog
// closes: a message, the focus back in the number box, no option changed.
TEST_F(DialogueProprietes, NumeroManuelVideRefuse) {
    const struct {
        ProprieteFacture::Famille famille;
        const char* numero;
    } cas[] = {{ProprieteFacture::Famille::Loyer, ""},
               {ProprieteFacture::Famille::Loyer, "   "},
               {ProprieteFacture::Famille::Teom, ""}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.numero);
        // The previous pass ended with a message recorded and a manual number stored, so both are
        // cleared for the counts and defaults checked below to hold.
        messages.recus.clear();
        Facturation::Proprietes_loyer() = {};
        Facturation::Proprietes_teom() = {};
        ProprieteFacture d(base.db(), c.famille);
        // A reference, not a copy: it has to show what the dialog writes after this line.
        const Facturation::Proprietes_facture& options =
            c.famille == ProprieteFacture::Famille::Loyer ? Facturation::Proprietes_loyer()
                                                          : Facturation::Proprietes_teom();
        d.show();
        // Keyboard focus needs an active window; without this wait the hasFocus check below could
        // fail for reasons unrelated to the dialog.
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        // The box starts checked, so this click unchecks it and brings up the number field that
        // keyClicks types into.
        QTest::mouseClick(controle<QCheckBox>(d, "Numerotation_auto"), Qt::LeftButton);
        auto* numero = controle<QLineEdit>(d, "Numerotation_manuelle");
        QTest::keyClicks(numero, QString::fromLatin1(c.numero));
        auto* continuer = controle<QPushButton>(d, "Continuer");
        QTest::mouseClick(continuer, Qt::LeftButton);
        EXPECT_FALSE(d.Ok);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(numero->hasFocus());
        ASSERT_EQ(messages.recus.size(), 1u);
        EXPECT_EQ(messages.recus[0].icone, Message::Icone::Information);
        EXPECT_EQ(messages.recus[0].texte,
                  QStringLiteral("Indiquez le numéro de la facture, ou cochez « Numérotation "
                                 "automatique »."));
        EXPECT_TRUE(options.Numerotation_automatique);

        // The refusal leaves the dialog usable: the same instance accepts the number once it is
        // filled in.
        numero->setText(QStringLiteral("2024-7"));
        QTest::mouseClick(continuer, Qt::LeftButton);
        EXPECT_TRUE(d.Ok);
        EXPECT_FALSE(options.Numerotation_automatique);
        EXPECT_EQ(options.Numero_manuel, QStringLiteral("2024-7"));
    }
}

TEST_F(DialogueProprietes, FermerLaisseOkFaux) {
    ProprieteFacture d(base.db(), ProprieteFacture::Famille::Loyer);
    controle<QCheckBox>(d, "Insertion")->setChecked(true);
    controle<QPushButton>(d, "Fermer")->click();
    EXPECT_FALSE(d.Ok);
    EXPECT_FALSE(Facturation::Proprietes_loyer().Ligne_libre_demandee);
}

TEST_F(DialogueProprietes, JumeauxSansSousTotal) {
    // Preset to true because this family has no Check1. Continuer must leave the field alone, and
    // starting from false would not tell an untouched field from one overwritten with false.
    Facturation::Proprietes_chauffage().Sous_total_loyer = true;
    ProprieteFacture d(base.db(), ProprieteFacture::Famille::Chauffage);
    EXPECT_EQ(d.objectName(), QStringLiteral("Propriete_facture_chauffage"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Propriétés de la facturation du chauffage"));
    EXPECT_EQ(controle<QCheckBox>(d, "Check1"), nullptr);
    controle<QCheckBox>(d, "Insertion")->setChecked(true);
    controle<QPushButton>(d, "Continuer")->click();
    EXPECT_TRUE(Facturation::Proprietes_chauffage().Ligne_libre_demandee);
    EXPECT_TRUE(Facturation::Proprietes_chauffage().Sous_total_loyer);
    EXPECT_FALSE(Facturation::Proprietes_loyer().Ligne_libre_demandee);
    ProprieteFacture teom(base.db(), ProprieteFacture::Famille::Teom);
    EXPECT_EQ(teom.windowTitle(), QStringLiteral("Propriétés de la facturation de la T.E.O.M."));
}

} // namespace
