/*
 * Checks that user accounts are stored with hashed passwords and that login cannot be required
 * without an account able to log in. The first tests call the storage functions directly on a
 * temporary database; the later ones drive the accounts window, through its model and then with
 * simulated keys and clicks. Edits in the window stay in its model until "Appliquer" stores them
 * and closes it, whereas "Supprimer" acts on the database at once. Message boxes are answered from
 * a list filled before the click that raises them, and what they said is kept for checking.
 */
#include "common/logeraerror.h"
#include "common/motdepasse.h"
#include "common/session.h"
#include "db/sql.h"
#include "fixture.h"
#include "messagesenregistres.h"
#include "shell/comptesutilisateurs.h"
#include "shell/ui/gestionutilisateurs.h"
#include "shell/ui/modelecomptes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <functional>

namespace {

using ComptesUtilisateurs::Compte;

// No password in clear anywhere: every stored value is a hash or Null, and
// the file's bytes do not hold the typed texts.
void aucunMotDePasseEnClair(const BaseTemporaire& base, const QStringList& clairs) {
    // Null is accepted because an account may have no password.
    QSqlQuery q = Sql::executer(base.db(), QStringLiteral("SELECT Password FROM Utilisateur"));
    while (q.next()) {
        EXPECT_TRUE(q.value(0).isNull() || MotDePasse::estHache(q.value(0).toString()))
            << q.value(0).toString().toStdString();
    }
    // The file is read as raw bytes rather than through SQL, so text left behind in space the
    // database no longer uses would be found too.
    QFile f(base.chemin());
    // A failed ASSERT leaves this helper alone; the calling test records the failure and goes on.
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
    // The last value is the new password to set: nullopt for "Lecteur" means none is given, so
    // nothing is hashed for it.
    ComptesUtilisateurs::enregistrer(
        base.db(),
        {Compte{{}, QStringLiteral("Admin"), {}, QStringLiteral("Mot-de-passe-1")},
         Compte{{}, QStringLiteral("Lecteur"), {}, std::nullopt}},
        true);
    EXPECT_TRUE(ComptesUtilisateurs::connexionDemandee(base.db()));
    const QList<Compte> comptes = ComptesUtilisateurs::charger(base.db());
    // The checks below index the list, so a wrong size has to stop the test here.
    ASSERT_EQ(comptes.size(), 2);
    EXPECT_TRUE(
        MotDePasse::verifier(QStringLiteral("Mot-de-passe-1"), comptes[0].motDePasseStocke));
    // An account stored without a password is loaded with an empty text.
    EXPECT_TRUE(comptes[1].motDePasseStocke.isEmpty());
    aucunMotDePasseEnClair(base, {QStringLiteral("Mot-de-passe-1")});

    // A new password replaces the old; the other account keeps its own.
    QList<Compte> modifies = comptes;
    // The list was loaded from the database, so its accounts carry their codes and saving updates
    // them instead of adding new ones. Only the first gets a new password; the second is merely
    // renamed.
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
    // Written with SQL directly, since going through enregistrer would hash the password and leave
    // nothing to convert.
    Sql::executer(
        base.db(),
        QStringLiteral("INSERT INTO Utilisateur (Nom, Password) VALUES ('Marie', 'azerty')"));
    // Loading and saving without any change is enough to replace the clear text by a hash, and the
    // same password still verifies afterwards.
    ComptesUtilisateurs::enregistrer(base.db(), ComptesUtilisateurs::charger(base.db()), false);
    const Compte c = ComptesUtilisateurs::charger(base.db()).front();
    EXPECT_TRUE(MotDePasse::verifier(QStringLiteral("azerty"), c.motDePasseStocke));
    aucunMotDePasseEnClair(base, {QStringLiteral("azerty")});
}

// nom also becomes the end of the test's name, so it must keep to letters, digits and underscores.
struct CasRefus {
    const char* nom;
    QList<Compte> comptes;
    bool connexion;
};

// GoogleTest finds this function by the type's namespace and prints the case's name; otherwise a
// failure would show the structure's raw bytes.
void PrintTo(const CasRefus& c, std::ostream* os) {
    *os << c.nom;
}

class EnregistrementRefuse : public ::testing::TestWithParam<CasRefus> {};

TEST_P(EnregistrementRefuse, RienNEstEcrit) {
    const CasRefus& c = GetParam();
    BaseTemporaire base;
    EXPECT_THROW(ComptesUtilisateurs::enregistrer(base.db(), c.comptes, c.connexion), LogeraError);
    // A refusal must leave nothing half done. In "nom_en_double" the first "Admin" would be valid
    // alone, yet the count stays at 0, so the accounts are written all together or not at all.
    EXPECT_EQ(nombreComptes(base), 0);
    EXPECT_FALSE(ComptesUtilisateurs::connexionDemandee(base.db()));
}

// Each case breaks one rule. The two about names leave login off, so that the login rule cannot be
// what refuses them; the other two turn it on with no account, then with an account whose password
// is empty.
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
    // "Admin" is the one account with a password. Two accounts exist, but deleting this one would
    // leave nobody able to log in.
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
    // The switch is the one passed by the caller: the test saved it as on and never saved it off,
    // yet false here lets the last account go.
    ComptesUtilisateurs::supprimer(base.db(), comptes[0].code, false);
    EXPECT_EQ(nombreComptes(base), 0);
}

class FenetreComptes : public ::testing::Test {
protected:
    // The account is stored before the window is built, so the window finds it to show. Login
    // starts off, and tests that need it tick the box.
    void SetUp() override {
        Session::reinitialiser();
        ComptesUtilisateurs::enregistrer(
            base.db(), {Compte{{}, QStringLiteral("Admin"), {}, QStringLiteral("Premier-1")}},
            false);
        sousFenetre = mdi.addSubWindow(fenetre = new Gestion_utilisateurs(base.db()));
        sousFenetre->show();
    }
    // Writes straight to the model, without opening a cell editor. SaisieDansLaGrille covers the
    // path through the editors.
    void saisir(int ligne, int colonne, const QString& texte) {
        ModeleComptes* m = fenetre->modele();
        ASSERT_TRUE(m->setData(m->index(ligne, colonne), texte, Qt::EditRole));
    }
    // Finds a button by its object name, not its label; an unknown name gives null.
    QPushButton* bouton(const char* nom) {
        return fenetre->findChild<QPushButton*>(QString::fromLatin1(nom));
    }

    // Members are destroyed in reverse order, so mdi and the window inside it go before the
    // messages and the database they use.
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
    // The display value and the value handed to an editor are both checked, since either one could
    // reveal the hash or the password.
    for (int role : {Qt::DisplayRole, Qt::EditRole}) {
        const QString montre = m->data(m->index(0, 2), role).toString();
        EXPECT_FALSE(montre.contains(QLatin1String("argon")));
        EXPECT_FALSE(montre.contains(QLatin1String("Premier")));
    }
}

TEST_F(FenetreComptes, NouveauCompteEtConnexionEnregistresPuisFenetreFermee) {
    // Row 1 is the new-account line. Typing in it makes it an account and adds a fresh blank line
    // below, so the count goes from 2 to 3.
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
    // Takes away the only password, so that asking for login next makes the save fail.
    fenetre->modele()->retirerMotDePasse(0);
    fenetre->findChild<QCheckBox*>(QStringLiteral("Login"))->setChecked(true);
    bouton("Appliquer")->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    // Only the end of the text is compared: it names the procedure and module where the error was
    // caught, whatever the reason given before it.
    EXPECT_TRUE(messages.recus[0].texte.endsWith(
        QStringLiteral("Procédure : Appliquer_Click\nModule : Gestion_utilisateurs")));
    EXPECT_EQ(mdi.subWindowList().size(), 1);
    EXPECT_FALSE(ComptesUtilisateurs::connexionDemandee(base.db()));
}

// Login was stored as off and the ticked box has not been saved, so the refusal shows that
// deletion follows the box on screen.
TEST_F(FenetreComptes, SupprimerRefuseLeDernierCompteQuandLaConnexionEstCochee) {
    fenetre->findChild<QCheckBox*>(QStringLiteral("Login"))->setChecked(true);
    fenetre->tableau()->setCurrentIndex(fenetre->modele()->index(0, 1));
    bouton("Supprimer")->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(nombreComptes(base), 1);
    fenetre->findChild<QCheckBox*>(QStringLiteral("Login"))->setChecked(false);
    bouton("Supprimer")->click();
    // The account is gone from the database without a click on "Appliquer"; the grid keeps just
    // its new-account line.
    EXPECT_EQ(nombreComptes(base), 0);
    EXPECT_EQ(fenetre->modele()->rowCount(), 1);
}

TEST_F(FenetreComptes, FermerAvecDesModificationsDemandeSiEnregistrer) {
    saisir(0, ModeleComptes::Nom, QStringLiteral("Administrateur"));
    // The answer must be in place before the click, because the question is asked while the click
    // is handled.
    messages.reponses = {Message::Reponse::Non};
    bouton("Fermer")->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].icone, Message::Icone::Question);
    EXPECT_TRUE(mdi.subWindowList().isEmpty());
    // Answering no closes the window and drops the edit: the stored name is still "Admin".
    EXPECT_EQ(ComptesUtilisateurs::charger(base.db()).front().nom, QStringLiteral("Admin"));
}

TEST_F(FenetreComptes, FermerPuisAnnulerGardeLaFenetreEtLaSaisie) {
    saisir(0, ModeleComptes::Nom, QStringLiteral("Administrateur"));
    messages.reponses = {Message::Reponse::Annuler};
    bouton("Fermer")->click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].boutons, Message::Boutons::OuiNonAnnuler);
    EXPECT_EQ(mdi.subWindowList().size(), 1);
    // Cancelling keeps the typed name in the model, while the database still holds the old one.
    EXPECT_EQ(fenetre->modele()->comptes().front().nom, QStringLiteral("Administrateur"));
    EXPECT_EQ(ComptesUtilisateurs::charger(base.db()).front().nom, QStringLiteral("Admin"));
}

TEST_F(FenetreComptes, FermerSansModificationNeDemandeRien) {
    bouton("Fermer")->click();
    EXPECT_TRUE(messages.recus.empty());
    EXPECT_TRUE(mdi.subWindowList().isEmpty());
}

// The grid driven from the keyboard and the mouse, as a user edits it.
class SaisieDansLaGrille : public FenetreComptes {
protected:
    // Typing goes to the widget that has the focus, and a widget gets it only in an active window,
    // hence the wait before any test starts.
    void SetUp() override {
        FenetreComptes::SetUp();
        mdi.resize(700, 450);
        mdi.show();
        QApplication::setActiveWindow(&mdi);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mdi));
    }
    // Opens the cell's editor with F2 and gives it back.
    QLineEdit* editer(int ligne, int colonne) {
        QTableView* t = fenetre->tableau();
        t->setFocus();
        t->setCurrentIndex(fenetre->modele()->index(ligne, colonne));
        QTest::keyClick(t, Qt::Key_F2);
        // Gives null when the focus is not on a line edit, that is when no editor opened, so
        // callers check it before typing.
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
    void cliquerCellule(int ligne, int colonne) {
        QTableView* t = fenetre->tableau();
        const QRect r = t->visualRect(fenetre->modele()->index(ligne, colonne));
        // The click goes to the viewport because visualRect gives coordinates relative to it, not
        // to the table with its headers.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
    }
    void enregistrer() { QTest::mouseClick(bouton("Appliquer"), Qt::LeftButton); }
    // "Enregistrer" closes the window: a new one on the stored accounts.
    void rouvrir() {
        sousFenetre = mdi.addSubWindow(fenetre = new Gestion_utilisateurs(base.db()));
        sousFenetre->show();
    }
    ComptesUtilisateurs::ResultatConnexion connexion(const QString& nom, const QString& mdp) {
        return ComptesUtilisateurs::verifierConnexion(base.db(), nom, mdp);
    }
};

using Resultat = ComptesUtilisateurs::ResultatConnexion;

// The password editor opens empty; committing it untouched keeps the
// account's password, however the edit ends.
TEST_F(SaisieDansLaGrille, MotDePasseIntactGardeSonEmpreinte) {
    // The stored text is compared as well as the login, which shows that the password was not even
    // hashed again.
    const QString avant = ComptesUtilisateurs::charger(base.db()).front().motDePasseStocke;
    const struct {
        const char* nom;
        std::function<void()> saisie;
        const char* nomAttendu;
    } cas[] = {
        {"renommer_puis_tabulation",
         [this] {
             QLineEdit* nom = editer(0, ModeleComptes::Nom);
             ASSERT_NE(nom, nullptr);
             // Selects the whole name first, so the typed text replaces "Admin" instead of being
             // added to it.
             QTest::keyClick(nom, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(nom, QStringLiteral("Administrateur"));
             // Tab commits the name and opens the next cell's editor, so the focus is now on the
             // password.
             QTest::keyClick(nom, Qt::Key_Tab);
             QLineEdit* mdp = qobject_cast<QLineEdit*>(QApplication::focusWidget());
             ASSERT_NE(mdp, nullptr);
             EXPECT_EQ(mdp->echoMode(), QLineEdit::Password);
             EXPECT_TRUE(mdp->text().isEmpty());
             QTest::keyClick(mdp, Qt::Key_Tab);
         },
         "Administrateur"},
        {"entree",
         [this] {
             QLineEdit* mdp = editer(0, ModeleComptes::Password);
             ASSERT_NE(mdp, nullptr);
             QTest::keyClick(mdp, Qt::Key_Return);
         },
         "Admin"},
        {"clic_ailleurs",
         [this] {
             ASSERT_NE(editer(0, ModeleComptes::Password), nullptr);
             cliquerCellule(0, ModeleComptes::Code);
         },
         "Admin"},
        {"enregistrer_editeur_ouvert",
         [this] { ASSERT_NE(editer(0, ModeleComptes::Password), nullptr); }, "Admin"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each save closes the window, so every case after the first needs a new one. The name is
        // reset before reopening, because the first case renamed the account and the new window
        // loads what is stored.
        if (fenetre->isHidden()) {
            Sql::executer(base.db(), QStringLiteral("UPDATE Utilisateur SET Nom = 'Admin'"));
            rouvrir();
        }
        c.saisie();
        // In the last case the password editor is still open at this point, so the save itself has
        // to deal with it.
        enregistrer();
        EXPECT_TRUE(messages.recus.empty());
        EXPECT_EQ(connexion(QString::fromLatin1(c.nomAttendu), QStringLiteral("Premier-1")),
                  Resultat::Acceptee);
        EXPECT_EQ(ComptesUtilisateurs::charger(base.db()).front().motDePasseStocke, avant);
    }
}

TEST_F(SaisieDansLaGrille, MotDePasseTapeRemplaceLAncien) {
    QLineEdit* mdp = editer(0, ModeleComptes::Password);
    ASSERT_NE(mdp, nullptr);
    QTest::keyClicks(mdp, QStringLiteral("Nouveau-3"));
    // "Nouveau-3" has nine characters and shows as nine mask characters.
    EXPECT_EQ(mdp->displayText(), QStringLiteral("*********"));
    QTest::keyClick(mdp, Qt::Key_Return);
    enregistrer();
    EXPECT_TRUE(messages.recus.empty());
    EXPECT_EQ(connexion(QStringLiteral("Admin"), QStringLiteral("Nouveau-3")), Resultat::Acceptee);
    EXPECT_EQ(connexion(QStringLiteral("Admin"), QStringLiteral("Premier-1")),
              Resultat::MotDePasseIncorrect);
    aucunMotDePasseEnClair(base, {QStringLiteral("Premier-1"), QStringLiteral("Nouveau-3")});
}

// Taking a password away is its own action, on a button and on the grid's
// context menu, after a question.
TEST_F(SaisieDansLaGrille, MotDePasseSupprimeApresQuestion) {
    for (const char* moyen : {"bouton", "menu"}) {
        SCOPED_TRACE(moyen);
        // Looked up on each pass, since the window is replaced at the end of the loop and the
        // action belongs to it.
        QAction* menu = fenetre->findChild<QAction*>(QStringLiteral("Menu_supprimer_mot_de_passe"));
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(fenetre->tableau()->actions().contains(menu));
        auto declencher = [&] {
            if (QLatin1String(moyen) == QLatin1String("bouton"))
                QTest::mouseClick(bouton("Supprimer_mot_de_passe"), Qt::LeftButton);
            else
                menu->trigger();
        };
        // The button and the action work on the current account, so a row is chosen first; they
        // are enabled when that account has a password.
        cliquerCellule(0, ModeleComptes::Nom);
        EXPECT_TRUE(bouton("Supprimer_mot_de_passe")->isEnabled());
        const QModelIndex cellule = fenetre->modele()->index(0, ModeleComptes::Password);

        messages.reponses = {Message::Reponse::Non};
        declencher();
        ASSERT_EQ(messages.recus.size(), 1u);
        EXPECT_EQ(messages.recus[0].icone, Message::Icone::Question);
        EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("« Admin »")));
        // Eight dots stand for a nine-character password, "Premier-1", so the grid does not give
        // away its length.
        EXPECT_EQ(fenetre->modele()->data(cellule, Qt::DisplayRole).toString(),
                  QStringLiteral("••••••••"));

        messages.reponses = {Message::Reponse::Oui};
        declencher();
        // The cell empties and both controls turn off at once, before anything is saved.
        EXPECT_TRUE(fenetre->modele()->data(cellule, Qt::DisplayRole).toString().isEmpty());
        EXPECT_FALSE(bouton("Supprimer_mot_de_passe")->isEnabled());
        EXPECT_FALSE(menu->isEnabled());
        // Both questions were recorded above; clearing them lets the next check prove that the
        // save raised no message, and lets the second pass count from zero.
        messages.recus.clear();
        enregistrer();
        EXPECT_TRUE(messages.recus.empty());
        EXPECT_EQ(connexion(QStringLiteral("Admin"), QStringLiteral("Premier-1")),
                  Resultat::MotDePasseIncorrect);
        EXPECT_TRUE(ComptesUtilisateurs::charger(base.db()).front().motDePasseStocke.isEmpty());

        // Put back for the other way.
        QList<Compte> comptes = ComptesUtilisateurs::charger(base.db());
        comptes[0].nouveauMotDePasse = QStringLiteral("Premier-1");
        ComptesUtilisateurs::enregistrer(base.db(), comptes, false);
        rouvrir();
    }
}

} // namespace
