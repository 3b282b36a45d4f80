/*
 * Tests two rent invoice dialogs by filling in their controls and reading back both the screen and
 * the table of invoices. One dialog creates an invoice for a chosen person and month, the other
 * shows an existing invoice and records its payment. Both fixtures start from the same small base
 * and a French session, and Detail adds one invoice of known amounts. Controls are found by object
 * name, typed text is sent as key events where the dialog reacts to typing, and refusals are
 * checked by showing that nothing was written.
 */
#include "common/session.h"
#include "common/ui/saisiedate.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "fixture.h"
#include "invoicing/proprietesfacture.h"
#include "invoicing/ui/detailfactureloyer.h"
#include "invoicing/ui/proprietefactureloyerindividuelle.h"
#include "messagesenregistres.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Working year 2024 in French, monthly billing; MARTIN Paul (12) pays 310
// from 15 March, BERNARD Anne (13) 300 all year, COLIN Luc (14) has no
// occupancy dates.
class DialoguesFactureLoyer : public ::testing::Test {
protected:
    void SetUp() override {
        Session::reinitialiser();
        Session& s = Session::courante();
        // The French locale is what makes the expected texts hold, with a decimal comma and the
        // euro sign after the amount, as in 300,00 €.
        s.appliquerLocale(QLocale(QLocale::French, QLocale::France), QStringLiteral("€"));
        s.annee_en_cours = 2024;
        // These options are shared by the whole program and the creation dialog writes to them, so
        // they are emptied to keep one test from seeing the choices of another.
        Facturation::Proprietes_loyer() = {};
        executer("UPDATE Constantes SET Annee_en_cours = 2024, Intervalle_facturation = "
                 "'Mensuel', [Libelle charge] = 'Provision sur charges', "
                 "Chauffage_dissocie_provisions = 0, Mde_calc_date_limit_paiment_fix = 0, [Limite "
                 "paiement] = 30");
        // The establishment goes in before the persons, whose rows refer to it by its code 1.
        executer("INSERT INTO Etablissement ([Code établissement], Adresse, Ville) VALUES (1, "
                 "'31 rue de la Bourse', 'Lyon')");
        executer("INSERT INTO Personnel ([Code personnel], Civilité, Nom, Prénom, Etablissement, "
                 "Début, Fin, Loyer, Charge) VALUES (12, 'M.', 'MARTIN', 'Paul', 1, '2024-03-15', "
                 "'2024-12-31', 310, 40), (13, 'Mme', 'BERNARD', 'Anne', 1, '2024-01-01', "
                 "'2024-12-31', 300, 0), (14, 'M.', 'COLIN', 'Luc', 1, NULL, NULL, 300, 0)");
    }
    void TearDown() override { Session::reinitialiser(); }

    // The statements contain accented column names such as Prénom, hence the conversion from
    // UTF-8.
    void executer(const char* sql, const QVariantList& valeurs = {}) {
        Sql::executer(base.db(), QString::fromUtf8(sql), valeurs);
    }
    int nombreFactures() {
        return Sql::valeur(base.db(), QStringLiteral("SELECT count(*) FROM [Factures loyer]"))
            .toInt();
    }
    // Returns the row with the highest Numero Auto, taken as the latest one. It expects at least
    // one invoice in the table.
    QSqlRecord derniereFacture() {
        QSqlQuery q = Sql::executer(base.db(), QStringLiteral("SELECT * FROM [Factures loyer] "
                                                              "ORDER BY [Numero Auto] DESC"));
        // EXPECT is used because ASSERT can return only from a void function.
        EXPECT_TRUE(q.next());
        return q.record();
    }
    // Looks a control up by type and object name. A name that is not found is reported here with
    // its text, which is easier to trace than the use of a null pointer that would follow in the
    // test.
    template <typename T> static T* controle(QWidget& d, const char* nom) {
        T* c = d.findChild<T*>(QString::fromLatin1(nom));
        EXPECT_NE(c, nullptr) << nom;
        return c;
    }
    // Selects the one line that begins with the given text, so MARTIN finds "MARTIN Paul (12)".
    // Making it the current item sets off the dialog's own reaction, such as proposing a rent;
    // none or several matches is a failure.
    static void choisir(QListWidget* liste, const char* debut) {
        const QList<QListWidgetItem*> trouves =
            liste->findItems(QString::fromUtf8(debut), Qt::MatchStartsWith);
        ASSERT_EQ(trouves.size(), 1) << debut;
        liste->setCurrentItem(trouves.first());
    }
    // Tests need the dialog really shown and active: isVisible() is false for each child of a
    // hidden window, and focus for typed keys depends on an active window.
    static void montrer(QDialog& d) {
        d.show();
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }

    BaseTemporaire base;
    MessagesEnregistres messages;
};

using Individuelle = DialoguesFactureLoyer;

TEST_F(Individuelle, Chargement) {
    Propriete_facture_loyer_individuelle d(base.db());
    montrer(d);
    EXPECT_EQ(d.windowTitle(),
              QStringLiteral("Propriétés de la facturation individuelle du loyer"));
    auto* personnes = controle<QListWidget>(d, "Liste_personnel");
    ASSERT_EQ(personnes->count(), 3);
    // The list is in order of name, not of code or insertion: BERNARD has code 13 and was inserted
    // after MARTIN.
    EXPECT_EQ(personnes->item(0)->text(), QStringLiteral("BERNARD Anne (13)"));
    EXPECT_TRUE(personnes->selectedItems().isEmpty());
    auto* mois = controle<QListWidget>(d, "Liste_mois");
    ASSERT_EQ(mois->count(), 12);
    EXPECT_EQ(mois->item(7)->text(), QStringLiteral("Aout"));
    // A month is selected from the start, January, whereas no person is, so the rent stays at 0
    // until somebody is chosen.
    EXPECT_EQ(mois->currentRow(), 0);
    EXPECT_EQ(controle<QLineEdit>(d, "Montant_loyer")->text(), QStringLiteral("0"));
    EXPECT_EQ(controle<QLineEdit>(d, "Montant_ligne")->text(), QStringLiteral("0,00 €"));
    EXPECT_TRUE(controle<QCheckBox>(d, "Numerotation_auto")->isChecked());
    EXPECT_FALSE(controle<QLineEdit>(d, "Numerotation_manuelle")->isVisible());
    EXPECT_FALSE(controle<QLineEdit>(d, "Libelle_ligne")->isVisible());
    // Ticking the box is what reveals the label and amount of the free line, hidden until then.
    controle<QCheckBox>(d, "Insere_ligne_libre")->setChecked(true);
    for (const char* nom : {"Libelle_ligne", "Montant_ligne"})
        EXPECT_TRUE(controle<QLineEdit>(d, nom)->isVisible()) << nom;
    EXPECT_TRUE(controle<QCheckBox>(d, "Check1")->isVisible());
}

// The rent offered follows the person and the month; a typed full stop is
// a comma.
TEST_F(Individuelle, LoyerProposeEtSaisi) {
    Propriete_facture_loyer_individuelle d(base.db());
    montrer(d);
    auto* loyer = controle<QLineEdit>(d, "Montant_loyer");
    auto* mois = controle<QListWidget>(d, "Liste_mois");
    choisir(controle<QListWidget>(d, "Liste_personnel"), "MARTIN");
    EXPECT_EQ(loyer->text(), QStringLiteral("0")); // January, before his arrival
    mois->setCurrentRow(2);
    // The first month is charged by the day: from 15 to 31 March is 17 days out of 31, and 310 ×
    // 17 / 31 = 170.
    EXPECT_EQ(loyer->text(), QStringLiteral("170"));
    // The rent changes in the base while the dialog is open. April, a full month, then proposes
    // 300, which shows that the person's rent is read again when the month changes.
    executer("UPDATE Personnel SET Loyer = 300 WHERE [Code personnel] = 12");
    mois->setCurrentRow(3);
    EXPECT_EQ(loyer->text(), QStringLiteral("300"));
    mois->setCurrentRow(2);
    // The same 17 days at the new rent give 300 × 17 / 31 = 164.51612..., shown with four decimals
    // and without a currency sign.
    EXPECT_EQ(loyer->text(), QStringLiteral("164,5161"));
    loyer->clear();
    QTest::keyClicks(loyer, QStringLiteral("250.5"));
    EXPECT_EQ(loyer->text(), QStringLiteral("250,5"));
}

// With no start or end date a rent cannot be worked out, so choosing the person and then changing
// the month each report an error, and the proposed rent stays at 0. The dialog is not shown, as
// changing the selection is enough to set off its handlers.
TEST_F(Individuelle, PersonneSansDatesSignalee) {
    Propriete_facture_loyer_individuelle d(base.db());
    choisir(controle<QListWidget>(d, "Liste_personnel"), "COLIN");
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.endsWith(
        QStringLiteral("Procédure : Liste_personnel_Click\nModule : "
                       "Propriete_facture_loyer_individuelle")))
        << messages.recus[0].texte.toStdString();
    // The row goes from 0 to 4, a real change of month, which brings the second message.
    controle<QListWidget>(d, "Liste_mois")->setCurrentRow(4);
    ASSERT_EQ(messages.recus.size(), 2u);
    EXPECT_TRUE(messages.recus[1].texte.startsWith(QStringLiteral("Erreur94 (Début manquant")));
    EXPECT_TRUE(messages.recus[1].texte.endsWith(
        QStringLiteral(") dans la procédure Liste_mois_Click - Feuille "
                       "Propriete_facture_loyer_individuelle")));
    EXPECT_EQ(controle<QLineEdit>(d, "Montant_loyer")->text(), QStringLiteral("0"));
}

TEST_F(Individuelle, ContinuerCreeLaFactureEtResteOuvert) {
    Propriete_facture_loyer_individuelle d(base.db());
    montrer(d);
    choisir(controle<QListWidget>(d, "Liste_personnel"), "MARTIN");
    controle<QListWidget>(d, "Liste_mois")->setCurrentRow(3);
    auto* loyer = controle<QLineEdit>(d, "Montant_loyer");
    // The rent proposed for April is removed so that the typed 250.5 is not added to it.
    loyer->clear();
    QTest::keyClicks(loyer, QStringLiteral("250.5"));
    controle<QCheckBox>(d, "Insere_ligne_libre")->setChecked(true);
    controle<QLineEdit>(d, "Libelle_ligne")->setText(QStringLiteral("Réparation"));
    controle<QLineEdit>(d, "Montant_ligne")->setText(QStringLiteral("9,5"));
    QTest::mouseClick(controle<QPushButton>(d, "Continuer"), Qt::LeftButton);

    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].icone, Message::Icone::Information);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Génération terminée"));
    EXPECT_EQ(messages.recus[0].texte, QStringLiteral("La facture a bien été générée."));
    // This dialog stays open after a success so that another invoice can follow; Ok is what
    // records that one was created.
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.Ok);
    const QSqlRecord f = derniereFacture();
    // The number is made of the month and a rank within it: 4-1 is the first invoice for April.
    EXPECT_EQ(f.value(QStringLiteral("Numero facture")).toString(), QStringLiteral("4-1"));
    EXPECT_EQ(f.value(QStringLiteral("Numero personnel")).toInt(), 12);
    EXPECT_EQ(f.value(QStringLiteral("Mois")).toInt(), 4);
    EXPECT_DOUBLE_EQ(f.value(QStringLiteral("Loyer")).toDouble(), 250.5);
    // The total adds the typed rent, MARTIN's charge and the free line: 250.5 + 40 + 9.5 = 300.
    EXPECT_DOUBLE_EQ(f.value(QStringLiteral("Total")).toDouble(), 300);
    EXPECT_EQ(f.value(QStringLiteral("libelle libre")).toString(), QStringLiteral("Réparation"));
    // The free line is also left in the shared options, along with the code of the person it was
    // entered for, 12.
    const Facturation::Proprietes_facture& options = Facturation::Proprietes_loyer();
    EXPECT_TRUE(options.Ligne_libre_demandee);
    EXPECT_EQ(options.Code_personne_ligne, 12);
    EXPECT_DOUBLE_EQ(options.Montant_ligne_saisi, 9.5);
}

TEST_F(Individuelle, RefusDansLeDialogue) {
    // Each case spoils one thing. The manual number is a single space, which must count as empty.
    // In the last case the month is left on January while MARTIN arrives on 15 March, so the
    // period and the occupancy have no day in common.
    const struct {
        const char* nom;
        const char* personne; // empty: nobody chosen
        const char* numero;   // null: automatic numbering
        const char* loyer;
        const char* message;
    } cas[] = {
        {"aucune_personne", "", nullptr, "300", "Choisissez dans la liste la personne à facturer."},
        {"numero_manuel_vide", "BERNARD", " ", "300",
         "Indiquez le numéro de la facture, ou cochez « Numérotation automatique »."},
        {"loyer_en_lettres", "BERNARD", nullptr, "trois cents",
         "Montant du loyer : « trois cents » n'est pas un nombre."},
        {"hors_de_l_occupation", "MARTIN", nullptr, "300", "ne recouvre pas"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        messages.recus.clear();
        // A new dialog for each case keeps one case's entries out of the next. The base is shared
        // by all four, which works because none of them may write an invoice.
        Propriete_facture_loyer_individuelle d(base.db());
        montrer(d);
        if (*c.personne)
            choisir(controle<QListWidget>(d, "Liste_personnel"), c.personne);
        if (c.numero) {
            controle<QCheckBox>(d, "Numerotation_auto")->setChecked(false);
            controle<QLineEdit>(d, "Numerotation_manuelle")->setText(QString::fromUtf8(c.numero));
        }
        // The rent is set after the person is chosen, because choosing a person replaces the
        // content of this field with the proposed rent.
        controle<QLineEdit>(d, "Montant_loyer")->setText(QString::fromUtf8(c.loyer));
        QTest::mouseClick(controle<QPushButton>(d, "Continuer"), Qt::LeftButton);
        ASSERT_EQ(messages.recus.size(), 1u);
        EXPECT_TRUE(messages.recus[0].texte.contains(QString::fromUtf8(c.message)))
            << messages.recus[0].texte.toStdString();
        EXPECT_TRUE(d.isVisible());
        // Ok stays false and the dialog stays visible, so the user can correct the entry and try
        // again.
        EXPECT_FALSE(d.Ok);
        EXPECT_EQ(nombreFactures(), 0);
    }
}

TEST_F(Individuelle, SecondeFactureDuMoisDemandee) {
    Propriete_facture_loyer_individuelle d(base.db());
    montrer(d);
    choisir(controle<QListWidget>(d, "Liste_personnel"), "BERNARD");
    auto* continuer = controle<QPushButton>(d, "Continuer");
    // The month is still on January and the rent is the proposed one, so this first invoice needs
    // no other entry.
    QTest::mouseClick(continuer, Qt::LeftButton);
    ASSERT_EQ(nombreFactures(), 1);

    messages.recus.clear();
    // A second invoice for the same person and month is allowed, but only after a question.
    // Answered No, the count stays at 1.
    messages.reponses = {Message::Reponse::Non};
    QTest::mouseClick(continuer, Qt::LeftButton);
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].icone, Message::Icone::Question);
    EXPECT_EQ(messages.recus[0].texte,
              QStringLiteral("BERNARD Anne (13) a déjà une facture de loyer pour ce mois-ci "
                             "(Janvier).\nVoulez-vous en créer une autre ?"));
    EXPECT_EQ(nombreFactures(), 1);

    messages.reponses = {Message::Reponse::Oui};
    QTest::mouseClick(continuer, Qt::LeftButton);
    EXPECT_EQ(nombreFactures(), 2);
    // The new invoice is 1-2, the second for January: the attempt answered No did not use up a
    // number.
    EXPECT_EQ(derniereFacture().value(QStringLiteral("Numero facture")).toString(),
              QStringLiteral("1-2"));
}

// MARTIN's April invoice: rent 300, charges 40, a free line of 10, total
// 350, deadline 31/05/2024, nothing paid.
class Detail : public DialoguesFactureLoyer {
protected:
    // The shared preparation runs first, because the invoice refers to person 12 and the dialog
    // needs the French session.
    void SetUp() override {
        DialoguesFactureLoyer::SetUp();
        // The amounts have to agree with one another: 300 + 40 + 10 + 0 = 350 for the total, and
        // the balance equals the total since the deposit is 0.
        executer("INSERT INTO [Factures loyer] ([Numero facture], [Date facture], [Numero "
                 "personnel], Mois, Debut, fin, Loyer, [Libelle charge], [Montant charge], "
                 "[libelle libre], [Montant libre], [Libelle chauffage], [Montant chauffage], "
                 "Total, Solde, Regle, Acompte, Date_limite_paiement) VALUES ('4-1', "
                 "'2024-04-01', 12, 4, '2024-04-01', '2024-04-30', 300, 'Provision sur "
                 "charges', 40, 'Frais de dossier', 10, '', 0, 350, 350, 0, 0, '2024-05-31')");
        // The insertion leaves Numero Auto to the base, so the key is read back; with one invoice
        // in the table, the highest is the right one.
        cle = Sql::valeur(base.db(), QStringLiteral("SELECT max([Numero Auto]) FROM [Factures "
                                                    "loyer]"))
                  .toLongLong();
    }
    // Joins every column of each row into one text, so a refused or abandoned entry can be
    // compared before and after without listing columns. A change in any of them, even one that
    // the dialog does not show, makes the comparison fail.
    QString contenu() {
        QSqlQuery q = Sql::executer(base.db(), QStringLiteral("SELECT * FROM [Factures loyer]"));
        QStringList valeurs;
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                valeurs << q.value(i).toString();
        return valeurs.join(u'|');
    }
    // Reads one numeric column of the single invoice. The name goes between brackets into the SQL
    // text, so it must be an exact column name.
    double nombre(const char* colonne) {
        return ValeursBase::nombre(Sql::valeur(
            base.db(),
            QStringLiteral("SELECT [%1] FROM [Factures loyer]").arg(QString::fromUtf8(colonne))));
    }
    // Key of the invoice inserted by SetUp, given to each dialog to tell it which one to load.
    qint64 cle = 0;
};

TEST_F(Detail, Affichage) {
    Detail_facture_loyer d(base.db(), cle);
    montrer(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Détail de la facture de loyer"));
    // Label2 shows the balance left to pay. It matches Total_facture here because nothing has been
    // paid, and the two part as soon as a deposit is entered.
    const struct {
        const char* nom;
        const char* texte;
    } attendus[] = {
        {"Numero_facture", "4-1"},
        {"Date_generation", "01/04/2024"},
        {"Nom", "Facturé à M. Paul MARTIN"},
        {"Periode", "Pour le mois de Avril"},
        {"Montant_loyer", "300,00 €"},
        {"Libelle_charge", "Provision sur charges"},
        {"Montant_charge", "40,00 €"},
        {"Commentaire_ligne_libre", "Frais de dossier"},
        {"Montant_ligne_libre", "10,00 €"},
        {"Total_facture", "350,00 €"},
        {"Label2", "350,00 €"},
    };
    for (const auto& a : attendus) {
        auto* l = controle<QLabel>(d, a.nom);
        EXPECT_EQ(l->text(), QString::fromUtf8(a.texte)) << a.nom;
        EXPECT_TRUE(l->isVisible()) << a.nom;
    }
    // The heating amount is 0 in this invoice, so its line is hidden.
    EXPECT_FALSE(controle<QLabel>(d, "Montant_chauffage")->isVisible());
    EXPECT_FALSE(controle<QCheckBox>(d, "Regler")->isChecked());
    EXPECT_EQ(controle<QLineEdit>(d, "Acompte")->text(), QStringLiteral("0,00 €"));
    auto* moyens = controle<QComboBox>(d, "Combo1");
    ASSERT_EQ(moyens->count(), 5);
    EXPECT_EQ(moyens->itemText(2), QStringLiteral("Prélevement"));
    // The invoice has no payment method or payment date yet, so the list proposes 5 methods
    // without choosing one, and the first date is empty.
    EXPECT_TRUE(moyens->currentText().isEmpty());
    EXPECT_TRUE(controle<SaisieDate>(d, "DTPicker1")->text().isEmpty());
    EXPECT_EQ(controle<SaisieDate>(d, "DTPicker2")->text(), QStringLiteral("31/05/2024"));
    EXPECT_TRUE(controle<QPushButton>(d, "Enregistrer")->isDefault());
}

// The amount decides whether a line is shown, not its label: the charge and the free line keep
// their labels in the base but disappear at 0, while the heating line appears with 25.
TEST_F(Detail, LignesSansMontantCachees) {
    executer("UPDATE [Factures loyer] SET [Montant charge] = 0, [Montant libre] = 0, [Libelle "
             "chauffage] = 'Chauffage', [Montant chauffage] = 25");
    Detail_facture_loyer d(base.db(), cle);
    montrer(d);
    for (const char* nom :
         {"Libelle_charge", "Montant_charge", "Commentaire_ligne_libre", "Montant_ligne_libre"})
        EXPECT_FALSE(controle<QLabel>(d, nom)->isVisible()) << nom;
    EXPECT_TRUE(controle<QLabel>(d, "Montant_chauffage")->isVisible());
    EXPECT_EQ(controle<QLabel>(d, "Montant_chauffage")->text(), QStringLiteral("25,00 €"));
}

// The balance is the total less the deposit: 350 - 100 = 250 and 350 - 12.5 = 337.5. A settled
// invoice goes by another rule: its balance is 0 and the deposit is stored as 0, even though 100
// was typed.
TEST_F(Detail, EnregistrerRegleOuAcompte) {
    const struct {
        const char* nom;
        bool regle;
        const char* acompte; // typed
        const char* acompteLu;
        double acompteStocke;
        double solde;
    } cas[] = {
        {"reglee", true, "100", "100", 0, 0},
        {"acompte_100", false, "100", "100", 100, 250},
        {"acompte_au_point", false, "12.5", "12,5", 12.5, 337.5},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each case saves into the same invoice, so the payment columns are put back to unpaid
        // first. The deadline is not reset, because saving must leave it alone.
        executer("UPDATE [Factures loyer] SET Regle = 0, Acompte = 0, Solde = 350, "
                 "Date_reglement = NULL, Moyen_reglement = NULL, Notes = NULL");
        Detail_facture_loyer d(base.db(), cle);
        montrer(d);
        controle<QCheckBox>(d, "Regler")->setChecked(c.regle);
        auto* acompte = controle<QLineEdit>(d, "Acompte");
        // The field already shows 0,00 €, so its whole content is selected for the typed keys to
        // replace it.
        acompte->setFocus();
        acompte->selectAll();
        QTest::keyClicks(acompte, QString::fromUtf8(c.acompte));
        EXPECT_EQ(acompte->text(), QString::fromUtf8(c.acompteLu));
        // The balance is checked before Enregistrer is pressed, which shows that it follows the
        // box and the typing and does not wait for the save.
        EXPECT_EQ(controle<QLabel>(d, "Label2")->text(),
                  Session::courante().formatMonnaie(c.solde));
        // Entry 1 is Espèces, the text expected in the base further down.
        controle<QComboBox>(d, "Combo1")->setCurrentIndex(1);
        auto* date = controle<SaisieDate>(d, "DTPicker1");
        date->setFocus();
        QTest::keyClicks(date, QStringLiteral("12/04/2024"));
        controle<QPlainTextEdit>(d, "Text1")->setPlainText(QStringLiteral("Reçu au guichet"));
        QTest::mouseClick(controle<QPushButton>(d, "Enregistrer"), Qt::LeftButton);

        // A successful save is silent: the dialog closes without a message, and Ok tells that the
        // invoice was written.
        EXPECT_TRUE(messages.recus.empty());
        EXPECT_TRUE(d.Ok);
        EXPECT_FALSE(d.isVisible());
        EXPECT_DOUBLE_EQ(nombre("Acompte"), c.acompteStocke);
        EXPECT_DOUBLE_EQ(nombre("Solde"), c.solde);
        const QSqlRecord f = derniereFacture();
        EXPECT_EQ(ValeursBase::booleen(f.value(QStringLiteral("Regle"))), c.regle);
        EXPECT_EQ(f.value(QStringLiteral("Moyen_reglement")).toString(), QStringLiteral("Espèces"));
        EXPECT_EQ(ValeursBase::date(f.value(QStringLiteral("Date_reglement"))), QDate(2024, 4, 12));
        EXPECT_EQ(ValeursBase::date(f.value(QStringLiteral("Date_limite_paiement"))),
                  QDate(2024, 5, 31));
        EXPECT_EQ(f.value(QStringLiteral("Notes")).toString(), QStringLiteral("Reçu au guichet"));
    }
}

// A refused deposit leaves the invoice as it was and the dialog open with
// what was typed.
TEST_F(Detail, RefusGardeLeDialogueOuvert) {
    // One deposit above the total of 350 by a single cent, one negative, and one written in
    // letters.
    const char* const acomptes[] = {"350,01", "-5", "cent"};
    // Taken once before the loop and compared after it, so a write by any of the three cases would
    // show.
    const QString avant = contenu();
    for (const char* acompte : acomptes) {
        SCOPED_TRACE(acompte);
        messages.recus.clear();
        Detail_facture_loyer d(base.db(), cle);
        montrer(d);
        controle<QLineEdit>(d, "Acompte")->setText(QString::fromUtf8(acompte));
        controle<QPlainTextEdit>(d, "Text1")->setPlainText(QStringLiteral("à garder"));
        QTest::mouseClick(controle<QPushButton>(d, "Enregistrer"), Qt::LeftButton);
        ASSERT_EQ(messages.recus.size(), 1u);
        EXPECT_EQ(messages.recus[0].icone, Message::Icone::Avertissement);
        EXPECT_TRUE(messages.recus[0].texte.startsWith(QStringLiteral("Acompte : « ")));
        EXPECT_TRUE(messages.recus[0].texte.endsWith(
            QStringLiteral("Procédure : Enregistrer_Click\nModule : Detail_facture_loyer")));
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.Ok);
        // Both the refused deposit and the note must still be there as typed, so that only the
        // mistake has to be corrected.
        EXPECT_EQ(controle<QLineEdit>(d, "Acompte")->text(), QString::fromUtf8(acompte));
        EXPECT_EQ(controle<QPlainTextEdit>(d, "Text1")->toPlainText(), QStringLiteral("à garder"));
    }
    EXPECT_EQ(contenu(), avant);
}

TEST_F(Detail, FermerOuEchapSansEnregistrer) {
    const QString avant = contenu();
    // The Fermer button and the Escape key have to behave alike: the box and the deposit are
    // changed first, so there is something to lose, and neither way may save it or show a message.
    for (const bool echap : {false, true}) {
        Detail_facture_loyer d(base.db(), cle);
        montrer(d);
        controle<QCheckBox>(d, "Regler")->setChecked(true);
        controle<QLineEdit>(d, "Acompte")->setText(QStringLiteral("100"));
        if (echap)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            QTest::mouseClick(controle<QPushButton>(d, "Fermer"), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible()) << echap;
        EXPECT_FALSE(d.Ok) << echap;
    }
    EXPECT_EQ(contenu(), avant);
    EXPECT_TRUE(messages.recus.empty());
}

TEST_F(Detail, FactureSupprimee) {
    Detail_facture_loyer d(base.db(), cle);
    montrer(d);
    // The row is deleted after the dialog has loaded it, as another user might do. The save must
    // then say that the invoice no longer exists and leave Ok false.
    executer("DELETE FROM [Factures loyer]");
    QTest::mouseClick(controle<QPushButton>(d, "Enregistrer"), Qt::LeftButton);
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("n'existe plus")));
    EXPECT_FALSE(d.Ok);
}

} // namespace
