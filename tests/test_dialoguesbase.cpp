/*
 * Exercises the dialogs that act on the database file as a whole: restore, tools, choice of year,
 * yearly rollover and Access import. The first tests build a dialog directly on a temporary base
 * and call its button handlers; those on FenetreBascule trigger a menu action of the main window
 * and answer the dialogs it opens. In both, replies are queued in messages.reponses before the
 * action, and the boxes shown are read from messages.recus after it. Session and Configuration are
 * shared by the whole program, so tests that depend on the session reset it themselves.
 */
#include "common/session.h"
#include "db/sauvegarde.h"
#include "db/sql.h"
#include "db/ui/choixannee.h"
#include "db/ui/dialoguerestauration.h"
#include "db/ui/toolbox.h"
#include "fenetreprincipale.h"
#include "fenetresmodales.h"
#include "fixture.h"
#include "messagesenregistres.h"
#include "shell/chargementsession.h"
#include "shell/ui/frmmain.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

qint64 personnes(const QSqlDatabase& db) {
    return Sql::valeur(db, QStringLiteral("SELECT Count(*) FROM Personnel")).toLongLong();
}

// A working file with a backup of 12 persons in a folder, the working file
// then holding 11.
class Restauration : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(dossier()));
        // The backup has to come before the deletion: the difference of one person, 12 against 11,
        // is what tells restored data from untouched data.
        Sauvegarde::sauvegarderDans(base.db(), dossier(), QDateTime::currentDateTime());
        Sql::executer(base.db(),
                      QStringLiteral("DELETE FROM Personnel WHERE [Code personnel] = 1"));
    }
    QString dossier() const { return base.dossier() + QStringLiteral("/sauvegardes"); }
    // Asks for the connection by name at each call, so a count made after a restore does not rest
    // on a handle taken before the file was replaced.
    QSqlDatabase connexion() const { return Connexion::base(base.nomConnexion()); }
    // Lists the files directly in the base's folder. The backup subfolder is left out, so a copy
    // set aside by a restore would show up as a difference, while changes to the backup itself
    // would not.
    QStringList fichiers() const { return QDir(base.dossier()).entryList(QDir::Files); }

    BaseTemporaire base{12, 2024};
    MessagesEnregistres messages;
    // Counts how often the dialog asked for the windows to be closed; reprises counts how often it
    // announced that work can resume.
    int fermetures = 0;
    int reprises = 0;
    // The answer given to the dialog when it asks for the windows to be closed; false plays a
    // window that stays open.
    bool fenetresFermees = true;
    // Builds the dialog with its folder already filled in. The callbacks hold a pointer to the
    // fixture and read fenetresFermees when called, so a test may change it after the dialog is
    // built, but the dialog must not outlive the fixture.
    std::unique_ptr<DialogueRestauration> dialogue() {
        auto d = std::make_unique<DialogueRestauration>(
            connexion(),
            [this] {
                ++fermetures;
                return fenetresFermees;
            },
            [this] { ++reprises; });
        d->dossier()->setText(dossier());
        return d;
    }
};

// No reply is queued here, and the outcome expected is that of a No to the confirmation.
TEST_F(Restauration, NonNeChangeRien) {
    const QStringList avant = fichiers();
    auto d = dialogue();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Restauration de Logera"));
    d->OKButton_Click();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].texte,
              QStringLiteral("Etes vous sûr de vouloir restaurer la base de données ?"));
    EXPECT_EQ(messages.recus[0].icone, Message::Icone::Erreur);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Attention"));
    // Accepted tells that the dialog closed, not that a restore took place; the counters, the file
    // list and the 11 persons show that nothing was done.
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(fermetures, 0);
    EXPECT_EQ(fichiers(), avant);
    EXPECT_EQ(personnes(connexion()), 11);
}

// Confirmed, the windows close, and the shared connection works on the
// restored data at once; the replaced file is kept beside it.
TEST_F(Restauration, OuiRemplaceEtReprendLaConnexion) {
    // One reply is enough: it answers the confirmation, and the second box recorded is the closing
    // notice.
    messages.reponses = {Message::Reponse::Oui};
    auto d = dialogue();
    d->OKButton_Click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    ASSERT_EQ(messages.recus.size(), 2u);
    EXPECT_EQ(messages.recus[1].texte, QStringLiteral("Restauration achevée."));
    EXPECT_EQ(messages.recus[1].titre, QStringLiteral("Information"));
    EXPECT_EQ(fermetures, 1);
    EXPECT_EQ(reprises, 1);
    // The person deleted in SetUp is back: 12 from the backup instead of 11 from the working file.
    EXPECT_EQ(personnes(connexion()), 12);
    EXPECT_EQ(
        QDir(base.dossier()).entryList({QStringLiteral("lgr avant restauration du *")}).size(), 1);
}

// A refused backup or a window that stays open: nothing changes, the dialog
// stays, the connection goes on working.
TEST_F(Restauration, RefusSansRienChanger) {
    // The two refusals come at different moments. A window that stays open is found by asking
    // once, hence 1 call; a foreign backup is turned down before the windows are asked to close,
    // hence 0. A null message means that no error text is checked for that case.
    const struct {
        const char* nom;
        std::function<void(Restauration&)> preparer;
        int fermeturesAttendues;
        const char* message;
    } cas[] = {
        {"fenêtre restée ouverte", [](Restauration& r) { r.fenetresFermees = false; }, 1, nullptr},
        {"sauvegarde étrangère",
         [](Restauration& r) {
             // This overwrites the backup made in SetUp, so the case has to stay last: the one
             // before it needs a valid backup to get as far as the window check.
             QFile f(r.dossier() + QStringLiteral("/lgr.mdb"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(8192, 'x'));
         },
         0, "Module : Restauration"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // The first case leaves this false, so it is put back before each preparation.
        fenetresFermees = true;
        c.preparer(*this);
        messages.recus.clear();
        messages.reponses = {Message::Reponse::Oui};
        fermetures = 0;
        const QStringList avant = fichiers();
        auto d = dialogue();
        d->OKButton_Click();
        EXPECT_NE(d->result(), QDialog::Accepted);
        EXPECT_EQ(fermetures, c.fermeturesAttendues);
        // Unlike fermetures, this counter is not reset between cases: it has to stay at 0 through
        // both of them.
        EXPECT_EQ(reprises, 0);
        if (c.message) {
            ASSERT_EQ(messages.recus.size(), 2u);
            EXPECT_TRUE(messages.recus[1].texte.contains(QString::fromUtf8(c.message)));
        }
        EXPECT_EQ(fichiers(), avant);
        EXPECT_EQ(personnes(connexion()), 11);
    }
}

// The name must be the object name of a QLabel inside the dialog, because the pointer found is
// used directly.
QString texte(const QDialog& d, const char* nom) {
    return d.findChild<QLabel*>(QString::fromLatin1(nom))->text();
}

TEST(Toolbox, InformationsEtOperations) {
    BaseTemporaire base(6, 2024);
    MessagesEnregistres messages;
    Toolbox t(base.db());
    EXPECT_EQ(t.windowTitle(), QStringLiteral("Gestion avancée de la base de données"));
    EXPECT_EQ(texte(t, "Label_base"), QStringLiteral("- Base de données : ") + base.chemin());
    EXPECT_TRUE(texte(t, "Label_version")
                    .startsWith(QStringLiteral("- Version de la base de "
                                               "données : 10")));
    // Taking the section at -1 keeps what follows the last space, so it is the version number
    // alone that must be 6 characters long.
    EXPECT_EQ(texte(t, "Label_version").section(QLatin1Char(' '), -1).size(), 6) << "0.000";
    EXPECT_TRUE(texte(t, "Label_taille").endsWith(QStringLiteral(" Mo.")));
    // With no backup recorded yet, the label stops after the colon and its space.
    EXPECT_EQ(texte(t, "Label_sauvegarde"), QStringLiteral("- Dernière sauvegarde effectué le : "));

    // No operation chosen: nothing happens.
    t.lancer_Click();
    EXPECT_TRUE(messages.recus.empty());

    // These two operations run in place: each ends with one message, and the result stays Rejected
    // because the toolbox is not closed.
    const struct {
        const char* option;
        const char* message;
    } cas[] = {{"Option_compactage", "Compactage réussi."},
               {"Option_reparation", "Réparation réussie."}};
    for (const auto& c : cas) {
        messages.recus.clear();
        t.findChild<QRadioButton*>(QString::fromLatin1(c.option))->setChecked(true);
        t.lancer_Click();
        ASSERT_EQ(messages.recus.size(), 1u) << c.option;
        EXPECT_EQ(messages.recus[0].texte, QString::fromUtf8(c.message));
        EXPECT_EQ(t.result(), QDialog::Rejected) << "reste ouverte";
    }

    // Backup and restore hand over to their own dialogs.
    t.findChild<QRadioButton*>(QStringLiteral("Option_restauration"))->setChecked(true);
    t.lancer_Click();
    // Accepted together with suite() tells which dialog comes next; the toolbox itself restores
    // nothing and shows no message about it here.
    EXPECT_EQ(t.result(), QDialog::Accepted);
    EXPECT_EQ(t.suite(), Toolbox::Operation::Restauration);

    // The last backup's date, once there is one.
    Sql::executer(base.db(), QStringLiteral("UPDATE Systeme SET date_derniere_sauvegarde = ?"),
                  {QDateTime(QDate(2024, 5, 2), QTime(10, 30))});
    // A new toolbox is built because the labels of the first one were filled before the update.
    Toolbox apres(base.db());
    EXPECT_EQ(texte(apres, "Label_sauvegarde"),
              QStringLiteral("- Dernière sauvegarde effectué le : 02/05/2024 à 10:30"));
}

TEST(ChoixAnnee, ArchivesPuisTravailEtAnnulation) {
    BaseTemporaire base(2, 2024);
    Session::reinitialiser();
    // The archives are created with 2022 first, so finding 2021 at the top of the list shows that
    // the dialog sorts them. They can stay empty, since listing and choosing them does not need
    // their content.
    for (const char* nom : {"lgr.2022", "lgr.2021"}) {
        QFile f(base.dossier() + QLatin1Char('/') + QString::fromLatin1(nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Names the working file as the current source, which gives the cancelled dialog a value that
    // must still be there afterwards.
    Configuration::enregistrerSourceLogera({QStringLiteral("QSQLITE"), base.chemin()});
    {
        Choix_annee d(base.db());
        EXPECT_EQ(d.windowTitle(),
                  QStringLiteral("Choissisez l'année sur laquelle vous voulez travailler"));
        QStringList lignes;
        for (int i = 0; i < d.liste()->count(); ++i)
            lignes << d.liste()->item(i)->text();
        EXPECT_EQ(lignes,
                  (QStringList{base.dossier() + QStringLiteral("/lgr.2021"),
                               base.dossier() + QStringLiteral("/lgr.2022"), base.chemin()}));
        auto* ok = d.findChild<QPushButton*>(QStringLiteral("OKButton"));
        EXPECT_FALSE(ok->isEnabled());
        // Row 1 is lgr.2022: the archives come first in order of year, and the working file is
        // last.
        d.liste()->setCurrentRow(1);
        EXPECT_TRUE(ok->isEnabled());
        d.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
        EXPECT_EQ(Configuration::sourceLogera().fichier, base.chemin());
        EXPECT_FALSE(Session::courante().Changement_annee);
    }
    // The same row is chosen again, this time confirmed, so the only difference from the cancelled
    // run is the button.
    Choix_annee d(base.db());
    d.liste()->setCurrentRow(1);
    d.OKButton_Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Configuration::sourceLogera().fichier, base.dossier() + QStringLiteral("/lgr.2022"));
    EXPECT_TRUE(Session::courante().Changement_annee);
    // The change of year is noted in the shared session, and would otherwise still be set for the
    // next test.
    Session::reinitialiser();
}

class FenetreBascule : public AvecFenetrePrincipale {
protected:
    FenetreBascule() : AvecFenetrePrincipale(8) {}
};

// Confirmed, the rollover closes the windows, moves the year on and says
// where the year was kept.
TEST_F(FenetreBascule, BasculeAnnuelle) {
    // This child window is there to be closed: its disappearance is checked once the rollover is
    // done.
    fenetre->ouvrirEnfant(QStringLiteral("Essai"), [] { return new QWidget; });
    messages.reponses = {Message::Reponse::Oui};
    declencher("Bascule_annuelle");
    ASSERT_EQ(messages.recus.size(), 2u);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Lancement de la bascule annuelle"));
    EXPECT_EQ(messages.recus[1].titre, QStringLiteral("Changement d'année"));
    EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Logera - Année en cours : 2025"));
    EXPECT_EQ(fenetre->panneau(1)->text(), QStringLiteral("Prêt"));
    EXPECT_EQ(fenetre->enfant(QStringLiteral("Essai")), nullptr);
    EXPECT_TRUE(QFile::exists(base.dossier() + QStringLiteral("/lgr.2024")));

    // Answered No: nothing.
    messages.recus.clear();
    // The queued Oui served the first rollover, so this one counts as a No. The working year is
    // now 2025, which is why lgr.2025 is the file that must not appear.
    declencher("Bascule_annuelle");
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_FALSE(QFile::exists(base.dossier() + QStringLiteral("/lgr.2025")));
}

// A window that will not close calls the rollover off.
TEST_F(FenetreBascule, FenetreQuiRefuseDeFermer) {
    class Obstinee : public QWidget {
    protected:
        // Ignoring the close event makes QWidget::close() return false, and the window stays open.
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    fenetre->ouvrirEnfant(QStringLiteral("Obstinee"), [] { return new Obstinee; });
    messages.reponses = {Message::Reponse::Oui};
    declencher("Bascule_annuelle");
    // Only the confirmation was shown; the notice that follows a finished rollover is absent.
    EXPECT_EQ(messages.recus.size(), 1u);
    EXPECT_FALSE(QFile::exists(base.dossier() + QStringLiteral("/lgr.2024")));
    EXPECT_EQ(
        Sql::valeur(base.db(), QStringLiteral("SELECT Annee_en_cours FROM Constantes")).toInt(),
        2024);
    EXPECT_NE(fenetre->enfant(QStringLiteral("Obstinee")), nullptr);
}

// Choosing another year asks for a restart and closes the program.
TEST_F(FenetreBascule, AutreAnneeDemandeUnRedemarrage) {
    QFile f(base.dossier() + QStringLiteral("/lgr.2023"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The handler is registered before the menu action because the dialog opens, and has to be
    // answered, while that action is running.
    quandOuverte<Choix_annee>([](Choix_annee* d) {
        // Row 0 is lgr.2023, as archives are listed ahead of the working file.
        d->liste()->setCurrentRow(0);
        d->OKButton_Click();
    });
    declencher("M_travail_annee_diff");
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].texte,
              QStringLiteral("Pour pouvoir travailler sur l'année choisie, il faut "
                             "impérativement redémarrer le logiciel."));
    EXPECT_FALSE(fenetre->isVisible());
    EXPECT_EQ(Configuration::sourceLogera().fichier, base.dossier() + QStringLiteral("/lgr.2023"));
}

// From the tools dialog, a restore closes the windows and the main window
// then shows the restored year, read through the reopened connection.
TEST_F(FenetreBascule, RestaurationDepuisLesOutils) {
    const QString dossier = base.dossier() + QStringLiteral("/sauvegardes");
    ASSERT_TRUE(QDir().mkpath(dossier));
    // The backup is taken while the year is still 2024, and the live base is then moved to 2030.
    // The title going from 2030 back to 2024 therefore proves that it was read again from the
    // restored data.
    Sauvegarde::sauvegarderDans(base.db(), dossier, QDateTime::currentDateTime());
    Sql::executer(base.db(), QStringLiteral("UPDATE Constantes SET Annee_en_cours = 2030"));
    // The update went straight to the base, so the window has to load again before its title can
    // show 2030.
    fenetre->MDIForm_Load();
    ASSERT_EQ(fenetre->windowTitle(), QStringLiteral("Logera - Année en cours : 2030"));
    fenetre->ouvrirEnfant(QStringLiteral("Essai"), [] { return new QWidget; });

    quandOuverte<Toolbox>([dossier](Toolbox* t) {
        t->findChild<QRadioButton*>(QStringLiteral("Option_restauration"))->setChecked(true);
        // The second handler is set up inside the first, before lancer_Click closes the toolbox,
        // because the restore dialog opens as a result of that click.
        quandOuverte<DialogueRestauration>([dossier](DialogueRestauration* d) {
            d->dossier()->setText(dossier);
            d->OKButton_Click();
        });
        t->lancer_Click();
    });
    messages.reponses = {Message::Reponse::Oui};
    declencher("Gestion_bd");
    ASSERT_EQ(messages.recus.size(), 2u);
    EXPECT_EQ(messages.recus[1].texte, QStringLiteral("Restauration achevée."));
    EXPECT_EQ(fenetre->enfant(QStringLiteral("Essai")), nullptr);
    EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Logera - Année en cours : 2024"));
}

// An Access file imported from the menu: picked, its folder chosen, the
// summary shown, and the new base chosen for the next start.
TEST_F(FenetreBascule, ImportationDUneBaseAccess) {
    QTemporaryDir dossier;
    const QString source = QStringLiteral(LOGERA_FICHIERS_ACCESS "/lgr-10.1.mdb");
    // Both answers typed whole in the name box: a name given by selectFile
    // may not be taken yet when the dialog is accepted, which then opens a
    // box of its own that nobody answers.
    repondreFichier(source, [&dossier](QFileDialog*) { repondreFichier(dossier.path()); });
    messages.reponses = {Message::Reponse::Oui};
    declencher("Import_access");
    ASSERT_EQ(messages.recus.size(), 2u);
    EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("depuis la version 10.1")))
        << messages.recus[0].texte.toStdString();
    EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("Personnel : 25 lignes")));
    const QString importee = dossier.filePath(QStringLiteral("lgr.mdb"));
    EXPECT_TRUE(QFile::exists(importee));
    EXPECT_EQ(Configuration::sourceLogera().fichier, importee);
}

TEST(TitreFenetrePrincipale, ArchiveSignalee) {
    // The third argument names the file lgr.2023, in the same pattern as the archives above, and
    // that is what the title has to report.
    BaseTemporaire base(2, 2023, QStringLiteral("lgr.2023"));
    Session::reinitialiser();
    // The window is given no base directly: it finds it through the connection name in the
    // session, which must be set before MDIForm_Load.
    Session::courante().Connexion = base.nomConnexion();
    frmMain fenetre;
    fenetre.MDIForm_Load();
    EXPECT_EQ(fenetre.windowTitle(), QStringLiteral("Logera - Année en cours : 2023 (archive)"));
    Session::reinitialiser();
}

} // namespace
