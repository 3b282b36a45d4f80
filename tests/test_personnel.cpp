#include "benefits/affichageconsommations.h"
#include "benefits/personnel.h"
#include "benefits/recalcul.h"
#include "common/session.h"
#include "db/sql.h"
#include "fixture.h"
#include "messagesenregistres.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>

namespace {

class FichePersonnel : public ::testing::Test {
protected:
    void SetUp() override {
        Session::reinitialiser();
        Session& s = Session::courante();
        s.appliquerLocale(QLocale(QLocale::French, QLocale::France));
        s.annee_en_cours = 2024;
        s.Affichage_euro = true;
        Declarations::Recalcul_personne(base.db());
    }
    void TearDown() override {
        fenetre.reset();
        Session::reinitialiser();
    }

    Personnel& ouvrir(const QVariant& personne) {
        Session::courante().Personne_courante = personne;
        fenetre = std::make_unique<Personnel>(base.db(), [this] { ++recherches; });
        fenetre->show();
        fenetre->Form_Activate();
        return *fenetre;
    }
    const ControlesPersonnel& c() const { return fenetre->controles(); }

    // Types into a box as a user would: the box then counts as edited.
    static void saisir(QLineEdit* boite, const QString& texte) {
        boite->setText(texte);
        boite->setModified(true);
    }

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
    EXPECT_FALSE(c().SSTab1->isTabEnabled(1));
    EXPECT_FALSE(c().SSTab1->isTabEnabled(2));
    EXPECT_EQ(c().Vlb->text(), QStringLiteral("0,00 €"));

    // "Ajouter" during a creation is refused.
    c().Cmdadd->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Attention"));
    messages.recus.clear();

    c().Nom->setText(QStringLiteral("NOUVEAU"));
    c().Prenom->setText(QStringLiteral("Paul"));
    c().Etablissement->setCurrentIndex(0);
    c().Grade->setCurrentIndex(0);
    c().Combo->setCurrentIndex(2);
    saisir(c().Vlb, QStringLiteral("3 650,00 €"));
    const int avant = personnes();
    c().Enregistrer->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Création réussie"));
    EXPECT_EQ(messages.recus[0].texte,
              QStringLiteral("La création de la personne s'est déroulée avec succès."));
    EXPECT_EQ(personnes(), avant + 1);
    const qint64 code = Session::courante().Personne_courante.toLongLong();
    EXPECT_FALSE(ligne("Consommations", code).isEmpty());
    EXPECT_TRUE(c().SSTab1->isTabEnabled(1));
    EXPECT_TRUE(c().SSTab1->isTabEnabled(2));
    EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Gestion du personnel - NOUVEAU Paul"));

    const QSqlRecord p = ligne("Personnel", code);
    EXPECT_EQ(p.value(QStringLiteral("Nombre_piece")).toInt(), 3);
    EXPECT_NEAR(p.value(QStringLiteral("Valeur locative brut porata")).toDouble(), 3650, 1e-9);
    // The new person's unit prices are the global ones.
    EXPECT_DOUBLE_EQ(
        p.value(QStringLiteral("Prix_edf")).toDouble(),
        Sql::valeur(base.db(), QStringLiteral("Select Prix_edf from Constantes")).toDouble());

    c().Enregistrer->click();
    EXPECT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(personnes(), avant + 1);
}

TEST_F(FichePersonnel, CreationSansNombreDePiecesRefusee) {
    ouvrir(QStringLiteral("Ajout"));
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
    EXPECT_TRUE(fenetre->enCreation());
}

TEST_F(FichePersonnel, ModeTroisContreModeQuatre) {
    ouvrir(qint64(1));
    c().Option1[3]->click();
    c().Enregistrer->click();
    const double jours = 366;
    const QSqlRecord p = ligne("Personnel", 1);
    const QDate debut = QDate::fromString(p.value(QStringLiteral("Début")).toString(), Qt::ISODate);
    const QDate fin = QDate::fromString(p.value(QStringLiteral("Fin")).toString(), Qt::ISODate);
    const double forfait =
        Sql::valeur(base.db(), QStringLiteral("Select Forfait from Constantes")).toDouble();
    EXPECT_EQ(p.value(QStringLiteral("Type_calcul")).toInt(), 3);
    EXPECT_NEAR(p.value(QStringLiteral("Forfait prorata")).toDouble(),
                (debut.daysTo(fin) + 1) * (forfait / jours), 1e-6);

    c().Option1[4]->click();
    c().Enregistrer->click();
    const QSqlRecord q = ligne("Personnel", 1);
    EXPECT_EQ(q.value(QStringLiteral("Type_calcul")).toInt(), 4);
    EXPECT_NE(q.value(QStringLiteral("Forfait prorata")).toDouble(),
              p.value(QStringLiteral("Forfait prorata")).toDouble());
}

// Opening a person and saving without change keeps every stored column as
// the engine computes it.
TEST_F(FichePersonnel, EnregistrerSansChangementNeModifieRien) {
    for (qint64 code = 1; code <= 5; ++code) {
        const QSqlRecord p = ligne("Personnel", code);
        const QSqlRecord r = ligne("Consommations", code);
        ouvrir(code);
        c().Enregistrer->click();
        EXPECT_TRUE(messages.recus.empty()) << code;
        const QSqlRecord p2 = ligne("Personnel", code);
        const QSqlRecord r2 = ligne("Consommations", code);
        for (int i = 0; i < p.count(); ++i) {
            const QVariant a = p.value(i), b = p2.value(i);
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
    c().Nom->setText(QStringLiteral("CHANGE"));
    c().Enregistrer->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("Loyer")));
    EXPECT_EQ(ligne("Personnel", 2).value(QStringLiteral("Nom")),
              avant.value(QStringLiteral("Nom")));
    EXPECT_EQ(c().Loyer->text(), QStringLiteral("douze"));
    EXPECT_EQ(c().Nom->text(), QStringLiteral("CHANGE"));
}

TEST_F(FichePersonnel, Suppression) {
    ouvrir(qint64(3));
    messages.reponses = {Message::Reponse::Non};
    c().Supprimer->click();
    EXPECT_EQ(personnes(), 5);
    messages.reponses = {Message::Reponse::Oui};
    c().Supprimer->click();
    EXPECT_EQ(personnes(), 4);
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
    EXPECT_EQ(personnes(), 4);
    Sql::executer(base.db(),
                  QStringLiteral("DELETE FROM Personnel WHERE [Code personnel] IN (2, 4)"));
    ouvrir(qint64(5));
    messages.recus.clear();
    Sql::executer(base.db(), QStringLiteral("DELETE FROM [Factures loyer]"));
    Sql::executer(base.db(), QStringLiteral("DELETE FROM Personnel WHERE [Code personnel] = 1"));
    c().Supprimer->click();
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
    EXPECT_EQ(c().edf.consommation->text(), QStringLiteral("250,500"));
    EXPECT_EQ(c().edf.prix->text(), QStringLiteral("0,12 €"));
    // The amount uses the price as displayed: 250.5 × 0.12.
    EXPECT_EQ(c().edf.montant->text(), QStringLiteral("30,060 €"));
    EXPECT_TRUE(c().Prix_total->text().endsWith(QStringLiteral(" €")));

    // An emptied index counts 0.
    c().eau2.nouvel->clear();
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
    Session::courante().nrj_commune = true;
    ouvrir(qint64(1));
    c().SSTab1->setCurrentIndex(1);
    for (const BlocCompteur* m : {&c().edf, &c().edfHc, &c().gaz, &c().eau1, &c().eau2})
        EXPECT_TRUE(m->prix->isReadOnly());
    EXPECT_FALSE(c().edf.ancien->isReadOnly());
}

TEST_F(FichePersonnel, SimulationDesCinqModes) {
    ouvrir(qint64(1));
    c().SSTab1->setCurrentIndex(2);
    for (QLabel* l : c().Montant)
        EXPECT_TRUE(l->text().endsWith(QStringLiteral(" €"))) << l->objectName().toStdString();
    c().Recalcul_avantage->click();
    EXPECT_TRUE(messages.recus.empty());
}

TEST(AffichageConsommations, MontantSansLaMonnaie) {
    Session::reinitialiser();
    Session::courante().appliquerLocale(QLocale(QLocale::French, QLocale::France));
    const struct {
        double montant;
        const char* attendu;
    } cas[] = {
        {30.0625, "30,062"}, {1500, "1500"}, {0.29, "0,29"}, {12.5, "12,5"}, {-3.14159, "-3,141"}};
    for (const auto& c : cas)
        EXPECT_EQ(AffichageConsommations::texteMontant(c.montant, false),
                  QString::fromUtf8(c.attendu))
            << c.montant;
    EXPECT_EQ(AffichageConsommations::texteMontant(30.0625, true), QStringLiteral("30,063 €"));
    Session::reinitialiser();
}

} // namespace
