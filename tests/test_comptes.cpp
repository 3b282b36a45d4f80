#include "common/logeraerror.h"
#include "common/motdepasse.h"
#include "common/session.h"
#include "db/sql.h"
#include "fixture.h"
#include "messagesenregistres.h"
#include "shell/comptesutilisateurs.h"
#include "shell/gestionutilisateurs.h"
#include "shell/modelecomptes.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

namespace {

using ComptesUtilisateurs::Compte;

// No password in clear anywhere: every stored value is a hash or Null, and
// the file's bytes do not hold the typed texts.
void aucunMotDePasseEnClair(const BaseTemporaire& base, const QStringList& clairs) {
    QSqlQuery q = Sql::executer(base.db(), QStringLiteral("SELECT Password FROM Utilisateur"));
    while (q.next()) {
        EXPECT_TRUE(q.value(0).isNull() || MotDePasse::estHache(q.value(0).toString()))
            << q.value(0).toString().toStdString();
    }
    QFile f(base.chemin());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray contenu = f.readAll();
    for (const QString& c : clairs)
        EXPECT_FALSE(contenu.contains(c.toUtf8())) << c.toStdString();
}

int nombreComptes(const BaseTemporaire& base) {
    return Sql::valeur(base.db(), QStringLiteral("Select count(*) as Total from Utilisateur"))
        .toInt();
}

TEST(Comptes, EnregistresAvecDesEmpreintes) {
    BaseTemporaire base;
    ComptesUtilisateurs::enregistrer(
        base.db(),
        {Compte{{}, QStringLiteral("Admin"), {}, QStringLiteral("Mot-de-passe-1")},
         Compte{{}, QStringLiteral("Lecteur"), {}, std::nullopt}},
        true);
    EXPECT_TRUE(ComptesUtilisateurs::connexionDemandee(base.db()));
    const QList<Compte> comptes = ComptesUtilisateurs::charger(base.db());
    ASSERT_EQ(comptes.size(), 2);
    EXPECT_TRUE(
        MotDePasse::verifier(QStringLiteral("Mot-de-passe-1"), comptes[0].motDePasseStocke));
    EXPECT_TRUE(comptes[1].motDePasseStocke.isEmpty());
    aucunMotDePasseEnClair(base, {QStringLiteral("Mot-de-passe-1")});

    // A new password replaces the old; the other account keeps its own.
    QList<Compte> modifies = comptes;
    modifies[0].nouveauMotDePasse = QStringLiteral("Nouveau-2");
    modifies[1].nom = QStringLiteral("Consultation");
    ComptesUtilisateurs::enregistrer(base.db(), modifies, true);
    const QList<Compte> relus = ComptesUtilisateurs::charger(base.db());
    EXPECT_TRUE(MotDePasse::verifier(QStringLiteral("Nouveau-2"), relus[0].motDePasseStocke));
    EXPECT_FALSE(MotDePasse::verifier(QStringLiteral("Mot-de-passe-1"), relus[0].motDePasseStocke));
    EXPECT_EQ(relus[1].nom, QStringLiteral("Consultation"));
    aucunMotDePasseEnClair(base, {QStringLiteral("Mot-de-passe-1"), QStringLiteral("Nouveau-2")});
}

TEST(Comptes, AncienMotDePasseEnClairProtegeALEnregistrement) {
    BaseTemporaire base;
    Sql::executer(
        base.db(),
        QStringLiteral("INSERT INTO Utilisateur (Nom, Password) VALUES ('Marie', 'azerty')"));
    ComptesUtilisateurs::enregistrer(base.db(), ComptesUtilisateurs::charger(base.db()), false);
    const Compte c = ComptesUtilisateurs::charger(base.db()).front();
    EXPECT_TRUE(MotDePasse::verifier(QStringLiteral("azerty"), c.motDePasseStocke));
    aucunMotDePasseEnClair(base, {QStringLiteral("azerty")});
}

struct CasRefus {
    const char* nom;
    QList<Compte> comptes;
    bool connexion;
};

void PrintTo(const CasRefus& c, std::ostream* os) {
    *os << c.nom;
}

class EnregistrementRefuse : public ::testing::TestWithParam<CasRefus> {};

TEST_P(EnregistrementRefuse, RienNEstEcrit) {
    const CasRefus& c = GetParam();
    BaseTemporaire base;
    EXPECT_THROW(ComptesUtilisateurs::enregistrer(base.db(), c.comptes, c.connexion), LogeraError);
    EXPECT_EQ(nombreComptes(base), 0);
    EXPECT_FALSE(ComptesUtilisateurs::connexionDemandee(base.db()));
}

INSTANTIATE_TEST_SUITE_P(
    Cas, EnregistrementRefuse,
    ::testing::Values(CasRefus{"nom_vide", {Compte{{}, QString(), {}, QStringLiteral("x")}}, false},
                      CasRefus{"nom_en_double",
                               {Compte{{}, QStringLiteral("Admin"), {}, QStringLiteral("x")},
                                Compte{{}, QStringLiteral("Admin"), {}, QStringLiteral("y")}},
                               false},
                      CasRefus{"connexion_sans_compte", {}, true},
                      CasRefus{"connexion_sans_mot_de_passe",
                               {Compte{{}, QStringLiteral("Admin"), {}, QString()}},
                               true}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(Comptes, DernierCompteProtegeQuandLaConnexionEstDemandee) {
    BaseTemporaire base;
    ComptesUtilisateurs::enregistrer(base.db(),
                                     {Compte{{}, QStringLiteral("Admin"), {}, QStringLiteral("a")},
                                      Compte{{}, QStringLiteral("Sans"), {}, std::nullopt}},
                                     true);
    const QList<Compte> comptes = ComptesUtilisateurs::charger(base.db());
    EXPECT_THROW(ComptesUtilisateurs::supprimer(base.db(), comptes[0].code, true), LogeraError);
    EXPECT_EQ(nombreComptes(base), 2);
    // An account that cannot log in goes freely; the last one too once the
    // switch is off.
    ComptesUtilisateurs::supprimer(base.db(), comptes[1].code, true);
    ComptesUtilisateurs::supprimer(base.db(), comptes[0].code, false);
    EXPECT_EQ(nombreComptes(base), 0);
}

class FenetreComptes : public ::testing::Test {
protected:
    void SetUp() override {
        Session::reinitialiser();
        ComptesUtilisateurs::enregistrer(
            base.db(), {Compte{{}, QStringLiteral("Admin"), {}, QStringLiteral("Premier-1")}},
            false);
        sousFenetre = mdi.addSubWindow(fenetre = new Gestion_utilisateurs(base.db()));
        sousFenetre->show();
    }
    void saisir(int ligne, int colonne, const QString& texte) {
        ModeleComptes* m = fenetre->modele();
        ASSERT_TRUE(m->setData(m->index(ligne, colonne), texte, Qt::EditRole));
    }
    QPushButton* bouton(const char* nom) {
        return fenetre->findChild<QPushButton*>(QString::fromLatin1(nom));
    }

    BaseTemporaire base;
    MessagesEnregistres messages;
    QMdiArea mdi;
    Gestion_utilisateurs* fenetre = nullptr;
    QMdiSubWindow* sousFenetre = nullptr;
};

TEST_F(FenetreComptes, GrilleSansMotDePasseVisible) {
    ModeleComptes* m = fenetre->modele();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Code"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Nom"));
    EXPECT_EQ(m->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Password"));
    EXPECT_EQ(m->rowCount(), 2); // the account and the new-account line
    EXPECT_EQ(m->data(m->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("Admin"));
    for (int role : {Qt::DisplayRole, Qt::EditRole}) {
        const QString montre = m->data(m->index(0, 2), role).toString();
        EXPECT_FALSE(montre.contains(QLatin1String("argon")));
        EXPECT_FALSE(montre.contains(QLatin1String("Premier")));
    }
}

TEST_F(FenetreComptes, NouveauCompteEtConnexionEnregistresPuisFenetreFermee) {
    saisir(1, ModeleComptes::Nom, QStringLiteral("Marie"));
    saisir(1, ModeleComptes::Password, QStringLiteral("Deuxieme-2"));
    EXPECT_EQ(fenetre->modele()->rowCount(), 3);
    fenetre->findChild<QCheckBox*>(QStringLiteral("Login"))->setChecked(true);
    bouton("Appliquer")->click();
    EXPECT_TRUE(messages.recus.empty());
    EXPECT_TRUE(mdi.subWindowList().isEmpty());
    EXPECT_TRUE(ComptesUtilisateurs::connexionDemandee(base.db()));
    EXPECT_EQ(ComptesUtilisateurs::verifierConnexion(base.db(), QStringLiteral("Marie"),
                                                     QStringLiteral("Deuxieme-2")),
              ComptesUtilisateurs::ResultatConnexion::Acceptee);
    aucunMotDePasseEnClair(base, {QStringLiteral("Premier-1"), QStringLiteral("Deuxieme-2")});
}

TEST_F(FenetreComptes, EnregistrementRefuseGardeLaFenetreEtLaSaisie) {
    saisir(0, ModeleComptes::Password, QString());
    fenetre->findChild<QCheckBox*>(QStringLiteral("Login"))->setChecked(true);
    bouton("Appliquer")->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.endsWith(
        QStringLiteral("Procédure : Appliquer_Click\nModule : Gestion_utilisateurs")));
    EXPECT_EQ(mdi.subWindowList().size(), 1);
    EXPECT_FALSE(ComptesUtilisateurs::connexionDemandee(base.db()));
}

TEST_F(FenetreComptes, SupprimerRefuseLeDernierCompteQuandLaConnexionEstCochee) {
    fenetre->findChild<QCheckBox*>(QStringLiteral("Login"))->setChecked(true);
    fenetre->tableau()->setCurrentIndex(fenetre->modele()->index(0, 1));
    bouton("Supprimer")->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(nombreComptes(base), 1);
    fenetre->findChild<QCheckBox*>(QStringLiteral("Login"))->setChecked(false);
    bouton("Supprimer")->click();
    EXPECT_EQ(nombreComptes(base), 0);
    EXPECT_EQ(fenetre->modele()->rowCount(), 1);
}

TEST_F(FenetreComptes, FermerAvecDesModificationsDemandeSiEnregistrer) {
    saisir(0, ModeleComptes::Nom, QStringLiteral("Administrateur"));
    messages.reponses = {Message::Reponse::Non};
    bouton("Fermer")->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].icone, Message::Icone::Question);
    EXPECT_TRUE(mdi.subWindowList().isEmpty());
    EXPECT_EQ(ComptesUtilisateurs::charger(base.db()).front().nom, QStringLiteral("Admin"));
}

TEST_F(FenetreComptes, FermerSansModificationNeDemandeRien) {
    bouton("Fermer")->click();
    EXPECT_TRUE(messages.recus.empty());
    EXPECT_TRUE(mdi.subWindowList().isEmpty());
}

} // namespace
