/*
 * Checks who may open a session, first by calling the account check directly, then through the
 * login dialog, and last through the program's start-up. The accounts come from one helper, which
 * writes them into a temporary database, so the table of cases and the dialog tests rely on the
 * same names and passwords. The dialog tests type into the real widgets, click the real buttons,
 * then read the recorded messages and the dialog's Ok flag. The start-up test also changes the
 * saved data source and the session, which outlive a single test, so it resets the session before
 * and after.
 */
#include "common/motdepasse.h"
#include "common/session.h"
#include "db/sql.h"
#include "fenetresmodales.h"
#include "fixture.h"
#include "messagesenregistres.h"
#include "shell/comptesutilisateurs.h"
#include "shell/ui/frmlogin.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/frmsplash.h"
#include "shell/ui/principal.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using R = ComptesUtilisateurs::ResultatConnexion;

// Accounts as an installation may hold them: hashed passwords, some still
// in clear from an older version, one without password.
void comptesDEssai(const QSqlDatabase& db) {
    const QString insertion =
        QStringLiteral("INSERT INTO Utilisateur (Code, Nom, Password) VALUES (?, ?, ?)");
    Sql::executer(db, insertion,
                  {1, QStringLiteral("Admin"), MotDePasse::hacher(QStringLiteral("Secret"))});
    Sql::executer(db, insertion, {2, QStringLiteral("Marie"), QStringLiteral("azerty")});
    // An invalid QVariant is bound as Null, so this account has no password at all, which is not
    // the same as an empty text.
    Sql::executer(db, insertion, {3, QStringLiteral("Vide"), QVariant()});
    Sql::executer(db, insertion,
                  {4, QStringLiteral("D'Alembert"), MotDePasse::hacher(QStringLiteral("l'été"))});
    Sql::executer(db, insertion, {5, QStringLiteral("Hélène"), QStringLiteral("Cle-5")});
}

// The texts are UTF-8 and must be read with fromUtf8, or the accented names would not match. nom
// also becomes part of the test's name, so it has to be unique and hold only ASCII letters, digits
// and underscores.
struct CasConnexion {
    const char* nom;
    const char* utilisateur;
    const char* motDePasse;
    R attendu;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const CasConnexion& c, std::ostream* os) {
    *os << c.nom;
}

// Names match exactly, case and accents included: "admin" is unknown although "Admin" exists. An
// unknown name and a wrong password give different results, and an account whose password is Null
// refuses even an empty entry.
const CasConnexion CasDeConnexion[] = {
    {"utilisateur_inconnu", "Inconnu", "Secret", R::UtilisateurInconnu},
    {"nom_dans_une_autre_casse", "admin", "Secret", R::UtilisateurInconnu},
    {"nom_sans_ses_accents", "Helene", "Cle-5", R::UtilisateurInconnu},
    {"nom_accentue_en_majuscules", "HÉLÈNE", "Cle-5", R::UtilisateurInconnu},
    {"nom_accentue_exact", "Hélène", "Cle-5", R::Acceptee},
    {"nom_vide", "", "", R::UtilisateurInconnu},
    {"mot_de_passe_exact", "Admin", "Secret", R::Acceptee},
    {"mot_de_passe_dans_une_autre_casse", "Admin", "secret", R::MotDePasseIncorrect},
    {"mot_de_passe_vide", "Admin", "", R::MotDePasseIncorrect},
    {"aucun_mot_de_passe_stocke_et_rien_tape", "Vide", "", R::MotDePasseIncorrect},
    {"aucun_mot_de_passe_stocke", "Vide", "x", R::MotDePasseIncorrect},
    {"apostrophe_dans_le_nom", "D'Alembert", "l'été", R::Acceptee},
    {"apostrophe_seule", "'", "x", R::UtilisateurInconnu},
    {"injection", "x' OR '1'='1", "x' OR '1'='1", R::UtilisateurInconnu},
    {"ancien_mot_de_passe_en_clair", "Marie", "azerty", R::Acceptee},
    {"ancien_mot_de_passe_autre_casse", "Marie", "AZERTY", R::MotDePasseIncorrect},
};

// Within this namespace the name hides the program's own Connexion, which is why the start-up test
// writes ::Connexion.
class Connexion : public ::testing::TestWithParam<CasConnexion> {};

TEST_P(Connexion, Verification) {
    const CasConnexion& c = GetParam();
    // A new database for each case, because an accepted clear password is rewritten as a hash and
    // would change what a later case finds.
    BaseTemporaire base;
    comptesDEssai(base.db());
    EXPECT_EQ(ComptesUtilisateurs::verifierConnexion(base.db(), QString::fromUtf8(c.utilisateur),
                                                     QString::fromUtf8(c.motDePasse)),
              c.attendu);
}

INSTANTIATE_TEST_SUITE_P(Cas, Connexion, ::testing::ValuesIn(CasDeConnexion),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST(ConnexionCompte, MotDePasseEnClairRemplaceParSonEmpreinte) {
    BaseTemporaire base;
    comptesDEssai(base.db());
    ASSERT_EQ(ComptesUtilisateurs::verifierConnexion(base.db(), QStringLiteral("Marie"),
                                                     QStringLiteral("azerty")),
              R::Acceptee);
    const QString stocke =
        Sql::valeur(base.db(), QStringLiteral("SELECT Password FROM Utilisateur WHERE Code = 2"))
            .toString();
    EXPECT_TRUE(MotDePasse::estHache(stocke));
    EXPECT_FALSE(empreinte(base.chemin()).isEmpty());
    // Looks at the raw bytes as well as the row: SQLite can leave an old value in a page after an
    // update, where a SELECT no longer shows it.
    QFile f(base.chemin());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("azerty"));
    // It still opens the session, through the hash now.
    EXPECT_EQ(ComptesUtilisateurs::verifierConnexion(base.db(), QStringLiteral("Marie"),
                                                     QStringLiteral("azerty")),
              R::Acceptee);
}

// The accounts are deliberately not inserted here, so neither a usual name nor an empty one gets
// in by default.
TEST(ConnexionCompte, SansAucunComptePersonneNEntre) {
    BaseTemporaire base;
    for (const char* nom : {"Admin", "", "admin"})
        EXPECT_EQ(
            ComptesUtilisateurs::verifierConnexion(base.db(), QString::fromLatin1(nom), QString()),
            R::UtilisateurInconnu);
}

class FenetreLogin : public ::testing::Test {
protected:
    void SetUp() override { comptesDEssai(base.db()); }
    // The widgets are found by object name; renaming one in the dialog makes findChild return null
    // and the test crash here.
    void saisir(frmLogin& f, const QString& nom, const QString& motDePasse) {
        auto* n = f.findChild<QLineEdit*>(QStringLiteral("txtUserName"));
        auto* m = f.findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        n->setText(nom);
        m->setText(motDePasse);
    }
    void ok(frmLogin& f) { f.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click(); }

    BaseTemporaire base;
    MessagesEnregistres messages;
};

TEST_F(FenetreLogin, MessagesEtMotDePasseReselectionne) {
    frmLogin f(base.db());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Ouverture de session"));
    EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->echoMode(),
              QLineEdit::Password);
    EXPECT_TRUE(f.findChild<QPushButton*>(QStringLiteral("cmdOK"))->isDefault());

    saisir(f, QStringLiteral("Personne"), QStringLiteral("x"));
    ok(f);
    // Stops the test if the count is wrong, since the next lines index into the list.
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Login"));
    EXPECT_EQ(messages.recus[0].texte, QStringLiteral("L'utilisateur n'existe pas !"));
    EXPECT_FALSE(f.Ok);
    EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("txtUserName"))->text(),
              QStringLiteral("Personne"));

    saisir(f, QStringLiteral("Admin"), QStringLiteral("secret"));
    ok(f);
    ASSERT_EQ(messages.recus.size(), 2u);
    EXPECT_EQ(messages.recus[1].texte, QStringLiteral("Mot de passe incorrect, essayez encore !"));
    // selectedText gives the real characters, not the mask. The whole password is selected, so
    // typing again replaces it.
    EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->selectedText(),
              QStringLiteral("secret"));
    EXPECT_FALSE(f.Ok);

    saisir(f, QStringLiteral("Admin"), QStringLiteral("Secret"));
    ok(f);
    // Still two messages: a successful login shows none.
    EXPECT_EQ(messages.recus.size(), 2u);
    EXPECT_TRUE(f.Ok);
}

// What is typed shows as one "*" per character.
TEST_F(FenetreLogin, MotDePasseAfficheEnEtoiles) {
    frmLogin f(base.db());
    auto* m = f.findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    QTest::keyClicks(m, QStringLiteral("Cle-5"));
    EXPECT_EQ(m->text(), QStringLiteral("Cle-5"));
    EXPECT_EQ(m->displayText(), QStringLiteral("*****"));
}

TEST_F(FenetreLogin, AnnulerLaisseOkFaux) {
    frmLogin f(base.db());
    f.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    EXPECT_FALSE(f.Ok);
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

// With the switch on, start-up asks for a session once the main window is
// shown; cancelling ends the program, the main window with it.
TEST_F(FenetreLogin, AuDemarrage) {
    Session::reinitialiser();
    Sql::executer(base.db(), QStringLiteral("UPDATE Systeme SET Login = True"));
    // Principal::Main takes no database, so the temporary one is handed over through the saved
    // configuration.
    Configuration::enregistrerSourceLogera({QStringLiteral("QSQLITE"), base.chemin()});
    for (const bool annuler : {true, false}) {
        bool fenetrePrincipaleVisible = false;
        // Registered before Main is called, because the dialog opens and closes inside that call;
        // the captured locals are still alive then.
        quandOuverte<frmLogin>([&](frmLogin* f) {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                // One visible main window among the top-level widgets is enough, hence the
                // accumulation.
                fenetrePrincipaleVisible |= qobject_cast<frmMain*>(w) && w->isVisible();
                // The dialog is never hidden behind the splash.
                EXPECT_FALSE(qobject_cast<frmSplash*>(w) && w->isVisible());
            }
            if (annuler) {
                f->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            } else {
                saisir(*f, QStringLiteral("D'Alembert"), QStringLiteral("l'été"));
                ok(*f);
            }
        });
        const auto fenetre = Principal::Main();
        EXPECT_TRUE(fenetrePrincipaleVisible);
        // Cancelling must give a null pointer, logging in a window.
        EXPECT_EQ(fenetre != nullptr, !annuler);
        ::Connexion::fermer(::Connexion::NomPartage);
    }
    // The window of the accepted round was released at the end of its loop pass, so none may
    // remain visible from either round.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmMain*>(w) && w->isVisible());
    Session::reinitialiser();
}

} // namespace
