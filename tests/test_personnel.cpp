/*
 * Drives the personnel record window as a user would, then checks the messages shown, the stored
 * rows and the text left in the boxes. A typical test opens a person of a temporary database with
 * ouvrir, changes boxes through c(), clicks a button and reads the tables back with ligne. The
 * global Session carries the person to open and, after a creation, the new code, so it is reset
 * before and after each test. Messages are recorded in messages.recus, and questions are answered
 * from messages.reponses. A derived fixture adds the keyboard and focus tests.
 */
#include "benefits/affichageconsommations.h"
#include "benefits/recalcul.h"
#include "benefits/revisionloyer.h"
#include "benefits/ui/personnel.h"
#include "common/session.h"
#include "common/ui/saisiedate.h"
#include "db/sql.h"
#include "fixture.h"
#include "messagesenregistres.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>

namespace {

class FichePersonnel : public ::testing::Test {
protected:
    // The locale is fixed because expected texts such as "0,00 €" depend on it. The recalculation
    // brings the computed columns to what the engine gives; without it, a save without change
    // could alter them.
    void SetUp() override {
        Session::reinitialiser();
        Session& s = Session::courante();
        s.appliquerLocale(QLocale(QLocale::French, QLocale::France));
        s.annee_en_cours = 2024;
        s.Affichage_euro = true;
        Declarations::Recalcul_personne(base.db());
    }
    // The window is destroyed first, while the session and the database it was opened with are
    // still in place.
    void TearDown() override {
        fenetre.reset();
        Session::reinitialiser();
    }

    // The person is a code, or the text "Ajout" for a creation, and reaches the window through the
    // session. Form_Activate is called directly so that loading does not wait for the desktop to
    // activate the window. A second call replaces the window, after which control pointers taken
    // from the earlier one are dangling.
    Personnel& ouvrir(const QVariant& personne) {
        Session::courante().Personne_courante = personne;
        // Counts the requests to search for another person, so that a test can see that a
        // cancelled close started none.
        fenetre = std::make_unique<Personnel>(base.db(), [this] { ++recherches; });
        fenetre->show();
        fenetre->Form_Activate();
        return *fenetre;
    }
    // Valid only after ouvrir. It reads the current window at each call, so it follows a
    // reopening.
    const ControlesPersonnel& c() const { return fenetre->controles(); }

    // Types into a box as a user would: the box then counts as edited.
    static void saisir(QLineEdit* boite, const QString& texte) {
        boite->setText(texte);
        // Must come after setText, which clears the modified flag.
        boite->setModified(true);
    }

    // Returns the whole row as a copy that outlives the query, or an empty record when the person
    // has no row there; the deletion test relies on isEmpty() for that.
    QSqlRecord ligne(const char* table, qint64 code) {
        QSqlQuery q = Sql::executer(base.db(),
                                    QStringLiteral("SELECT * FROM %1 WHERE [Code personnel] = ?")
                                        .arg(QString::fromLatin1(table)),
                                    {code});
        return q.next() ? q.record() : QSqlRecord();
    }
    int personnes() {
        return Sql::valeur(base.db(), QStringLiteral("Select count(*) as Total from Personnel"))
            .toInt();
    }

    // Members are destroyed in reverse order, so the database and the message recorder declared
    // here outlive the window that uses them.
    BaseTemporaire base{5, 2024};
    MessagesEnregistres messages;
    std::unique_ptr<Personnel> fenetre;
    int recherches = 0;
};

TEST_F(FichePersonnel, CreationPuisPremierEnregistrement) {
    ouvrir(QStringLiteral("Ajout"));
    EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Ajout d'une nouvelle personne"));
    EXPECT_EQ(c().Date_debut->date(), QDate(2024, 1, 1));
    EXPECT_EQ(c().Date_fin->date(), QDate(2024, 12, 31));
    EXPECT_EQ(c().Civilite->currentText(), QStringLiteral("Mme"));
    // The other two tabs stay locked until the person has been stored once.
    EXPECT_FALSE(c().SSTab1->isTabEnabled(1));
    EXPECT_FALSE(c().SSTab1->isTabEnabled(2));
    EXPECT_EQ(c().Vlb->text(), QStringLiteral("0,00 €"));

    // "Ajouter" during a creation is refused.
    c().Cmdadd->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Attention"));
    // Emptied so that the next size check counts only the messages of the save.
    messages.recus.clear();

    // Five different prices, so that two swapped columns would be noticed. They change after the
    // window was opened, so the creation must use the values in Constantes at the time of the
    // save.
    Sql::executer(base.db(), QStringLiteral("UPDATE Constantes SET Prix_edf = 0.11, Prix_edf_hc "
                                            "= 0.22, Prix_gaz = 0.33, Prix_eau = 0.44, "
                                            "Prix_eau_2 = 0.55"));
    c().Nom->setText(QStringLiteral("NOUVEAU"));
    c().Prenom->setText(QStringLiteral("Paul"));
    c().Etablissement->setCurrentIndex(0);
    c().Grade->setCurrentIndex(0);
    // The third entry of the list means three rooms, as the stored Nombre_piece confirms below.
    c().Combo->setCurrentIndex(2);
    // The amount is typed as it is displayed, with a thousands blank and the euro sign, and must
    // be read as 3650.
    saisir(c().Vlb, QStringLiteral("3 650,00 €"));
    const int avant = personnes();
    c().Enregistrer->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Création réussie"));
    EXPECT_EQ(messages.recus[0].texte,
              QStringLiteral("La création de la personne s'est déroulée avec succès."));
    EXPECT_EQ(personnes(), avant + 1);
    // The save replaces "Ajout" in the session with the code of the new row, which the checks
    // below read back.
    const qint64 code = Session::courante().Personne_courante.toLongLong();
    EXPECT_FALSE(ligne("Consommations", code).isEmpty());
    EXPECT_TRUE(c().SSTab1->isTabEnabled(1));
    EXPECT_TRUE(c().SSTab1->isTabEnabled(2));
    EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Gestion du personnel - NOUVEAU Paul"));

    const QSqlRecord p = ligne("Personnel", code);
    EXPECT_EQ(p.value(QStringLiteral("Nombre_piece")).toInt(), 3);
    // The dates cover all of 2024, so the prorated value equals the one typed: 3650 × 366 / 366.
    EXPECT_NEAR(p.value(QStringLiteral("Valeur locative brut porata")).toDouble(), 3650, 1e-9);
    // The new person's unit prices are the global ones, all five.
    const std::pair<const char*, double> prix[] = {{"Prix_edf", 0.11},
                                                   {"Prix_edf_hc", 0.22},
                                                   {"Prix_gaz", 0.33},
                                                   {"Prix_eau", 0.44},
                                                   {"Prix_eau_2", 0.55}};
    for (const auto& [colonne, attendu] : prix)
        EXPECT_DOUBLE_EQ(p.value(QString::fromLatin1(colonne)).toDouble(), attendu) << colonne;

    // A second save updates the same row: no new person and no second creation message.
    c().Enregistrer->click();
    EXPECT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(personnes(), avant + 1);
}

TEST_F(FichePersonnel, CreationSansNombreDePiecesRefusee) {
    ouvrir(QStringLiteral("Ajout"));
    // Everything else the first save needs is filled in, so the missing number of rooms is the
    // only cause of the refusal.
    c().Nom->setText(QStringLiteral("SANSPIECE"));
    c().Etablissement->setCurrentIndex(0);
    c().Grade->setCurrentIndex(0);
    const int avant = personnes();
    c().Enregistrer->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("pièces")));
    EXPECT_TRUE(messages.recus[0].texte.endsWith(
        QStringLiteral("Procédure : Enregistrer_Click\nModule : Personnel")));
    EXPECT_EQ(personnes(), avant);
    // The window stays in creation mode, so the entry can be completed and saved again.
    EXPECT_TRUE(fenetre->enCreation());
}

TEST_F(FichePersonnel, ModeTroisContreModeQuatre) {
    ouvrir(qint64(1));
    // Option1 is indexed by the mode number itself, unlike Montant, where mode 1 is at index 0.
    c().Option1[3]->click();
    c().Enregistrer->click();
    const double jours = 366;
    const QSqlRecord p = ligne("Personnel", 1);
    const QDate debut = QDate::fromString(p.value(QStringLiteral("Début")).toString(), Qt::ISODate);
    const QDate fin = QDate::fromString(p.value(QStringLiteral("Fin")).toString(), Qt::ISODate);
    const double forfait =
        Sql::valeur(base.db(), QStringLiteral("Select Forfait from Constantes")).toDouble();
    EXPECT_EQ(p.value(QStringLiteral("Type_calcul")).toInt(), 3);
    // Both end days count, hence the + 1. Someone present from 1 January to 31 December 2024 gets
    // 366 × forfait / 366, the whole flat rate.
    EXPECT_NEAR(p.value(QStringLiteral("Forfait prorata")).toDouble(),
                (debut.daysTo(fin) + 1) * (forfait / jours), 1e-6);

    c().Option1[4]->click();
    c().Enregistrer->click();
    const QSqlRecord q = ligne("Personnel", 1);
    EXPECT_EQ(q.value(QStringLiteral("Type_calcul")).toInt(), 4);
    // Only a difference is required here; the exact amounts of the modes are checked in
    // SimulationDesCinqModes.
    EXPECT_NE(q.value(QStringLiteral("Forfait prorata")).toDouble(),
              p.value(QStringLiteral("Forfait prorata")).toDouble());
}

// Opening a person and saving without change keeps every stored column as
// the engine computes it.
TEST_F(FichePersonnel, EnregistrerSansChangementNeModifieRien) {
    for (qint64 code = 1; code <= 5; ++code) {
        // Both rows are read before the window opens, so a write made by merely opening it would
        // be caught too.
        const QSqlRecord p = ligne("Personnel", code);
        const QSqlRecord r = ligne("Consommations", code);
        ouvrir(code);
        c().Enregistrer->click();
        EXPECT_TRUE(messages.recus.empty()) << code;
        const QSqlRecord p2 = ligne("Personnel", code);
        const QSqlRecord r2 = ligne("Consommations", code);
        for (int i = 0; i < p.count(); ++i) {
            const QVariant a = p.value(i), b = p2.value(i);
            // Computed amounts may differ in their last digits, hence the tolerance. The other
            // columns are compared as text, where a Null and an empty string are equal.
            if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
                EXPECT_NEAR(a.toDouble(), b.toDouble(), 1e-6)
                    << code << " " << p.fieldName(i).toStdString();
            else
                EXPECT_EQ(a.toString(), b.toString())
                    << code << " " << p.fieldName(i).toStdString();
        }
        for (int i = 0; i < r.count(); ++i)
            EXPECT_DOUBLE_EQ(r.value(i).toDouble(), r2.value(i).toDouble()) << code;
    }
}

TEST_F(FichePersonnel, LoyerNonNumeriqueRefuseSansRienEcrire) {
    ouvrir(qint64(2));
    const QSqlRecord avant = ligne("Personnel", 2);
    saisir(c().Loyer, QStringLiteral("douze"));
    // A valid change goes along with the bad rent, to show that the save is refused as a whole and
    // not field by field.
    c().Nom->setText(QStringLiteral("CHANGE"));
    c().Enregistrer->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("Loyer")));
    EXPECT_EQ(ligne("Personnel", 2).value(QStringLiteral("Nom")),
              avant.value(QStringLiteral("Nom")));
    // What was typed stays in the boxes, so the user can correct the rent without losing the new
    // name.
    EXPECT_EQ(c().Loyer->text(), QStringLiteral("douze"));
    EXPECT_EQ(c().Nom->text(), QStringLiteral("CHANGE"));
}

TEST_F(FichePersonnel, Suppression) {
    ouvrir(qint64(3));
    // Answering no first shows that the question alone deletes nothing: the five people are still
    // there.
    messages.reponses = {Message::Reponse::Non};
    c().Supprimer->click();
    EXPECT_EQ(personnes(), 5);
    messages.reponses = {Message::Reponse::Oui};
    c().Supprimer->click();
    EXPECT_EQ(personnes(), 4);
    // The consumption row goes with the person.
    EXPECT_TRUE(ligne("Consommations", 3).isEmpty());
    EXPECT_EQ(messages.recus.back().texte, QStringLiteral("La personne a bien été supprimée."));

    // The last person cannot go; one with invoices must keep them.
    Sql::executer(
        base.db(),
        QStringLiteral("INSERT INTO [Factures loyer] ([Numero personnel], Loyer) VALUES (1, 100)"));
    ouvrir(qint64(1));
    messages.recus.clear();
    messages.reponses = {Message::Reponse::Oui};
    c().Supprimer->click();
    // Person 1 is named by an invoice, so even a yes leaves the four people in place.
    EXPECT_EQ(personnes(), 4);
    // Person 3 is already gone, so this leaves 1 and 5; removing person 1 below leaves only the
    // person shown in the window.
    Sql::executer(base.db(),
                  QStringLiteral("DELETE FROM Personnel WHERE [Code personnel] IN (2, 4)"));
    ouvrir(qint64(5));
    messages.recus.clear();
    Sql::executer(base.db(), QStringLiteral("DELETE FROM [Factures loyer]"));
    Sql::executer(base.db(), QStringLiteral("DELETE FROM Personnel WHERE [Code personnel] = 1"));
    c().Supprimer->click();
    // The only message is the refusal, and the person stays.
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Suppression de personne"));
    EXPECT_EQ(personnes(), 1);
}

TEST_F(FichePersonnel, ConsommationsAffichees) {
    Sql::executer(base.db(),
                  QStringLiteral("UPDATE Consommations SET Edf_ancien_index = 1200, "
                                 "Edf_nouvel_index = 1450.5 WHERE [Code personnel] = 1"));
    Sql::executer(
        base.db(),
        QStringLiteral("UPDATE Personnel SET Prix_edf = 0.1234 WHERE [Code personnel] = 1"));
    ouvrir(qint64(1));
    c().SSTab1->setCurrentIndex(1);
    // 1450.5 - 1200 = 250.5, shown with three decimals, while the price 0.1234 is shown with two.
    EXPECT_EQ(c().edf.consommation->text(), QStringLiteral("250,500"));
    EXPECT_EQ(c().edf.prix->text(), QStringLiteral("0,12 €"));
    // The amount uses the price as displayed: 250.5 × 0.12.
    EXPECT_EQ(c().edf.montant->text(), QStringLiteral("30,060 €"));
    EXPECT_TRUE(c().Prix_total->text().endsWith(QStringLiteral(" €")));

    // An emptied index counts 0.
    c().eau2.nouvel->clear();
    // Clearing a box from code does not count as leaving it, so the focus event and the signal
    // that a user would cause are sent by hand.
    QFocusEvent sortie(QEvent::FocusOut);
    QApplication::sendEvent(c().eau2.nouvel, &sortie);
    emit c().eau2.nouvel->editingFinished();
    EXPECT_EQ(c().eau2.nouvel->text(), QStringLiteral("0"));
    c().Enregistrer->click();
    EXPECT_DOUBLE_EQ(
        ligne("Consommations", 1).value(QStringLiteral("Eau_chaude_nouvel_index")).toDouble(), 0);
    // The stored price keeps its four decimals.
    EXPECT_DOUBLE_EQ(ligne("Personnel", 1).value(QStringLiteral("Prix_edf")).toDouble(), 0.1234);
}

TEST_F(FichePersonnel, PrixVerrouillesQuandIlsSontCommuns) {
    // Set before the window is opened, so that the loading finds the prices shared.
    Session::courante().nrj_commune = true;
    ouvrir(qint64(1));
    c().SSTab1->setCurrentIndex(1);
    for (const BlocCompteur* m : {&c().edf, &c().edfHc, &c().gaz, &c().eau1, &c().eau2})
        EXPECT_TRUE(m->prix->isReadOnly());
    // Only the prices are shared; the meter readings belong to the person and stay editable.
    EXPECT_FALSE(c().edf.ancien->isReadOnly());
}

// Person 1 made so that each mode gives its own amount, worked out by
// hand (2024: 366 days): rental value 3660 over the whole year, allowance
// 1200, other services 100 and no meter consumption, rents of 1000, flat
// rate 1830, scale 50 per room for 2 rooms in bracket 1.
TEST_F(FichePersonnel, SimulationDesCinqModes) {
    // Sets the inputs of the five formulas, so that the amounts do not depend on the values the
    // temporary database came with. The old rent invoices are deleted first, so that the rents add
    // up to exactly 1000.
    const char* const preparation[] = {
        "UPDATE Personnel SET Début = '2024-01-01', Fin = '2024-12-31', [Valeur locative brut] = "
        "3660, [Code chauffage] = 1, [Autres prestations] = 100, Nombre_piece = 2, "
        "Tranche_salaire = 1, Type_calcul = 5 WHERE [Code personnel] = 1",
        "UPDATE Grade SET [Attribut Collectif] = 1200 WHERE [Code grade] = (SELECT Grade FROM "
        "Personnel WHERE [Code personnel] = 1)",
        "UPDATE Consommations SET Edf_ancien_index = 0, Edf_nouvel_index = 0, "
        "Edf_hc_ancien_index = 0, Edf_hc_nouvel_index = 0, Gaz_ancien_index = 0, "
        "Gaz_nouvel_index = 0, Eau_froide_ancien_index = 0, Eau_froide_nouvel_index = 0, "
        "Eau_chaude_ancien_index = 0, Eau_chaude_nouvel_index = 0 WHERE [Code personnel] = 1",
        "DELETE FROM [Factures loyer] WHERE [Numero personnel] = 1",
        "INSERT INTO [Factures loyer] ([Numero personnel], Loyer) VALUES (1, 1000)",
        "UPDATE Constantes SET Forfait = 1830, Forfait_annuel_evaluation = 500",
        "UPDATE Declaration_fiscale SET Tranche_1_Piece_x = 50",
    };
    for (const char* sql : preparation)
        Sql::executer(base.db(), QString::fromUtf8(sql));
    ouvrir(qint64(1));
    c().Recalcul_avantage->click();
    ASSERT_TRUE(messages.recus.empty());
    // The results are 2662, 2540, 1830, 840 and 2660: all different, so an amount shown against
    // the wrong mode would be noticed.
    const double attendus[] = {
        0.7 * 3660 + 100,     // mode 1: 70 % of the rental value + services
        3660 * 2.0 / 3 + 100, // mode 2: two thirds + services
        1830,                 // mode 3: the flat rate over the whole year
        12 * 50 * 2 * 0.7,    // mode 4: 12 months of the scale, 2 rooms
        3660 - 1000,          // mode 5: rental value less the rents
    };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(c().Montant[i]->text(), Session::courante().formatMonnaie(attendus[i]))
            << "mode " << i + 1;

    // Services above the allowance count as the allowance.
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET [Autres prestations] = 1500 "
                                            "WHERE [Code personnel] = 1"));
    // The services were changed in the table behind the open window, so it has to read them again
    // before the simulation is run.
    c().Actualiser->click();
    c().Recalcul_avantage->click();
    // Services of 1500 are cut to the allowance of 1200: 2562 + 1200 = 3762 for mode 1, and 2440 +
    // 1200 = 3640 for mode 2.
    EXPECT_EQ(c().Montant[0]->text(), Session::courante().formatMonnaie(0.7 * 3660 + 1200));
    EXPECT_EQ(c().Montant[1]->text(), Session::courante().formatMonnaie(3660 * 2.0 / 3 + 1200));
}

TEST_F(FichePersonnel, TotalDesPrestationsAvecLesAutresPrestations) {
    // The other meters are set to zero so that only one reading and the other services make up the
    // total.
    Sql::executer(base.db(), QStringLiteral("UPDATE Consommations SET Edf_ancien_index = 1200, "
                                            "Edf_nouvel_index = 1450.5, Edf_hc_ancien_index = 0, "
                                            "Edf_hc_nouvel_index = 0, Gaz_ancien_index = 0, "
                                            "Gaz_nouvel_index = 0, Eau_froide_ancien_index = 0, "
                                            "Eau_froide_nouvel_index = 0, "
                                            "Eau_chaude_ancien_index = 0, "
                                            "Eau_chaude_nouvel_index = 0 WHERE [Code personnel] "
                                            "= 1"));
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Prix_edf = 0.12, "
                                            "[Autres prestations] = 100 WHERE [Code personnel] = "
                                            "1"));
    ouvrir(qint64(1));
    c().SSTab1->setCurrentIndex(1);
    // 250.5 × 0.12 + 100.
    EXPECT_EQ(c().Prix_total->text(), QStringLiteral("130,060 €"));
}

// A record saved while another command or window changed the same person
// keeps what they wrote, and never overwrites it without asking.
TEST_F(FichePersonnel, RevisionDuLoyerPendantQueLaFicheEstOuverte) {
    // The revision multiplies the rent by the new index over the previous one: 400 × 1650 / 1600 =
    // 412.5.
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Loyer = 400, Icc = 1650, "
                                            "[Icc precedent] = 1600 WHERE [Code personnel] = 2"));
    ouvrir(qint64(2));
    // Runs while the window still shows 400. If the save wrote every box back, the old rent would
    // overwrite the revised one.
    Declarations::Revision_loyer(base.db());
    c().Prenom->setText(QStringLiteral("Paulette"));
    c().Enregistrer->click();
    EXPECT_TRUE(messages.recus.empty());
    const QSqlRecord p = ligne("Personnel", 2);
    EXPECT_DOUBLE_EQ(p.value(QStringLiteral("Loyer")).toDouble(), 412.5);
    EXPECT_DOUBLE_EQ(p.value(QStringLiteral("Icc precedent")).toDouble(), 1650);
    EXPECT_EQ(p.value(QStringLiteral("Prénom")).toString(), QStringLiteral("Paulette"));
    // After the save the window shows the revised rent, although the user never touched that box.
    EXPECT_EQ(c().Loyer->text(), Session::courante().formatMonnaie3(412.5));
}

TEST_F(FichePersonnel, DeuxFenetresSurLaMemePersonne) {
    ouvrir(qint64(1));
    // The session still names person 1, so the second window loads the same row, before either of
    // them saves.
    Personnel autre(base.db(), [] {});
    autre.show();
    autre.Form_Activate();
    const ControlesPersonnel& b = autre.controles();
    auto loyer = [this] { return ligne("Personnel", 1).value(QStringLiteral("Loyer")).toDouble(); };

    // Different values changed in each window: both are kept.
    saisir(c().Loyer, QStringLiteral("500"));
    c().Enregistrer->click();
    // This window still holds the old rent, but as it was not edited here the save must leave the
    // 500 written by the other window.
    b.Insee->setText(QStringLiteral("1234567890123"));
    b.Enregistrer->click();
    EXPECT_TRUE(messages.recus.empty());
    EXPECT_DOUBLE_EQ(loyer(), 500);
    EXPECT_EQ(ligne("Personnel", 1).value(QStringLiteral("Insee")).toString(),
              QStringLiteral("1234567890123"));

    // The same value changed in both: the second save asks.
    saisir(c().Loyer, QStringLiteral("600"));
    c().Enregistrer->click();
    saisir(b.Loyer, QStringLiteral("700"));
    // Cancelling writes nothing and keeps the 700 typed, so the user can still decide.
    messages.reponses = {Message::Reponse::Annuler};
    b.Enregistrer->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Fiche modifiée par ailleurs"));
    EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("Loyer")));
    EXPECT_DOUBLE_EQ(loyer(), 600);
    EXPECT_EQ(b.Loyer->text(), QStringLiteral("700"));

    // "Non" takes the stored value back; saving again writes nothing more.
    messages.reponses = {Message::Reponse::Non};
    b.Enregistrer->click();
    EXPECT_DOUBLE_EQ(loyer(), 600);
    EXPECT_EQ(b.Loyer->text(), Session::courante().formatMonnaie3(600));
    // The window has taken over the stored 600, so nothing differs any more: no third message and
    // no write.
    b.Enregistrer->click();
    EXPECT_EQ(messages.recus.size(), 2u);
    EXPECT_DOUBLE_EQ(loyer(), 600);

    // "Oui" writes the value of the window that asks.
    saisir(c().Loyer, QStringLiteral("650"));
    c().Enregistrer->click();
    saisir(b.Loyer, QStringLiteral("800"));
    messages.reponses = {Message::Reponse::Oui};
    b.Enregistrer->click();
    EXPECT_EQ(messages.recus.size(), 3u);
    EXPECT_DOUBLE_EQ(loyer(), 800);
}

// The entry acts on the controls of a freshly opened window; every mention must appear in the
// single message of the refused save.
struct CasSaisieRefusee {
    const char* nom;
    std::function<void(const ControlesPersonnel&)> saisie;
    QStringList mentions;
};

TEST_F(FichePersonnel, SaisiesImpossiblesRefuseesEnUnSeulMessage) {
    const CasSaisieRefusee cas[] = {
        {"nom_vide",
         [](const ControlesPersonnel& c) { c.Nom->setText(QStringLiteral("  ")); },
         {QStringLiteral("Nom")}},
        {"fin_avant_debut",
         [](const ControlesPersonnel& c) {
             c.Date_debut->setDate(QDate(2024, 6, 1));
             c.Date_fin->setDate(QDate(2024, 3, 31));
         },
         {QStringLiteral("Fin : le 31/03/2024 précède le début, le 01/06/2024")}},
        {"dates_vides",
         [](const ControlesPersonnel& c) {
             // An invalid QDate empties the box.
             c.Date_debut->setDate(QDate());
             c.Date_fin->setDate(QDate());
         },
         {QStringLiteral("Début"), QStringLiteral("Fin")}},
        {"tout_a_la_fois",
         [](const ControlesPersonnel& c) {
             c.Nom->clear();
             c.Date_debut->setDate(QDate());
             // Index -1 leaves the list with nothing chosen, so the number of rooms is missing as
             // well.
             c.Combo->setCurrentIndex(-1);
         },
         {QStringLiteral("Nom"), QStringLiteral("Début"), QStringLiteral("Nombre de pièces")}},
    };
    for (const CasSaisieRefusee& cas_ : cas) {
        SCOPED_TRACE(cas_.nom);
        const QSqlRecord avant = ligne("Personnel", 4);
        // Reopened for each case, so that the bad entries of the case before are gone.
        ouvrir(qint64(4));
        messages.recus.clear();
        cas_.saisie(c());
        c().Enregistrer->click();
        ASSERT_EQ(messages.recus.size(), 1u);
        for (const QString& m : cas_.mentions)
            EXPECT_TRUE(messages.recus[0].texte.contains(m))
                << messages.recus[0].texte.toStdString();
        // The whole row is compared, so a partial write of the valid fields would fail as well.
        EXPECT_EQ(ligne("Personnel", 4), avant);
    }
}

TEST_F(FichePersonnel, DatesAbsentesAfficheesVides) {
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Début = Null, Fin = Null WHERE "
                                            "[Code personnel] = 3"));
    ouvrir(qint64(3));
    EXPECT_TRUE(c().Date_debut->text().trimmed().isEmpty());
    EXPECT_TRUE(c().Date_fin->text().trimmed().isEmpty());
    // Start and end are required, so the save is refused; the missing date stays Null and is not
    // filled in with a default.
    c().Enregistrer->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(ligne("Personnel", 3).value(QStringLiteral("Début")).isNull());
}

// Closing with unsaved changes asks; "Annuler" keeps the window and what was
// typed.
TEST_F(FichePersonnel, FermerAvecDesModificationsDemande) {
    ouvrir(qint64(2));
    // Nothing was changed, so the window closes without a question.
    c().Fermer->click();
    EXPECT_TRUE(messages.recus.empty());
    EXPECT_FALSE(fenetre->isVisible());

    ouvrir(qint64(2));
    c().Nom->setText(QStringLiteral("CHANGÉ"));
    messages.reponses = {Message::Reponse::Annuler};
    // Going to another person asks the same question as closing, and after a cancel the search
    // must not start.
    c().Autre->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].boutons, Message::Boutons::OuiNonAnnuler);
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_EQ(recherches, 0);
    EXPECT_EQ(c().Nom->text(), QStringLiteral("CHANGÉ"));

    // The window is still the one that was kept open: yes stores the new name, then closes.
    messages.reponses = {Message::Reponse::Oui};
    c().Fermer->click();
    EXPECT_FALSE(fenetre->isVisible());
    EXPECT_EQ(ligne("Personnel", 2).value(QStringLiteral("Nom")).toString(),
              QStringLiteral("CHANGÉ"));

    ouvrir(qint64(2));
    messages.recus.clear();
    saisir(c().Loyer, QStringLiteral("999"));
    // No closes the window and drops the typed rent.
    messages.reponses = {Message::Reponse::Non};
    c().Fermer->click();
    EXPECT_EQ(messages.recus.size(), 1u);
    EXPECT_FALSE(fenetre->isVisible());
    EXPECT_NE(ligne("Personnel", 2).value(QStringLiteral("Loyer")).toDouble(), 999);
}

// A number no column can hold (a single overflows past about 3.4e38) is
// refused at the save, naming the field.
TEST_F(FichePersonnel, SaisieDemesureeRefusee) {
    ouvrir(qint64(2));
    const QSqlRecord avant = ligne("Personnel", 2);
    // A 1 followed by 39 zeros is 1e39: a double can hold it, a single cannot.
    saisir(c().Icc, QStringLiteral("1") + QString(39, u'0'));
    c().Enregistrer->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("dépasse les limites")));
    EXPECT_EQ(ligne("Personnel", 2), avant);
}

// Text stored where a number belongs is refused at the save, not read as 0.
TEST_F(FichePersonnel, TexteStockeAuLieuDUnNombreRefuse) {
    // Written by SQL, since this text could not get past the checks of the window.
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Radiateur = 'beaucoup' WHERE "
                                            "[Code personnel] = 2"));
    ouvrir(qint64(2));
    const QSqlRecord avant = ligne("Personnel", 2);
    // The change concerns another field, yet the save still checks the number of radiators and
    // refuses the whole record.
    c().Prenom->setText(QStringLiteral("Autre"));
    c().Enregistrer->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.contains(
        QStringLiteral("Nombre de radiateurs : « beaucoup » n'est pas un nombre")));
    EXPECT_EQ(ligne("Personnel", 2), avant);
}

// A bad entry is reported once, when the box is left; the save that
// follows goes back to the box instead of reporting it again.
TEST_F(FichePersonnel, UneSaisieErroneeUnSeulMessage) {
    ouvrir(qint64(1));
    c().SSTab1->setCurrentIndex(1);
    // One box for each table written by the save: a meter reading in Consommations and the other
    // services in Personnel.
    for (QLineEdit* boite : {c().edf.ancien, c().Autres_prestations}) {
        SCOPED_TRACE(boite->objectName().toStdString());
        const QSqlRecord avant = ligne("Consommations", 1);
        const QSqlRecord personneAvant = ligne("Personnel", 1);
        messages.recus.clear();
        saisir(boite, QStringLiteral("douze"));
        // Leaving the box gives the one message; the save that follows must refuse in silence,
        // since the count stays at 1.
        emit boite->editingFinished();
        c().Enregistrer->click();
        EXPECT_EQ(messages.recus.size(), 1u);
        EXPECT_EQ(ligne("Consommations", 1), avant);
        EXPECT_EQ(ligne("Personnel", 1), personneAvant);
        // Asks the window for its own focus widget, which works even when the window is not the
        // active one.
        EXPECT_EQ(fenetre->focusWidget(), boite);
        // Corrected, it saves.
        saisir(boite, QStringLiteral("12"));
        // The correction is accepted on leaving the box, and the save then goes through without
        // adding a message.
        emit boite->editingFinished();
        c().Enregistrer->click();
        EXPECT_EQ(messages.recus.size(), 1u);
    }
    EXPECT_DOUBLE_EQ(ligne("Consommations", 1).value(QStringLiteral("Edf_ancien_index")).toDouble(),
                     12);
}

// A person still named by invoices of any family is refused at once, with
// the reason, before any question.
TEST_F(FichePersonnel, SuppressionRefuseeAvantLaQuestion) {
    for (const char* table : {"Factures loyer", "Factures chauffage", "Factures TEOM"}) {
        SCOPED_TRACE(table);
        Sql::executer(base.db(), QStringLiteral("INSERT INTO [%1] ([Numero personnel]) VALUES (2)")
                                     .arg(QString::fromLatin1(table)));
        ouvrir(qint64(2));
        messages.recus.clear();
        // A yes stands ready, so if the question were asked the person could be deleted. One
        // information message and five people left show that it was not.
        messages.reponses = {Message::Reponse::Oui};
        c().Supprimer->click();
        ASSERT_EQ(messages.recus.size(), 1u);
        EXPECT_EQ(messages.recus[0].icone, Message::Icone::Information);
        EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Suppression de personne"));
        EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("facture")));
        EXPECT_EQ(personnes(), 5);
        // Removed so that each turn tests the refusal for one invoice table alone.
        Sql::executer(base.db(), QStringLiteral("DELETE FROM [%1] WHERE [Numero personnel] = 2")
                                     .arg(QString::fromLatin1(table)));
    }
}

// The record driven from the keyboard, its window active.
class FichePersonnelAuClavier : public FichePersonnel {
protected:
    // QApplication::focusWidget() is null while no window is active, so the focus checks need the
    // window to be active before any key is sent.
    Personnel& ouvrirActive(qint64 personne) {
        ouvrir(personne);
        QApplication::setActiveWindow(fenetre.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(fenetre.get()));
        return *fenetre;
    }
    // Gives the box the focus with Tab's selection, types over it, leaves
    // with Tab.
    static void taper(SaisieDate* boite, const QString& texte) {
        boite->setFocus(Qt::TabFocusReason);
        boite->selectAll();
        QTest::keyClicks(boite, texte);
        // Leaving the box is what makes it read and check the text typed.
        QTest::keyClick(boite, Qt::Key_Tab);
    }
    // The date as stored, in year-month-day text, whatever form was typed.
    QString date(qint64 code, const char* colonne) {
        return ligne("Personnel", code).value(QString::fromUtf8(colonne)).toString();
    }
};

TEST_F(FichePersonnelAuClavier, DatesTapeesEnEntierEnregistrees) {
    ouvrirActive(1);
    // The four entries use different forms: digits without separators, a two-digit year, a day and
    // month of one digit, and the 29 February of a leap year.
    taper(c().Date_debut, QStringLiteral("01022024"));
    taper(c().Date_fin, QStringLiteral("15/3/24"));
    taper(c().Date_entree_lieux, QStringLiteral("1/2/2024"));
    taper(c().DTPicker1, QStringLiteral("29/02/2024"));
    c().Enregistrer->click();
    EXPECT_TRUE(messages.recus.empty());
    EXPECT_EQ(date(1, "Début"), QStringLiteral("2024-02-01"));
    EXPECT_EQ(date(1, "Fin"), QStringLiteral("2024-03-15"));
    EXPECT_EQ(date(1, "Date_entree_lieux"), QStringLiteral("2024-02-01"));
    // DTPicker1 is the box of this column.
    EXPECT_EQ(date(1, "Date_derogation"), QStringLiteral("2024-02-29"));
    // The box rewrites the short form in full: 15/3/24 becomes 15/03/2024.
    EXPECT_EQ(c().Date_fin->text(), QStringLiteral("15/03/2024"));
}

TEST_F(FichePersonnelAuClavier, DatesFacultativesVideesRestentNulles) {
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Date_entree_lieux = "
                                            "'2020-09-01', Date_derogation = '2021-01-15' WHERE "
                                            "[Code personnel] = 2"));
    ouvrirActive(2);
    for (SaisieDate* d : {c().Date_entree_lieux, c().DTPicker1}) {
        d->setFocus(Qt::TabFocusReason);
        // The focus given as if by Tab selects the whole text, so one Delete empties the box.
        QTest::keyClick(d, Qt::Key_Delete);
        QTest::keyClick(d, Qt::Key_Tab);
        // An optional date may be left empty: Tab must move on and not be held in the box.
        EXPECT_NE(QApplication::focusWidget(), d);
    }
    c().Enregistrer->click();
    EXPECT_TRUE(messages.recus.empty());
    // The column must become Null, which is not the same as an empty text.
    EXPECT_TRUE(ligne("Personnel", 2).value(QStringLiteral("Date_entree_lieux")).isNull());
    EXPECT_TRUE(ligne("Personnel", 2).value(QStringLiteral("Date_derogation")).isNull());
    // Read again after the save, they are still empty.
    EXPECT_TRUE(c().Date_entree_lieux->text().isEmpty());
    EXPECT_TRUE(c().DTPicker1->text().isEmpty());
}

// An impossible date is refused once, whether the box is left or the save
// is pressed with the focus still in it; nothing is written.
TEST_F(FichePersonnelAuClavier, DateImpossibleRefuseeUneSeuleFois) {
    ouvrirActive(3);
    const QSqlRecord avant = ligne("Personnel", 3);
    const QString debut = c().Date_debut->text();
    taper(c().Date_debut, QStringLiteral("31/02/2024"));
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Date impossible"));
    // The focus comes back to the box, which shows its former date again.
    EXPECT_EQ(QApplication::focusWidget(), c().Date_debut);
    EXPECT_EQ(c().Date_debut->text(), debut);

    // Typed but not left: the save refuses it with the one message.
    c().Date_fin->setFocus(Qt::TabFocusReason);
    // The click below does not move the focus, so the save itself finds the unread text. The count
    // goes from 1 to 2: a single new message.
    QTest::keyClicks(c().Date_fin, QStringLiteral("99/99/9999"));
    c().Enregistrer->click();
    EXPECT_EQ(messages.recus.size(), 2u);
    EXPECT_EQ(QApplication::focusWidget(), c().Date_fin);
    EXPECT_EQ(ligne("Personnel", 3), avant);
}

// Tab from the title goes through every control of the first tab in
// reading order, empty date boxes included, to the buttons.
TEST_F(FichePersonnelAuClavier, TabulationJusquAuxBoutons) {
    // Emptied on purpose, as an empty date box might otherwise hold or skip the focus.
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Date_entree_lieux = Null, "
                                            "Date_derogation = Null WHERE [Code personnel] = 1"));
    ouvrirActive(1);
    // Object names in the expected order, starting after Civilite, which has the focus when the
    // window opens. A control added to the first tab must be added here at its place.
    const QStringList attendu =
        QStringLiteral("Prenom Nom Insee Etablissement Grade Cb_Employeur "
                       "Numero_appartement Surface Combo Text1 Text4 Text5 Text3 Text6 "
                       "Date_debut Date_fin Date_entree_lieux DTPicker1 "
                       "Type_chauffage Radiateur "
                       "Loyer Charge Garage Icc_precedent Icc Soumis_teom "
                       "Commentaire "
                       "Cmdadd Supprimer Enregistrer Autre Fermer")
            .split(u' ');
    ASSERT_EQ(QApplication::focusWidget(), c().Civilite);
    QStringList parcours;
    for (qsizetype i = 0; i < attendu.size(); ++i) {
        // Each key goes to whatever has the focus at that moment, so a control that traps Tab
        // shows up as a repeated name.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        parcours << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(parcours, attendu);
    // Passing through boxes without changing them reports nothing.
    EXPECT_TRUE(messages.recus.empty());
    // Back from the buttons to the tabs, then the title.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), c().SSTab1->tabBar());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), c().Civilite);
}

TEST_F(FichePersonnelAuClavier, TabQuitteLeCommentaireCtrlTabTapeUneTabulation) {
    ouvrirActive(1);
    QPlainTextEdit* commentaire = c().Commentaire;
    commentaire->setFocus(Qt::TabFocusReason);
    commentaire->setPlainText(QStringLiteral("ligne"));
    commentaire->moveCursor(QTextCursor::End);
    // A text editor normally takes Tab as a character. Here the character needs Ctrl, so that Tab
    // alone can leave the comment box.
    QTest::keyClick(commentaire, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(commentaire->toPlainText(), QStringLiteral("ligne\t"));
    EXPECT_EQ(QApplication::focusWidget(), commentaire);
    QTest::keyClick(commentaire, Qt::Key_Tab);
    // The text is unchanged, so the plain Tab moved the focus without also being typed.
    EXPECT_EQ(commentaire->toPlainText(), QStringLiteral("ligne\t"));
    EXPECT_EQ(QApplication::focusWidget(), c().Cmdadd);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), commentaire);
}

TEST_F(FichePersonnelAuClavier, EchapEtEntree) {
    ouvrirActive(2);
    // Escape closes the window; with nothing modified no question is asked, as the empty message
    // list at the end confirms.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(fenetre->isVisible());

    // Enter presses the button that has the focus.
    ouvrirActive(2);
    c().Fermer->setFocus(Qt::TabFocusReason);
    QTest::keyClick(c().Fermer, Qt::Key_Return);
    EXPECT_FALSE(fenetre->isVisible());
    EXPECT_TRUE(messages.recus.empty());
}

// In the main window's work area of a 1366 x 768 screen, the record opens
// whole or scrolls its tab, its buttons in view; tiled with other windows
// too.
TEST_F(FichePersonnel, BoutonsVisiblesDansLaZoneDeTravail) {
    QMdiArea zone;
    zone.resize(1366, 650);
    zone.show();
    Session::courante().Personne_courante = qint64(1);
    // The work area takes ownership through the subwindow and deletes the record with it. The
    // fixture's own window stays empty here, so c() must not be used.
    auto* fiche = new Personnel(base.db(), [] {});
    zone.addSubWindow(fiche)->show();
    fiche->Form_Activate();
    // isVisible() is still true for a button cut off by the edge of the area, so its rectangle
    // must also lie wholly inside the viewport. The two buttons tested are the first and the last
    // in tab order.
    auto boutonsVisibles = [&zone, fiche] {
        const QRect vue = zone.viewport()->rect();
        for (const QPushButton* b : {fiche->controles().Cmdadd, fiche->controles().Fermer}) {
            const QRect r(b->mapTo(zone.viewport(), QPoint(0, 0)), b->size());
            if (!b->isVisible() || !vue.contains(r))
                return false;
        }
        return true;
    };
    zone.cascadeSubWindows();
    EXPECT_TRUE(boutonsVisibles());
    zone.addSubWindow(new QWidget)->show();
    zone.cascadeSubWindows();
    EXPECT_TRUE(boutonsVisibles());
    // With four windows, tiling leaves each about a quarter of the area, the tightest case tested.
    for (int i = 0; i < 2; ++i)
        zone.addSubWindow(new QWidget)->show();
    zone.tileSubWindows();
    EXPECT_TRUE(boutonsVisibles());
}

// This test has no fixture, so it sets the locale itself and resets the session at the end for the
// tests that follow.
TEST(AffichageConsommations, MontantSansLaMonnaie) {
    Session::reinitialiser();
    Session::courante().appliquerLocale(QLocale(QLocale::French, QLocale::France));
    // Amounts are rounded to three decimals: 30.0625 lies exactly halfway and goes up to 30,063,
    // and 1499.9996 carries over into the thousands to give 1 500,000.
    const struct {
        double montant;
        const char* attendu;
    } cas[] = {// Rounded like the total, so that the lines add up to it.
               {30.0625, "30,063"}, {1500, "1 500,000"}, {1499.9996, "1 500,000"},
               {0.29, "0,290"},     {12.5, "12,500"},    {-3.14159, "-3,142"}};
    for (const auto& c : cas)
        EXPECT_EQ(AffichageConsommations::texteMontant(c.montant, false),
                  QString::fromUtf8(c.attendu))
            << c.montant;
    // The second argument adds the currency sign and leaves the rounding as it is.
    EXPECT_EQ(AffichageConsommations::texteMontant(30.0625, true), QStringLiteral("30,063 €"));
    Session::reinitialiser();
}

} // namespace
