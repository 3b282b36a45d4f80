#include "common/session.h"
#include "db/connexion.h"
#include "db/creationbase.h"
#include "db/majbase.h"
#include "db/sql.h"
#include "fenetresmodales.h"
#include "fixture.h"
#include "messagesenregistres.h"
#include "shell/ui/configacces.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/frmsplash.h"
#include "shell/ui/motdepasseserveur.h"
#include "shell/ui/principal.h"
#include <QTemporaryDir>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTimer>

namespace {

bool fenetreVisible() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            return true;
    }
    return false;
}

class Demarrage : public ::testing::Test {
protected:
    void SetUp() override { Session::reinitialiser(); }
    void TearDown() override {
        Connexion::fermer(Connexion::NomPartage);
        Session::reinitialiser();
    }

    // Points the data source "Logera" at a file.
    static void pointerSur(const QString& fichier) {
        Configuration::enregistrerSourceLogera({QStringLiteral("QSQLITE"), fichier});
    }

    MessagesEnregistres messages;
};

TEST_F(Demarrage, OuvreLaFenetrePrincipaleSurLaBaseDeDemonstration) {
    BaseTemporaire base(5, 2024);
    pointerSur(base.chemin());
    const auto fenetre = Principal::Main();
    ASSERT_TRUE(fenetre);
    EXPECT_TRUE(messages.recus.empty());
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Logera - Année en cours : 2024"));
    EXPECT_EQ(fenetre->panneau(1)->text(), QStringLiteral("Prêt"));
    EXPECT_EQ(fenetre->panneau(4)->toolTip(), QStringLiteral("Monnaie de tenue de compte"));
    EXPECT_EQ(fenetre->findChild<QLabel*>(QStringLiteral("sbStatusBar_Panel4"))->text(),
              QStringLiteral("Euro"));
    EXPECT_EQ(Session::courante().annee_en_cours, 2024);
    EXPECT_EQ(Session::courante().utilisateur, QStringLiteral("Service d'intendance"));
    EXPECT_TRUE(Session::courante().Affichage_euro);
    // A splash still up over the main window belongs to it: it never
    // outlives the program.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<frmSplash*>(w) && w->isVisible()) {
            EXPECT_EQ(w->parentWidget(), fenetre.get());
        }
    }
}

// The main window opens maximised the first time, then as it was when last
// closed, maximised or not; the place is kept in the configuration file.
TEST_F(Demarrage, FenetrePrincipaleReprendSaDerniereGeometrie) {
    BaseTemporaire base(1);
    pointerSur(base.chemin());
    const QRect normale(60, 50, 640, 420);
    const struct {
        const char* nom;
        bool agrandieALOuverture;
        bool agrandieALaFermeture;
    } demarrages[] = {
        {"premier", true, false},
        {"reprend_la_taille_normale", false, true},
        {"reprend_l_agrandissement", true, false},
    };
    for (const auto& d : demarrages) {
        SCOPED_TRACE(d.nom);
        const auto fenetre = Principal::Main();
        ASSERT_TRUE(fenetre);
        EXPECT_EQ(fenetre->isMaximized(), d.agrandieALOuverture);
        if (!d.agrandieALOuverture) {
            EXPECT_EQ(fenetre->geometry(), normale);
        }
        if (d.agrandieALaFermeture) {
            fenetre->showMaximized();
        } else {
            fenetre->showNormal();
            fenetre->setGeometry(normale);
        }
        ASSERT_TRUE(fenetre->close());
        Connexion::fermer(Connexion::NomPartage);
        Session::reinitialiser();
    }
    QSettings reglages(Configuration::fichierConfiguration(), QSettings::IniFormat);
    EXPECT_TRUE(reglages.contains(QStringLiteral("Fenetres/frmMain")));
}

// The splash stays up for its reading time counted from when it was shown,
// without holding up the caller, and closes by itself.
TEST(EcranAccueil, ResteAfficheLeTempsDeLecture) {
    using namespace std::chrono_literals;
    for (const auto duree : {0ms, 300ms}) {
        SCOPED_TRACE(duree.count());
        QPointer<frmSplash> accueil(
            new frmSplash(QStringLiteral("Service"), QStringLiteral("Lycée"), duree));
        QElapsedTimer chrono;
        chrono.start();
        accueil->show();
        accueil->fermerApresLecture();
        EXPECT_LT(chrono.elapsed(), 200);
        EXPECT_EQ(accueil && accueil->isVisible(), duree > 0ms);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !accueil; }, 2000));
        EXPECT_GE(chrono.elapsed(), duree.count());
    }
}

TEST_F(Demarrage, SymboleDinarDeLInstallation) {
    BaseTemporaire base(0, 2025);
    pointerSur(base.chemin());
    Configuration::reglages()->setValue(QStringLiteral("Installation/Symbole_monnaie"),
                                        QStringLiteral("DZD"));
    const auto fenetre = Principal::Main();
    ASSERT_TRUE(fenetre);
    EXPECT_EQ(fenetre->panneau(4)->text(), QStringLiteral("Dinar"));
    EXPECT_EQ(Session::courante().Format_monnaie, QStringLiteral("# ##0.00 DZD"));
    EXPECT_EQ(Session::courante().Longueur_symbole_monnaie, 3);
}

// A data source that cannot be reached: the access question before any
// window; answered No, the program ends and nothing is created or written.
TEST_F(Demarrage, SourceInaccessibleRefuseeSansRienEcrire) {
    const struct {
        const char* nom;
        QByteArray contenu; // empty: no file at all
    } cas[] = {{"absent", {}}, {"texte", "pas une base"}};
    for (const auto& c : cas) {
        BaseTemporaire ailleurs; // only for its configuration folder
        const QString chemin = QDir(ailleurs.dossier()).filePath(QStringLiteral("x/lgr.mdb"));
        if (!c.contenu.isEmpty()) {
            QDir().mkpath(QDir(ailleurs.dossier()).filePath(QStringLiteral("x")));
            QFile f(chemin);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.contenu);
        }
        const QByteArray avant = empreinte(chemin);
        pointerSur(chemin);
        messages.recus.clear();

        EXPECT_FALSE(Principal::Main()) << c.nom;

        ASSERT_EQ(messages.recus.size(), 1u) << c.nom;
        const Message& m = messages.recus.front();
        EXPECT_EQ(m.titre, QStringLiteral("Erreur d'accès au données"));
        EXPECT_EQ(m.icone, Message::Icone::Erreur);
        EXPECT_EQ(m.boutons, Message::Boutons::OuiNon);
        EXPECT_TRUE(
            m.texte.startsWith(QStringLiteral("Impossible d'accéder à la base de données : \n")));
        EXPECT_TRUE(
            m.texte.endsWith(QStringLiteral("\n\nSouhaitez vous lancer le panneau ODBC ?")));
        EXPECT_EQ(QFileInfo::exists(chemin), !c.contenu.isEmpty()) << c.nom;
        EXPECT_EQ(empreinte(chemin), avant) << c.nom;
        EXPECT_FALSE(fenetreVisible()) << c.nom;
    }
}

// Answered Yes, the data-access dialog opens; once a working file is
// chosen, start-up goes on with it.
TEST_F(Demarrage, OuiOuvreLaConfigurationPuisDemarre) {
    BaseTemporaire base(3, 2026);
    pointerSur(base.chemin() + QStringLiteral(".absent"));
    messages.reponses = {Message::Reponse::Oui};
    messages.avantReponse = [&](const Message&) {
        quandOuverte<ConfigAcces>([&](ConfigAcces* dialogue) {
            EXPECT_EQ(dialogue->windowTitle(),
                      QStringLiteral("Configuration de l'accès aux données"));
            dialogue->definirFichier(base.chemin());
            ASSERT_TRUE(dialogue->valider());
            dialogue->accept();
        });
    };
    const auto fenetre = Principal::Main();
    ASSERT_TRUE(fenetre);
    EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Logera - Année en cours : 2026"));
    EXPECT_EQ(Configuration::sourceLogera().fichier, base.chemin());
}

// An older working file is brought to the current version under the splash
// window, a copy made before each step, and opens.
TEST_F(Demarrage, BaseAncienneMiseAJourSousLEcranDAccueil) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("lgr.mdb"));
    CreationBase::creerFichier(chemin, {2024, {}, {}, 9.2});
    pointerSur(chemin);

    const auto fenetre = Principal::Main();
    ASSERT_TRUE(fenetre);
    EXPECT_TRUE(messages.recus.empty());
    EXPECT_DOUBLE_EQ(MajBase::version(Connexion::base()).value_or(0), 10.2);
    EXPECT_EQ(QDir(dossier.path()).entryList({QStringLiteral("lgr.*")}, QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("lgr.1000"), QStringLiteral("lgr.1010"),
                           QStringLiteral("lgr.920"), QStringLiteral("lgr.mdb")}));
    const auto* etiquette = fenetre->findChild<QLabel*>(QStringLiteral("Label_maj_bd"));
    ASSERT_NE(etiquette, nullptr);
    EXPECT_EQ(etiquette->text(), QStringLiteral("Veuillez patienter pendant la mise à jour de la "
                                                "base de données version 10.2.0"));
}

QStringList g_avertissementsQt;

void enregistrerAvertissement(QtMsgType type, const QMessageLogContext&, const QString& texte) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_avertissementsQt << texte;
}

// A base that start-up cannot work on is refused before any window, with
// the access question when it is not a usable base of this program and the
// standard box for its version; it is left untouched and Qt warns of
// nothing.
TEST_F(Demarrage, BaseInutilisableRefuseeSansAvertissement) {
    const struct {
        const char* nom;
        const char* instruction;
        const char* titre; // empty: the standard error box
        const char* cite;  // empty: the file's path
    } cas[] = {
        {"sans_ligne_systeme", "DELETE FROM Systeme", "Erreur d'accès au données", ""},
        {"version_illisible", "UPDATE Systeme SET [Version de la base] = 'dix'", "", ""},
        // The last step cannot run on columns that are already there.
        {"mise_a_jour_impossible", "UPDATE Systeme SET [Version de la base] = 10.1", "",
         "La mise à jour de la base de données en version 10.2.0 a échoué"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        BaseTemporaire base(1);
        Sql::executer(base.db(), QString::fromUtf8(c.instruction));
        const QByteArray avant = empreinte(base.chemin());
        pointerSur(base.chemin());
        messages.recus.clear();
        g_avertissementsQt.clear();
        const QtMessageHandler precedent = qInstallMessageHandler(enregistrerAvertissement);

        EXPECT_FALSE(Principal::Main());

        qInstallMessageHandler(precedent);
        EXPECT_TRUE(g_avertissementsQt.isEmpty()) << g_avertissementsQt.join(u'\n').toStdString();
        ASSERT_EQ(messages.recus.size(), 1u);
        const Message& m = messages.recus.front();
        if (*c.titre) {
            EXPECT_EQ(m.titre, QString::fromUtf8(c.titre));
        } else {
            EXPECT_TRUE(m.titre.startsWith(QStringLiteral("Erreur n°")));
            EXPECT_TRUE(m.texte.endsWith(QStringLiteral("\nProcédure : Main\nModule : Principal")));
        }
        EXPECT_TRUE(m.texte.contains(*c.cite ? QString::fromUtf8(c.cite) : base.chemin()))
            << m.texte.toStdString();
        EXPECT_FALSE(QSqlDatabase::contains(Connexion::NomPartage));
        EXPECT_EQ(empreinte(base.chemin()), avant);
        EXPECT_FALSE(fenetreVisible());
    }
}

// An error in the main window's load step is reported; the window still
// opens with what was read before it.
TEST_F(Demarrage, ErreurAuChargementDeLaFenetrePrincipale) {
    BaseTemporaire base;
    Sql::executer(base.db(), QStringLiteral("DROP TABLE Constantes"));
    pointerSur(base.chemin());

    const auto fenetre = Principal::Main();
    ASSERT_TRUE(fenetre);
    EXPECT_TRUE(fenetre->isVisible());
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus.front().texte.endsWith(
        QStringLiteral("\nProcédure : MDIForm_Load\nModule : frmMain")));
    EXPECT_EQ(Session::courante().annee_en_cours, 0);
    EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Logera"));
}

TEST(ConfigAcces, NouvelleBaseCreeeEtChoisie) {
    MessagesEnregistres messages;
    BaseTemporaire base;
    const QString chemin = QDir(base.dossier()).filePath(QStringLiteral("neuve/lgr.mdb"));
    ConfigAcces dialogue;
    ASSERT_TRUE(dialogue.creerBase(chemin));
    EXPECT_EQ(dialogue.fichier(), chemin);
    ASSERT_TRUE(dialogue.valider());
    EXPECT_TRUE(dialogue.Ok);
    EXPECT_EQ(Configuration::sourceLogera().fichier, chemin);
}

TEST(ConfigAcces, FichierInutilisableNEstPasEnregistre) {
    MessagesEnregistres messages;
    BaseTemporaire base;
    Configuration::enregistrerSourceLogera({QStringLiteral("QSQLITE"), base.chemin()});
    ConfigAcces dialogue;
    EXPECT_EQ(dialogue.fichier(), base.chemin());
    dialogue.definirFichier(base.chemin() + QStringLiteral(".absent"));
    EXPECT_FALSE(dialogue.valider());
    EXPECT_FALSE(dialogue.Ok);
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus.front().texte.contains(QLatin1String("introuvable")));
    EXPECT_EQ(Configuration::sourceLogera().fichier, base.chemin());
    // Creating over an existing file is refused and leaves it alone.
    EXPECT_FALSE(dialogue.creerBase(base.chemin()));
    // A base that start-up would refuse is not chosen either.
    Sql::executer(base.db(), QStringLiteral("UPDATE Systeme SET [Version de la base] = 9.2"));
    dialogue.definirFichier(base.chemin());
    messages.recus.clear();
    EXPECT_FALSE(dialogue.valider());
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus.front().texte.contains(QLatin1String("en version 9.2")));
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("verification-acces")));
}

// A server base: tested, given Logera's tables, then chosen; the settings
// name it without any password.
TEST(ConfigAcces, ServeurTesteCreeEtChoisi) {
    EXIGER_SERVEUR_ESSAI();
    MessagesEnregistres messages;
    BaseTemporaire fichier;
    BaseServeurVide vide;
    ConfigAcces dialogue;
    dialogue.choisirServeur(vide.source());
    EXPECT_FALSE(dialogue.valider());
    ASSERT_TRUE(dialogue.testerConnexion());
    EXPECT_TRUE(messages.recus.back().texte.contains(QLatin1String("pas encore de base Logera")));
    ASSERT_TRUE(dialogue.creerBaseServeur());
    ASSERT_TRUE(dialogue.testerConnexion());
    EXPECT_TRUE(messages.recus.back().texte.contains(QLatin1String("contient une base Logera")));
    ASSERT_TRUE(dialogue.valider());
    EXPECT_TRUE(dialogue.Ok);
    const SourceDonnees choisie = Configuration::sourceLogera();
    EXPECT_TRUE(choisie.serveur());
    EXPECT_EQ(choisie.base, vide.source().base);
    EXPECT_EQ(choisie.hote, vide.source().hote);
    for (const QString& cle : Configuration::reglages()->allKeys())
        EXPECT_FALSE(cle.contains(QLatin1String("pass"), Qt::CaseInsensitive) ||
                     cle.contains(QLatin1String("mot"), Qt::CaseInsensitive))
            << cle.toStdString();
    // The next dialog shows the server chosen.
    ConfigAcces suivant;
    EXPECT_EQ(suivant.source(), choisie);
}

// A server base whose user gives a password libpq does not have: the
// dialog asks it, masked, when the base is tested; the settings and their
// file never hold it, and the rest of the session does not ask again.
TEST(ConfigAcces, MotDePasseDemandeJamaisEnregistre) {
    EXIGER_SERVEUR_ESSAI();
    MessagesEnregistres messages;
    BaseTemporaire fichier;
    BaseServeurAvecMotDePasse serveur;
    installerQuestionMotDePasse();
    int questions = 0;
    const QString utilisateur = serveur.source().utilisateur;
    const auto repondre = [&questions, utilisateur] {
        quandOuverte<MotDePasseServeur>([&questions, utilisateur](MotDePasseServeur* d) {
            ++questions;
            auto* boite = d->findChild<QLineEdit*>(QStringLiteral("Mot_de_passe"));
            EXPECT_EQ(boite->echoMode(), QLineEdit::Password);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Mot de passe du serveur"));
            EXPECT_TRUE(
                d->findChild<QLabel*>(QStringLiteral("Question"))->text().contains(utilisateur));
            boite->setText(BaseServeurAvecMotDePasse::MotDePasse);
            QTest::keyClick(boite, Qt::Key_Return);
        });
    };
    ConfigAcces dialogue;
    dialogue.choisirServeur(serveur.source());
    repondre();
    ASSERT_TRUE(dialogue.testerConnexion());
    EXPECT_EQ(questions, 1);
    ASSERT_TRUE(dialogue.creerBaseServeur());
    ASSERT_TRUE(dialogue.valider());
    EXPECT_EQ(questions, 1);
    for (const QString& cle : Configuration::reglages()->allKeys())
        EXPECT_NE(Configuration::reglages()->value(cle).toString(),
                  BaseServeurAvecMotDePasse::MotDePasse)
            << cle.toStdString();
    QFile reglages(Configuration::fichierConfiguration());
    ASSERT_TRUE(reglages.open(QIODevice::ReadOnly));
    EXPECT_FALSE(reglages.readAll().contains(BaseServeurAvecMotDePasse::MotDePasse.toUtf8()));
    Connexion::definirQuestionMotDePasse({});
}

TEST(ConfigAcces, ServeurInjoignableNEstPasEnregistre) {
    MessagesEnregistres messages;
    BaseTemporaire base;
    Configuration::enregistrerSourceLogera({QStringLiteral("QSQLITE"), base.chemin()});
    ConfigAcces dialogue;
    dialogue.choisirServeur(SourceDonnees::depuisArgument(
        QStringLiteral("postgresql:///logera?host=/dossier/sans/serveur")));
    EXPECT_FALSE(dialogue.testerConnexion());
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus.front().texte.contains(QLatin1String("injoignable")));
    EXPECT_FALSE(dialogue.valider());
    EXPECT_FALSE(dialogue.creerBaseServeur());
    EXPECT_EQ(Configuration::sourceLogera(),
              (SourceDonnees{QStringLiteral("QSQLITE"), base.chemin()}));
}

} // namespace
