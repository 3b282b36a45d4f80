/*
 * Runs the yearly rollover, the listing and choice of year files, the repair and the file
 * information on temporary bases, then reads the tables and the folder back to see what changed.
 * The rollover is called directly, through the wrapper that turns errors into messages, and
 * through the command line program in a process of its own. Each temporary base points the global
 * configuration at a file in its folder and resets it when destroyed, so the configuration must be
 * read while the base lives.
 */
#include "db/anneestravail.h"
#include "db/bascule.h"
#include "db/dbvalues.h"
#include "db/sauvegarde.h"
#include "db/sql.h"
#include "demo/demofactures.h"
#include "fixture.h"
#include "messagesenregistres.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Reads the first value of the result as an integer, so it also serves for a single field such as
// the current year. A Null gives 0.
qint64 compter(const QSqlDatabase& db, const QString& sql, const QVariantList& valeurs = {}) {
    return Sql::valeur(db, sql, valeurs).toLongLong();
}

// Adds up the three invoice tables, so that 0 means that each of them is empty.
qint64 factures(const QSqlDatabase& db) {
    return compter(db, QStringLiteral("SELECT (SELECT Count(*) FROM [Factures loyer]) + "
                                      "(SELECT Count(*) FROM [Factures chauffage]) + "
                                      "(SELECT Count(*) FROM [Factures TEOM])"));
}

// A default QVariant as `fin` stores Null, a person with no departure date.
void definirFin(const QSqlDatabase& db, int code, const QVariant& fin) {
    Sql::executer(db, QStringLiteral("UPDATE Personnel SET Fin = ? WHERE [Code personnel] = ?"),
                  {fin, code});
}

// A working year 2024 of 20 persons with a year of invoices; persons 1, 2
// and 3 leave on 30 June, on 31 December and never.
class BaseAnnuelle : public BaseTemporaire {
public:
    // The invoices are made before the departure dates are set, so they do not depend on them.
    BaseAnnuelle() : BaseTemporaire(20, 2024) {
        DonneesDemo::facturerLoyers(db(), QDate(2024, 12, 31), 7);
        DonneesDemo::facturerChauffageEtTeom(db(), QDate(2024, 12, 31));
        definirFin(db(), 1, QDate(2024, 6, 30));
        definirFin(db(), 2, QDate(2024, 12, 31));
        definirFin(db(), 3, QVariant());
        // 2024 is a leap year: moving this date to 2025 needs an adjustment, not just another year
        // number.
        Sql::executer(db(), QStringLiteral("UPDATE Constantes SET [date limite] = ?"),
                      {QDate(2024, 2, 29)});
    }
    QString archive() const { return dossier() + QStringLiteral("/lgr.2024"); }
};

} // namespace

// The year is closed into its archive, then the working file holds the next
// year: leavers gone with their readings, indexes carried over, new dates.
TEST(Bascule, PasseALAnneeSuivanteApresLArchive) {
    BaseAnnuelle base;
    const QSqlDatabase& db = base.db();
    ASSERT_GT(factures(db), 0);
    const qint64 personnes = compter(db, QStringLiteral("SELECT Count(*) FROM Personnel"));
    // Strictly before 31 December: person 1 is counted, but not person 2, who stays to the last
    // day, nor person 3, whose Null date compares as neither true nor false.
    const qint64 partis = compter(db, QStringLiteral("SELECT Count(*) FROM Personnel WHERE "
                                                     "Fin < #12/31/2024#"));
    // Taken before the rollover as the upper limit for the old indexes afterwards.
    const double nouveaux =
        Sql::valeur(db, QStringLiteral("SELECT Sum(Edf_nouvel_index + Gaz_nouvel_index + "
                                       "Eau_chaude_nouvel_index) FROM Consommations"))
            .toDouble();
    QStringList etapes;
    // The callback receives the name of each step as it begins or is announced; the texts are kept
    // to check their number and the first one.
    const Bascule::Bilan bilan = Bascule::basculer(db, [&](const QString& e) { etapes << e; });

    EXPECT_EQ(bilan.annee, 2024);
    EXPECT_EQ(bilan.personnesParties, partis);
    EXPECT_EQ(etapes.size(), 5);
    EXPECT_EQ(etapes.first(),
              QStringLiteral("Réparation,compactage et sauvegarde de la base sous le nom ") +
                  base.archive());
    EXPECT_EQ(Bascule::messageFin(bilan),
              QStringLiteral("Le changement d'année s'est bien effectuée, les données pour "
                             "l'année 2024 ont été stockées dans le fichier lgr.2024"));

    EXPECT_EQ(factures(db), 0);
    EXPECT_EQ(compter(db, QStringLiteral("SELECT Count(*) FROM Personnel")), personnes - partis);
    // Person 1 must be gone and persons 2 and 3 kept, and the readings must follow the person: a
    // count above 0 is compared with `reste`.
    for (const auto& [code, reste] : {std::pair{1, false}, {2, true}, {3, true}}) {
        EXPECT_EQ(compter(db,
                          QStringLiteral("SELECT Count(*) FROM Personnel WHERE [Code "
                                         "personnel] = ?"),
                          {code}),
                  reste ? 1 : 0)
            << code;
        EXPECT_EQ(compter(db,
                          QStringLiteral("SELECT Count(*) FROM Consommations WHERE [Code "
                                         "personnel] = ?"),
                          {code}) > 0,
                  reste)
            << code;
    }
    // Counts the rows that break the rule, so 0 is success. Is Null has to be asked apart, since
    // Null <> a date is not true in SQL and such a row would go unnoticed.
    EXPECT_EQ(compter(db, QStringLiteral("SELECT Count(*) FROM Personnel WHERE [Début] <> "
                                         "#1/1/2025# OR Fin <> #12/31/2025# OR Fin Is Null")),
              0);
    // A sum over no rows is Null and also converts to 0.0; the check that follows, on the old
    // indexes, shows that readings do remain.
    EXPECT_EQ(Sql::valeur(db, QStringLiteral("SELECT Sum(Edf_nouvel_index + Edf_hc_nouvel_index "
                                             "+ Gaz_nouvel_index + Eau_froide_nouvel_index + "
                                             "Eau_chaude_nouvel_index) FROM Consommations"))
                  .toDouble(),
              0.0);
    EXPECT_GT(Sql::valeur(db, QStringLiteral("SELECT Sum(Edf_ancien_index + Gaz_ancien_index + "
                                             "Eau_chaude_ancien_index) FROM Consommations"))
                  .toDouble(),
              0.0);
    // At most, not equal: the indexes of the leavers were part of the earlier sum and went with
    // their readings.
    EXPECT_LE(Sql::valeur(db, QStringLiteral("SELECT Sum(Edf_ancien_index + Gaz_ancien_index + "
                                             "Eau_chaude_ancien_index) FROM Consommations"))
                  .toDouble(),
              nouveaux);
    EXPECT_EQ(compter(db, QStringLiteral("SELECT Annee_en_cours FROM Constantes")), 2025);
    // 29 February has no counterpart in the next year.
    EXPECT_EQ(ValeursBase::date(Sql::valeur(db, QStringLiteral("SELECT [date limite] FROM "
                                                               "Constantes"))),
              QDate(2025, 2, 28));

    // The archive holds the year as it was.
    const QSqlDatabase a = Connexion::ouvrirFichier(base.archive(), QStringLiteral("archive"));
    // Compared with the count taken before the rollover: the leavers are still in the archive, as
    // are the invoices and the year 2024.
    EXPECT_EQ(compter(a, QStringLiteral("SELECT Count(*) FROM Personnel")), personnes);
    EXPECT_GT(factures(a), 0);
    EXPECT_EQ(compter(a, QStringLiteral("SELECT Annee_en_cours FROM Constantes")), 2024);
    Connexion::fermer(QStringLiteral("archive"));
}

// Every refusal and every failure leaves the working file as it was; the
// archive of a rollover that did not happen is removed (one that was there
// before is never touched), so that the rollover can simply be run again.
TEST(Bascule, RienNeChangeQuandElleNAboutitPas) {
    // One way for the rollover to fail: `preparer` sets it up on a fresh base, `message` is a part
    // of the text the user must see, and `archiveGardee` says whether an archive file must be
    // there afterwards.
    struct Cas {
        const char* nom;
        std::function<void(BaseAnnuelle&)> preparer;
        const char* message;
        bool archiveGardee;
    };
    const std::vector<Cas> cas = {
        {"archive déjà là",
         [](BaseAnnuelle& b) {
             // Any content will do, since the file's presence is what blocks the rollover; the
             // content serves to show that it was not overwritten.
             QFile f(b.archive());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("précédente");
         },
         "déplacez-la ou renommez-la, puis relancez la bascule", true},
        {"échec pendant l'écriture",
         [](BaseAnnuelle& b) {
             // The trigger makes SQLite refuse any update of Fin, so the rollover fails while
             // writing, once its archive exists. This is the case where the archive must be taken
             // away again and the changes undone.
             Sql::executer(b.db(), QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE OF Fin ON "
                                                  "Personnel BEGIN SELECT RAISE(ABORT, "
                                                  "'refusé'); END"));
         },
         "a été retirée", false},
        {"année invalide",
         [](BaseAnnuelle& b) {
             // With year 0 there is no valid year to close, and no archive may appear.
             Sql::executer(b.db(), QStringLiteral("UPDATE Constantes SET Annee_en_cours = 0"));
         },
         "n'est pas une année valide", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        BaseAnnuelle base;
        c.preparer(base);
        // Empty when there is no archive yet, which the check after the rollover uses to tell the
        // two situations apart.
        const QByteArray archiveAvant = empreinte(base.archive());
        // Invoices, persons and year in one text such as "240/20/2024", so that a single
        // comparison covers the three.
        const QString etat =
            QStringLiteral("%1/%2/%3")
                .arg(factures(base.db()))
                .arg(compter(base.db(), QStringLiteral("SELECT Count(*) FROM Personnel")))
                .arg(compter(base.db(), QStringLiteral("SELECT Annee_en_cours FROM Constantes")));
        // Installed after the preparation, so what it records comes from the rollover alone.
        MessagesEnregistres messages;
        // This entry point shows the error in a message box and returns an empty optional, where
        // Bascule::basculer reports its result directly.
        EXPECT_FALSE(Declarations::Bascule(base.db()).has_value());
        ASSERT_EQ(messages.recus.size(), 1u);
        EXPECT_TRUE(messages.recus[0].texte.contains(QString::fromUtf8(c.message)))
            << messages.recus[0].texte.toStdString();
        EXPECT_EQ(
            QStringLiteral("%1/%2/%3")
                .arg(factures(base.db()))
                .arg(compter(base.db(), QStringLiteral("SELECT Count(*) FROM Personnel")))
                .arg(compter(base.db(), QStringLiteral("SELECT Annee_en_cours FROM Constantes"))),
            etat);
        if (!archiveAvant.isEmpty()) {
            EXPECT_EQ(empreinte(base.archive()), archiveAvant);
        }
        EXPECT_EQ(QFile::exists(base.archive()), c.archiveGardee);
        // No half-written temporary file may stay in the folder either.
        EXPECT_TRUE(QDir(base.dossier()).entryList({QStringLiteral("*.tmp")}).isEmpty());
    }
}

// An archive opened as the working file is never rolled over.
TEST(Bascule, RefuseeSurUneArchive) {
    // The name lgr.2023 is what makes this base an archive; its content is that of an ordinary
    // demo base.
    BaseTemporaire base(5, 2023, QStringLiteral("lgr.2023"));
    MessagesEnregistres messages;
    EXPECT_FALSE(Declarations::Bascule(base.db()).has_value());
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(
        messages.recus[0].texte.contains(QStringLiteral("n'est pas le fichier de travail")));
    EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("Procédure : Bascule")));
    // The folder still holds the one file: the refusal came before any other lgr file was made.
    EXPECT_EQ(QDir(base.dossier()).entryList({QStringLiteral("lgr.*")}),
              QStringList{QStringLiteral("lgr.2023")});
}

// Empty files are enough, as the list is drawn from names. The years come in ascending order and
// the working file last; lgr.15, lgr.1999 and autre.2020 are left out.
TEST(AnneesTravail, ArchivesPuisFichierDeTravail) {
    QTemporaryDir dossier;
    for (const char* nom :
         {"lgr.2022", "lgr.mdb", "lgr.2021", "lgr.15", "lgr.1999", "autre.2020"}) {
        QFile f(dossier.filePath(QString::fromLatin1(nom)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(AnneesTravail::fichiers(dossier.filePath(QStringLiteral("lgr.2021"))),
              (QStringList{dossier.filePath(QStringLiteral("lgr.2021")),
                           dossier.filePath(QStringLiteral("lgr.2022")),
                           dossier.filePath(QStringLiteral("lgr.mdb"))}));

    // The working file as the folder names it, and only when it is there.
    QTemporaryDir majuscules;
    for (const char* nom : {"LGR.MDB", "LGR.2023"}) {
        QFile f(majuscules.filePath(QString::fromLatin1(nom)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The list must be the same whether it is asked from the working file or from an archive, and
    // the names keep the capitals they have on disk.
    EXPECT_EQ(AnneesTravail::fichiers(majuscules.filePath(QStringLiteral("LGR.MDB"))),
              (QStringList{majuscules.filePath(QStringLiteral("LGR.2023")),
                           majuscules.filePath(QStringLiteral("LGR.MDB"))}));
    EXPECT_EQ(AnneesTravail::fichiers(majuscules.filePath(QStringLiteral("LGR.2023"))),
              (QStringList{majuscules.filePath(QStringLiteral("LGR.2023")),
                           majuscules.filePath(QStringLiteral("LGR.MDB"))}));
    // Without the working file the list must not invent it from the archive's name.
    QFile::remove(majuscules.filePath(QStringLiteral("LGR.MDB")));
    EXPECT_EQ(AnneesTravail::fichiers(majuscules.filePath(QStringLiteral("LGR.2023"))),
              QStringList{majuscules.filePath(QStringLiteral("LGR.2023"))});

    // The path alone decides. Case is ignored, and a name other than lgr.mdb counts as an archive,
    // even autre.mdb with its usual extension.
    const struct {
        const char* chemin;
        bool archive;
    } cas[] = {{"/srv/lgr.mdb", false},
               {"/srv/LGR.MDB", false},
               {"/srv/lgr.2023", true},
               {"/srv/autre.mdb", true}};
    for (const auto& c : cas)
        EXPECT_EQ(AnneesTravail::estArchive(QString::fromLatin1(c.chemin)), c.archive) << c.chemin;
    EXPECT_EQ(AnneesTravail::cheminArchive(QStringLiteral("/srv/lgr.mdb"), QStringLiteral("2023")),
              QStringLiteral("/srv/lgr.2023"));
}

// Choosing a year points the data source at its file for the next start.
TEST(AnneesTravail, ChoisirChangeLaSourceDeDonnees) {
    BaseTemporaire base;
    // Written to the base's own configuration file, set by its constructor. The driver is stored
    // too, to check that choosing a year changes the file and nothing of the driver.
    Configuration::enregistrerSourceLogera({QStringLiteral("QSQLITE"), base.chemin()});
    // The file lgr.2023 is not created here: choosing records the path without needing the file.
    AnneesTravail::choisir(base.dossier() + QStringLiteral("/lgr.2023"));
    EXPECT_EQ(Configuration::sourceLogera().fichier, base.dossier() + QStringLiteral("/lgr.2023"));
    EXPECT_EQ(Configuration::sourceLogera().pilote, QStringLiteral("QSQLITE"));
}

// The repair attaches the persons without attachment, and only them.
TEST(Reparation, RattachementsManquantsEtBaseSaine) {
    BaseTemporaire base(10, 2024);
    EXPECT_EQ(Sauvegarde::reparer(base.db()), 0);
    // Everyone first gets another value than the one the repair assigns, so that the persons found
    // with 'Etat' below are the repaired ones.
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Rattachement = 'Commune'"));
    // Null for two persons here and an empty text for a third below: both count as missing, which
    // makes 2 + 1 = 3 repairs.
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Rattachement = Null WHERE "
                                            "[Code personnel] In (1, 2)"));
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Rattachement = '' WHERE "
                                            "[Code personnel] = 3"));
    EXPECT_EQ(Sauvegarde::reparer(base.db()), 3);
    EXPECT_EQ(compter(base.db(), QStringLiteral("SELECT Count(*) FROM Personnel WHERE "
                                                "Rattachement = 'Etat'")),
              3);
    // A second run finds nothing left to do.
    EXPECT_EQ(Sauvegarde::reparer(base.db()), 0);
}

// A damaged file is reported as damaged, never as repaired.
TEST(Reparation, FichierEndommageSignale) {
    BaseTemporaire base(200, 2024);
    const QString chemin = base.dossier() + QStringLiteral("/abime.mdb");
    ASSERT_TRUE(QFile::copy(base.chemin(), chemin));
    // The page size and the table's root page are read from the intact base; they hold for the
    // copy too, which is the one damaged.
    const qint64 taillePage = compter(base.db(), QStringLiteral("PRAGMA page_size"));
    const qint64 racine = compter(base.db(), QStringLiteral("SELECT rootpage FROM sqlite_master "
                                                            "WHERE name = 'Personnel'"));
    {
        // Garbage over the root page of the staff table.
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // SQLite numbers pages from 1, so page N starts at (N - 1) * size. With pages of 4096
        // bytes and root page 5, writing starts at 4 * 4096 + 8 = 16392 and covers 2048 bytes.
        f.seek((racine - 1) * taillePage + 8);
        f.write(QByteArray(int(taillePage / 2), '\x5a'));
    }
    // Taken after the damage: what must stay the same is the damaged file, which the repair may
    // not alter further.
    const QByteArray avant = empreinte(chemin);
    const QString nom = QStringLiteral("abime");
    {
        // The inner block ends the life of `db` before the connection is closed by name, as Qt
        // requires of a connection being removed.
        const QSqlDatabase db = Connexion::ouvrirFichier(chemin, nom);
        // Returning normally is the failure here: the repair must throw, with advice to restore
        // the last backup.
        try {
            Sauvegarde::reparer(db);
            ADD_FAILURE() << "réparation annoncée sur un fichier endommagé";
        } catch (const LogeraError& e) {
            EXPECT_TRUE(
                e.description().contains(QStringLiteral("Restaurez la dernière sauvegarde")));
        }
    }
    Connexion::fermer(nom);
    EXPECT_EQ(empreinte(chemin), avant);
}

TEST(Sauvegarde, InformationsDuFichier) {
    BaseTemporaire base(3, 2024);
    // A fixed date and time, so that the value read back can be compared exactly, time included.
    Sql::executer(base.db(), QStringLiteral("UPDATE Systeme SET date_derniere_sauvegarde = ?"),
                  {QDateTime(QDate(2024, 5, 2), QTime(10, 30))});
    const Sauvegarde::Informations infos = Sauvegarde::informations(base.db());
    EXPECT_EQ(infos.chemin, base.chemin());
    EXPECT_EQ(infos.taille, QFileInfo(base.chemin()).size());
    ASSERT_TRUE(infos.version.has_value());
    EXPECT_EQ(infos.derniereSauvegarde, QDateTime(QDate(2024, 5, 2), QTime(10, 30)));
}

// The command line asks for --oui before a rollover, lists the years and
// points the data source at one of them.
TEST(LogeraCliAnnees, BasculeAnneesEtChoix) {
    BaseTemporaire base(10, 2024);
    const QString config = base.dossier() + QStringLiteral("/cli.conf");
    // Runs the program to its end and returns its exit code; `sortie` gets the standard output
    // followed by the error output, so messages are found whichever stream they use. LOGERA_CONFIG
    // keeps its choices in a file apart from the one this process uses.
    const auto lancer = [&](const QStringList& arguments, QString* sortie) {
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LOGERA_CONFIG"), config);
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(LOGERA_CLI), arguments);
        EXPECT_TRUE(cli.waitForFinished(60000));
        *sortie = QString::fromUtf8(cli.readAllStandardOutput()) +
                  QString::fromUtf8(cli.readAllStandardError());
        return cli.exitCode();
    };
    const QString archive = base.dossier() + QStringLiteral("/lgr.2024");
    QString sortie;
    // Without --oui the program must fail, name the missing option and leave no archive.
    EXPECT_NE(lancer({QStringLiteral("rollover"), base.chemin()}, &sortie), 0);
    EXPECT_TRUE(sortie.contains(QStringLiteral("--oui"))) << sortie.toStdString();
    EXPECT_FALSE(QFile::exists(archive));

    EXPECT_EQ(lancer({QStringLiteral("rollover"), base.chemin(), QStringLiteral("--oui")}, &sortie),
              0)
        << sortie.toStdString();
    EXPECT_TRUE(sortie.endsWith(QStringLiteral("stockées dans le fichier lgr.2024\n")));
    // Read through the connection this test has kept open: it must see what the other process
    // wrote.
    EXPECT_EQ(compter(base.db(), QStringLiteral("SELECT Annee_en_cours FROM Constantes")), 2025);

    EXPECT_EQ(lancer({QStringLiteral("years"), base.chemin()}, &sortie), 0);
    // One path per line, the archive made above first and the working file last.
    EXPECT_EQ(sortie, archive + QLatin1Char('\n') + base.chemin() + QLatin1Char('\n'));

    EXPECT_EQ(lancer({QStringLiteral("use"), archive}, &sortie), 0) << sortie.toStdString();
    // Points this process at the file the program wrote, to read the choice back from there.
    Configuration::definirFichier(config);
    EXPECT_EQ(Configuration::sourceLogera().fichier, archive);
    // A file that is not a base of this program is not chosen.
    EXPECT_NE(
        lancer({QStringLiteral("use"), base.dossier() + QStringLiteral("/cli.conf")}, &sortie), 0);
    // The refused choice must leave the previous one in place.
    EXPECT_EQ(Configuration::sourceLogera().fichier, archive);
    // An archive is never rolled over.
    EXPECT_NE(lancer({QStringLiteral("rollover"), archive, QStringLiteral("--oui")}, &sortie), 0);
}
