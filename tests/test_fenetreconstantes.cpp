/*
 * Drives two settings windows the way a user does and checks what ends up in the boxes, in the
 * recorded messages, in the session and in the database. A fixture template opens the window under
 * test as a subwindow on a temporary database, with French formats set first because the expected
 * texts use a decimal comma and the euro sign. A test then types, clicks or sends key and focus
 * events, calls the save or close handler, and reads the stored values back with SQL. A successful
 * save closes the window, so the tests reopen it before touching a control again. Message boxes
 * are recorded, and questions get answers prepared by the test.
 */
#include "common/session.h"
#include "db/sql.h"
#include "fixture.h"
#include "messagesenregistres.h"
#include "reference/constantes.h"
#include "reference/ui/constante.h"
#include "reference/ui/constantesdeclarationfiscale.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Sends the focus-out event straight to the box, so the code that runs on leaving it executes even
// though the window has no real keyboard focus. The event is delivered before sendEvent returns;
// processEvents then runs whatever that handling posted, so the caller can read the final text at
// once.
void quitter(QWidget* boite) {
    QFocusEvent sortie(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(boite, &sortie);
    QApplication::processEvents();
}

// Fixture shared by both windows. The window type has to be constructible from the database, and
// the tests call its own lookup for boxes, which takes a number in Constante and an object name in
// Constantes_declaration_fiscale.
template <typename Fenetre> class FenetreParametres : public ::testing::Test {
protected:
    void SetUp() override {
        // The session is shared by the whole test program, so it is reset before the locale is
        // applied; otherwise a value left by an earlier test could change what the window shows.
        // Both steps come before ouvrir() because the window formats its amounts while loading.
        Session::reinitialiser();
        Session::courante().appliquerLocale(QLocale(QLocale::French, QLocale::France),
                                            QStringLiteral("€"));
        ouvrir();
    }
    void ouvrir() {
        // The area becomes the owner of the window through its subwindow; the two pointers kept
        // here are plain observers. A test that closes the window must call ouvrir() again before
        // using them.
        sousFenetre = mdi.addSubWindow(fenetre = new Fenetre(base.db()));
        // A subwindow that is deleted on closing also leaves the area's list, and that list is
        // what ouverte() looks at.
        sousFenetre->setAttribute(Qt::WA_DeleteOnClose);
        sousFenetre->show();
    }
    // Finds a control by object name. A missing one records a failure with its name and gives back
    // null, because an ASSERT cannot be used in a function that returns a value; callers that go
    // on to use the pointer may need their own ASSERT. The template keyword is required since the
    // type of fenetre depends on the fixture's parameter.
    template <typename T> T* controle(const QString& nom) {
        T* c = fenetre->template findChild<T*>(nom);
        EXPECT_NE(c, nullptr) << nom.toStdString();
        return c;
    }
    // Reads the database and not the window, so an expectation on it tells what was really
    // written.
    QVariant valeur(const QString& sql) { return Sql::valeur(base.db(), sql); }
    bool ouverte() const { return !mdi.subWindowList().isEmpty(); }

    // Members are destroyed in reverse order: mdi goes first and takes its windows with it while
    // the message recorder and the database still exist. Keep base first and mdi after both.
    BaseTemporaire base{6, 2024};
    MessagesEnregistres messages;
    QMdiArea mdi;
    Fenetre* fenetre = nullptr;
    QMdiSubWindow* sousFenetre = nullptr;
};

using FenetreConstante = FenetreParametres<Constante>;
using FenetreDeclaration = FenetreParametres<Constantes_declaration_fiscale>;

// Each box of the array: the column it edits, a value typed in it, the
// value stored, and what the box gets back when emptied.
TEST_F(FenetreConstante, ChaqueBoiteEditeSaColonneEtSaValeurQuandElleEstVidee) {
    // Row 0 is not typed, as the loop skips it, so its 2024 is the year the window loaded and has
    // to save again. Row 5 is typed with its euro sign and must still be stored as 0.25.
    const struct {
        int indice;
        const char* colonne;
        const char* saisie;
        QVariant stockee;
        const char* vide;
    } cas[] = {
        {0, "Annee_en_cours", "2024", 2024, ""},
        {1, "Tarif chauffage", "155,5", 155.5, "0,000 €"},
        {2, "Libelle_eau", "Eau de ville", QStringLiteral("Eau de ville"), "0"},
        {3, "Taxe TEOM", "10,5", 10.5, "0"},
        {4, "Taxe frais de role", "7", 7.0, "0"},
        {5, "Prix_edf", "0,25 €", 0.25, "0,000 €"},
        {6, "Prix_eau", "3,5", 3.5, "0,000 €"},
        {7, "Prix_gaz", "0,125", 0.125, "0,000 €"},
        {8, "Unite_gaz", "kWh", QStringLiteral("kWh"), ""},
        {9, "Prix_eau_2", "6,75", 6.75, "0,000 €"},
        {10, "Prix_edf_hc", "0,175", 0.175, "0,000 €"},
        {11, "Libelle_eau_2", "Eau chaude sanitaire", QStringLiteral("Eau chaude sanitaire"), ""},
    };
    for (const auto& c : cas) {
        QLineEdit* b = fenetre->boite(c.indice);
        ASSERT_NE(b, nullptr) << c.indice;
        EXPECT_EQ(b->objectName(), QStringLiteral("Texte_constante_%1").arg(c.indice));
        if (c.indice == 0)
            continue; // an empty year is refused when left
        // Emptying and leaving come before typing, so the default put in by the focus-out is
        // checked and then replaced. The typed text is saved without a further focus-out, so the
        // save must read the boxes as they stand.
        b->clear();
        quitter(b);
        EXPECT_EQ(b->text(), QString::fromUtf8(c.vide)) << c.indice;
        b->setText(QString::fromUtf8(c.saisie));
    }
    EXPECT_TRUE(messages.recus.empty());
    // From here the window is gone, and the values are read from the table.
    ASSERT_TRUE(fenetre->Enregistrer_Click());
    EXPECT_FALSE(ouverte());
    for (const auto& c : cas) {
        const QVariant v =
            valeur(QStringLiteral("SELECT [%1] FROM Constantes").arg(QString::fromUtf8(c.colonne)));
        // The type of the expected value picks the comparison: text must match exactly, numbers
        // within 1e-9 because a value such as 0.175 has no exact binary form.
        if (c.stockee.typeId() == QMetaType::QString)
            EXPECT_EQ(v.toString(), c.stockee.toString()) << c.colonne;
        else
            EXPECT_NEAR(v.toDouble(), c.stockee.toDouble(), 1e-9) << c.colonne;
    }
}

TEST_F(FenetreConstante, ChaqueCaseEditeSaColonne) {
    QHash<QString, bool> avant;
    // The window's own table of check boxes drives the loop, so a row added there is covered
    // without a change here.
    for (const GestionConstantes::Case& c : GestionConstantes::cases()) {
        auto* boite = controle<QCheckBox>(c.controle);
        ASSERT_NE(boite, nullptr);
        EXPECT_EQ(controle<QLabel>(c.controle + QStringLiteral("_libelle"))->text(), c.libelle);
        // The state on opening is kept by column and the click reverses it. The test therefore
        // holds whatever the temporary database contains, since it expects the opposite of the
        // start value.
        avant.insert(c.colonne, boite->isChecked());
        boite->click();
    }
    ASSERT_TRUE(fenetre->Enregistrer_Click());
    for (const GestionConstantes::Case& c : GestionConstantes::cases()) {
        // The Euro flag is stored in Systeme, the other check boxes in Constantes.
        const QString table = c.colonne == QLatin1String("Euro") ? QStringLiteral("Systeme")
                                                                 : QStringLiteral("Constantes");
        // Comparing with zero accepts either 1 or -1 as a stored true.
        EXPECT_EQ(valeur(QStringLiteral("SELECT [%1] FROM %2").arg(c.colonne, table)).toInt() != 0,
                  !avant.value(c.colonne))
            << c.controle.toStdString();
    }
    // Saving must also refresh these two flags in the running session, not just the tables.
    EXPECT_EQ(Session::courante().Affichage_euro, !avant.value(QStringLiteral("Euro")));
    EXPECT_EQ(Session::courante().nrj_commune, !avant.value(QStringLiteral("nrj_commune")));
}

TEST_F(FenetreConstante, ChauffageIndependantEtCubageSuiventLesCases) {
    auto* independant = controle<QCheckBox>(QStringLiteral("Check1"));
    auto* intervalle = controle<QComboBox>(QStringLiteral("Intervalle"));
    auto* cubage = controle<QCheckBox>(QStringLiteral("Evaluation_cubage"));
    independant->setChecked(true);
    EXPECT_TRUE(intervalle->isEnabled());
    independant->setChecked(false);
    EXPECT_FALSE(intervalle->isEnabled());

    // The label is found through its buddy, the box it belongs to, because its text is precisely
    // what changes. Box 1 is a price per cubic metre or a yearly amount per radiator, depending on
    // Evaluation_cubage.
    QLabel* libelle = nullptr;
    for (QLabel* l : fenetre->findChildren<QLabel*>())
        if (l->buddy() == fenetre->boite(1))
            libelle = l;
    ASSERT_NE(libelle, nullptr);
    cubage->setChecked(true);
    EXPECT_EQ(libelle->text(), QStringLiteral("Prix du M3"));
    cubage->setChecked(false);
    EXPECT_EQ(libelle->text(), QStringLiteral("Montant d'un radiateur par an"));
}

TEST_F(FenetreConstante, AnneeVideRameneALAnnee) {
    fenetre->boite(0)->clear();
    // The focus-out goes to box 3 while the year box is the empty one: leaving another box is
    // enough to get the message.
    quitter(fenetre->boite(3));
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Année en cours"));
    EXPECT_EQ(messages.recus[0].texte, QStringLiteral("Vous êtes obligés de saisir une année !"));
    EXPECT_EQ(messages.recus[0].icone, Message::Icone::Information);

    EXPECT_FALSE(fenetre->Enregistrer_Click());
    EXPECT_TRUE(ouverte());
}

TEST_F(FenetreConstante, SaisieRefuseeNommeLaBoiteGardeLaFenetreEtNEcritRien) {
    const QVariant avant = valeur(QStringLiteral("SELECT Prix_edf FROM Constantes"));
    // Box 5 is valid and box 7 is not. Prix_edf must keep its old value all the same, which shows
    // that one refused box stops the whole save.
    fenetre->boite(5)->setText(QStringLiteral("0,3"));
    fenetre->boite(7)->setText(QStringLiteral("gratuit"));
    EXPECT_FALSE(fenetre->Enregistrer_Click());
    EXPECT_TRUE(ouverte());
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.contains(
        QStringLiteral("Prix du gaz : « gratuit » n'est pas un nombre.")));
    EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("Procédure : Enregistrer_Click")));
    EXPECT_EQ(valeur(QStringLiteral("SELECT Prix_edf FROM Constantes")), avant);
    EXPECT_EQ(fenetre->boite(7)->text(), QStringLiteral("gratuit"));
}

TEST_F(FenetreConstante, RecalculArreteSignaleLaPersonneEtNEcritRien) {
    // Without a start date this person cannot be recalculated. The name is then looked up by the
    // missing date, which relies on nobody else lacking one.
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Début = NULL WHERE [Code "
                                            "personnel] = (SELECT Max([Code personnel]) FROM "
                                            "Personnel)"));
    const QString nom =
        valeur(QStringLiteral("SELECT Nom FROM Personnel WHERE Début IS NULL")).toString();
    fenetre->boite(1)->setText(QStringLiteral("999"));
    EXPECT_FALSE(fenetre->Enregistrer_Click());
    EXPECT_TRUE(ouverte());
    ASSERT_FALSE(messages.recus.empty());
    // Other messages may come first, so the last one is checked: a warning that names the person.
    // The new rate of 999 must not be stored either, so the save depends on the recalculation
    // succeeding.
    const Message& fin = messages.recus.back();
    EXPECT_EQ(fin.icone, Message::Icone::Avertissement);
    EXPECT_TRUE(fin.texte.contains(nom)) << fin.texte.toStdString();
    EXPECT_NE(valeur(QStringLiteral("SELECT [Tarif chauffage] FROM Constantes")).toDouble(), 999);
}

TEST_F(FenetreConstante, FermerAvecDesModificationsDemande) {
    fenetre->boite(3)->setText(QStringLiteral("12"));
    // Cancelling keeps both the window and the typed 12, which is why the second Fermer_Click
    // below can store it without typing it again.
    messages.reponses = {Message::Reponse::Annuler};
    fenetre->Fermer_Click();
    EXPECT_TRUE(ouverte());
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].boutons, Message::Boutons::OuiNonAnnuler);

    messages.reponses = {Message::Reponse::Oui};
    fenetre->Fermer_Click();
    EXPECT_FALSE(ouverte());
    EXPECT_DOUBLE_EQ(valeur(QStringLiteral("SELECT [Taxe TEOM] FROM Constantes")).toDouble(), 12);
}

TEST_F(FenetreConstante, FermerSansModificationNeDemandeRienNiNeRecalcule) {
    const QVariant avant = valeur(QStringLiteral("SELECT Prix_edf FROM Constantes"));
    fenetre->Fermer_Click();
    EXPECT_FALSE(ouverte());
    EXPECT_TRUE(messages.recus.empty());
    // The price shown with three decimals is not written back rounded.
    ouvrir();
    ASSERT_TRUE(fenetre->Enregistrer_Click());
    EXPECT_EQ(valeur(QStringLiteral("SELECT Prix_edf FROM Constantes")), avant);
}

// A rate shows at its stored precision, and is saved as it was.
TEST_F(FenetreConstante, TauxAffichesCommeEnregistres) {
    Sql::executer(base.db(), QStringLiteral("UPDATE Constantes SET [Taxe TEOM] = 0.0952, [Taxe "
                                            "frais de role] = 0.08"));
    // SetUp loaded the window before the update above, so it is reopened to read the new rates.
    // With three decimals 0.0952 would show as 0,095, and the test expects all four.
    fenetre->close();
    ouvrir();
    EXPECT_EQ(fenetre->boite(3)->text(), QStringLiteral("0,0952"));
    ASSERT_TRUE(fenetre->Enregistrer_Click());
    EXPECT_DOUBLE_EQ(valeur(QStringLiteral("SELECT [Taxe TEOM] FROM Constantes")).toDouble(),
                     0.0952);
}

TEST_F(FenetreConstante, DateLimiteSelonLeModeChoisi) {
    auto* fixe = controle<QRadioButton>(QStringLiteral("Option1"));
    auto* jour = controle<QLineEdit>(QStringLiteral("Txt_limite_paiement"));
    auto* jours = controle<QLineEdit>(QStringLiteral("Text3"));
    fixe->setChecked(true);
    jour->clear();
    quitter(jour);
    EXPECT_EQ(jour->text(), QStringLiteral("0"));
    // The keys land after the "0" that the focus-out put back, giving "015". Text3 shows the same
    // text, and the save stores the number 15.
    QTest::keyClicks(jour, QStringLiteral("15"));
    EXPECT_EQ(jours->text(), QStringLiteral("015"));
    ASSERT_TRUE(fenetre->Enregistrer_Click());
    // The fixed-date mode chosen with Option1 is stored as -1.
    EXPECT_EQ(
        valeur(QStringLiteral("SELECT Mde_calc_date_limit_paiment_fix FROM Constantes")).toInt(),
        -1);
    EXPECT_EQ(valeur(QStringLiteral("SELECT [Limite paiement] FROM Constantes")).toInt(), 15);
}

TEST_F(FenetreDeclaration, EchapEnregistreEtRecalcule) {
    QLineEdit* b = fenetre->boite(QStringLiteral("Text9"));
    ASSERT_NE(b, nullptr);
    b->setText(QStringLiteral("30"));
    // The value -1 marks every person as not yet recalculated; the count at the end must find none
    // left.
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET [Forfait prorata] = -1"));
    // The key press needs a box that really has the focus, so the area is shown and activated, and
    // the test waits for that before setting the focus.
    mdi.show();
    QApplication::setActiveWindow(&mdi);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mdi));
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Escape);
    EXPECT_FALSE(ouverte());
    EXPECT_DOUBLE_EQ(
        valeur(QStringLiteral("SELECT Tranche_1_Piece_x FROM Declaration_fiscale")).toDouble(), 30);
    EXPECT_EQ(valeur(QStringLiteral("SELECT Count(*) FROM Personnel WHERE [Forfait prorata] = -1"))
                  .toInt(),
              0);
}

TEST_F(FenetreDeclaration, ConventionsDeSaisieSaufPourLePlafond) {
    QLineEdit* tranche = fenetre->boite(QStringLiteral("Text4"));
    QLineEdit* plafond = fenetre->boite(QStringLiteral("Text18"));
    // Real key presses are used because the full stop is converted while typing. Text4 turns "1.5"
    // into "1,5" and gets "0,00 €" when left empty; Text18 keeps the full stop and stays empty.
    for (QLineEdit* b : {tranche, plafond}) {
        b->clear();
        QTest::keyClicks(b, QStringLiteral("1.5"));
    }
    EXPECT_EQ(tranche->text(), QStringLiteral("1,5"));
    EXPECT_EQ(plafond->text(), QStringLiteral("1.5"));
    for (QLineEdit* b : {tranche, plafond}) {
        b->clear();
        quitter(b);
    }
    EXPECT_EQ(tranche->text(), QStringLiteral("0,00 €"));
    EXPECT_EQ(plafond->text(), QString());
}

TEST_F(FenetreDeclaration, MontantRefuseNommeLaBoite) {
    // A negative amount is refused, and the message must quote both the box's full label and the
    // text typed.
    fenetre->boite(QStringLiteral("Text16"))->setText(QStringLiteral("-4"));
    EXPECT_FALSE(fenetre->Enregistrer_Click());
    EXPECT_TRUE(ouverte());
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.contains(
        QStringLiteral("Logement comprenant plusieurs pièces, > 1,5 x le plafond de la S.S. : « "
                       "-4 » est refusé")))
        << messages.recus[0].texte.toStdString();
}

} // namespace
