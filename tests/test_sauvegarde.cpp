/*
 * Runs backups, restores, clean-up and the command line on real database files in temporary
 * folders. The tests follow one pattern: build a base, note a fingerprint or a row count, run the
 * operation, then compare files, recorded values and folder contents. A refusal is judged by what
 * stayed unchanged as well as by the error raised. Connections are opened by name, and the restore
 * tests close the working one before its file is replaced.
 */
#include "db/dbvalues.h"
#include "db/importaccess.h"
#include "db/sauvegarde.h"
#include "db/sql.h"
#include "fixture.h"
#include "messagesenregistres.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The brackets let a table name hold a space, as in Factures loyer. The name goes into the SQL
// text as it stands, so callers pass fixed table names.
qint64 lignes(const QSqlDatabase& db, const char* table) {
    return Sql::valeur(db,
                       QStringLiteral("SELECT Count(*) FROM [%1]").arg(QString::fromUtf8(table)))
        .toLongLong();
}

// The copy beside the working file, named by the suffix; the connection
// goes on working; an existing copy is never replaced.
TEST(SauveDb, CopieVerifieeACoteEtJamaisRemplacee) {
    BaseTemporaire base(15, 2024);
    MessagesEnregistres messages;
    const QString copie = base.dossier() + QStringLiteral("/lgr.15");
    ASSERT_TRUE(Declarations::Sauve_db(base.db(), QStringLiteral("15")));
    EXPECT_TRUE(messages.recus.empty());
    ASSERT_TRUE(QFile::exists(copie));
    {
        // The handle lives in an inner block so that it is gone before the connection is closed by
        // name; Qt expects no QSqlDatabase to refer to a connection being removed.
        const QSqlDatabase c = Connexion::ouvrirFichier(copie, QStringLiteral("copie"));
        for (const char* table : {"Personnel", "Factures loyer", "Etablissement"})
            EXPECT_EQ(lignes(c, table), lignes(base.db(), table)) << table;
    }
    Connexion::fermer(QStringLiteral("copie"));
    // The working connection is usable again.
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Commentaire = 'après'"));

    // Taken between the two calls, so that the comparison at the end shows whether the refused
    // second call touched the existing copy.
    const QByteArray avant = empreinte(copie);
    EXPECT_FALSE(Declarations::Sauve_db(base.db(), QStringLiteral("15")));
    // The first call left the list empty, so this single message belongs to the second one.
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("existe déjà")));
    EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("Procédure : Sauve_db")));
    EXPECT_EQ(empreinte(copie), avant);
}

// A backup into a folder replaces the folder's earlier one only once the new
// copy is sound, then records the folder and the date.
TEST(Sauvegarde, SauvegardeVerifieeRemplaceLaPrecedente) {
    BaseTemporaire base(12, 2024);
    const QString dossier = base.dossier() + QStringLiteral("/sauvegardes");
    ASSERT_TRUE(QDir().mkpath(dossier));
    const QString copie = dossier + QStringLiteral("/lgr.mdb");
    const QDateTime maintenant(QDate(2024, 5, 2), QTime(10, 30));
    Sauvegarde::sauvegarderDans(base.db(), dossier, maintenant);
    // Makes the base differ from the first backup. If the second call left the old file in place,
    // the copy would hold one row more than the base and the counts below would not match.
    Sql::executer(base.db(), QStringLiteral("DELETE FROM Personnel WHERE [Code personnel] = 1"));
    Sauvegarde::sauvegarderDans(base.db(), dossier, maintenant);
    {
        const QSqlDatabase c = Connexion::ouvrirFichier(copie, QStringLiteral("copie"));
        EXPECT_EQ(lignes(c, "Personnel"), lignes(base.db(), "Personnel"));
    }
    Connexion::fermer(QStringLiteral("copie"));
    // Comparing the full list, rather than testing that lgr.mdb exists, also catches a temporary
    // file or an earlier backup kept under another name.
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files), QStringList{QStringLiteral("lgr.mdb")});
    EXPECT_EQ(Sql::valeur(base.db(), QStringLiteral("SELECT [Chemin sauvegarde] FROM Systeme"))
                  .toString(),
              dossier);
    EXPECT_EQ(ValeursBase::dateHeure(Sql::valeur(
                  base.db(), QStringLiteral("SELECT date_derniere_sauvegarde FROM Systeme"))),
              maintenant);

    // A folder that cannot be reached: nothing changes.
    const QByteArray avant = empreinte(copie);
    // The folder absent was not created, so the call has to fail without redirecting the recorded
    // path or touching the good backup elsewhere.
    EXPECT_THROW(Sauvegarde::sauvegarderDans(base.db(), base.dossier() + QStringLiteral("/absent"),
                                             maintenant.addDays(1)),
                 LogeraError);
    EXPECT_EQ(empreinte(copie), avant);
    EXPECT_EQ(Sql::valeur(base.db(), QStringLiteral("SELECT [Chemin sauvegarde] FROM Systeme"))
                  .toString(),
              dossier);
}

// A restore checks the backup first: a damaged, truncated, foreign or newer
// file is refused, saying why, and nothing changes; a sound one takes the
// working file's place, which is kept under its pre-restore name.
TEST(Sauvegarde, RestaurationVerifieeAvantDeRemplacer) {
    BaseTemporaire base(12, 2024);
    const QString dossier = base.dossier() + QStringLiteral("/sauvegardes");
    ASSERT_TRUE(QDir().mkpath(dossier));
    const QString copie = dossier + QStringLiteral("/lgr.mdb");
    Sauvegarde::sauvegarderDans(base.db(), dossier, QDateTime::currentDateTime());
    // Empties the table after the backup, so a restore that worked shows twelve rows and one that
    // did nothing shows none.
    Sql::executer(base.db(), QStringLiteral("DELETE FROM Personnel"));
    const QString travail = base.chemin();
    const QString nom = base.nomConnexion();
    // The restore works on the file itself, so the connection is closed first. Its path and name
    // were read beforehand: the path goes to restaurer and the name reopens the restored file at
    // the end.
    Connexion::fermer(nom);
    // The sound backup is held in memory because the cases below overwrite the file on disk; it is
    // written back before the later steps.
    const QByteArray sauvegarde = [&] {
        QFile f(copie);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Truncate matters when the new content is shorter than the old, as no tail of the previous
    // file may remain. The lambda returns nothing because ASSERT_TRUE needs that, and a failed
    // assertion leaves the lambda, not the test.
    const auto ecrire = [&](const QByteArray& contenu) {
        QFile f(copie);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenu);
    };
    QByteArray abimee = sauvegarde;
    // Replaces 20000 bytes by as many zeros, from offset 8192 to 28191. The size is unchanged and
    // the SQLite header at the start survives, so the damage lies in the pages and not in the
    // file's signature.
    abimee.replace(8192, 20000, QByteArray(20000, '\0'));
    const struct {
        const char* nom;
        QByteArray contenu;
    } refus[] = {
        {"abimee", abimee},
        {"tronquee", sauvegarde.left(sauvegarde.size() / 3)},
        {"etrangere", QByteArray("Ceci n'est pas une base.\n")},
    };
    const QDateTime maintenant(QDate(2024, 5, 2), QTime(10, 30));
    // Measured after the DELETE and the close, this is the state that the refused restores must
    // leave behind.
    const QByteArray empreinteTravail = empreinte(travail);
    for (const auto& r : refus) {
        ecrire(r.contenu);
        EXPECT_THROW(Sauvegarde::restaurer(travail, dossier, maintenant), LogeraError) << r.nom;
        EXPECT_EQ(empreinte(travail), empreinteTravail) << r.nom;
        // The name depends on the working path and the time, so passing the same maintenant finds
        // the file a restore would have set aside. None may exist after a refusal.
        EXPECT_FALSE(QFile::exists(Sauvegarde::cheminAvantRestauration(travail, maintenant)));
    }
    // A backup of a newer version of the program.
    ecrire(sauvegarde);
    {
        const QSqlDatabase c = Connexion::ouvrirFichier(copie, QStringLiteral("copie"));
        // The rest of the file is the sound backup, so the version number is the one thing left to
        // refuse.
        Sql::executer(c, QStringLiteral("UPDATE Systeme SET [Version de la base] = 99"));
    }
    Connexion::fermer(QStringLiteral("copie"));
    // A try block is used instead of EXPECT_THROW because the text of the error is checked too.
    // ADD_FAILURE reports the case where nothing is thrown.
    try {
        Sauvegarde::restaurer(travail, dossier, maintenant);
        ADD_FAILURE() << "version plus récente acceptée";
    } catch (const LogeraError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("version plus récente")));
    }
    EXPECT_EQ(empreinte(travail), empreinteTravail);

    ecrire(sauvegarde);
    const QString avant = Sauvegarde::restaurer(travail, dossier, maintenant);
    EXPECT_EQ(avant, Sauvegarde::cheminAvantRestauration(travail, maintenant));
    // 2 May 2024 at 10:30 gives 02-05-2024 10-30, with a dash where the time would have a colon.
    EXPECT_TRUE(avant.endsWith(QStringLiteral("lgr avant restauration du 02-05-2024 10-30.mdb")));
    EXPECT_EQ(empreinte(avant), empreinteTravail);
    const QSqlDatabase restauree = Connexion::ouvrirFichier(travail, nom);
    // The twelve rows were in the base when it was backed up; the replaced file had none.
    EXPECT_EQ(lignes(restauree, "Personnel"), 12);
}

// A copy spoiled between its writing and its check (through the core's
// seam) is refused: the folder's earlier backup stays byte for byte, the
// recorded backup folder and date are unchanged, and no temporary file is
// left behind.
TEST(Sauvegarde, CopieAbimeeAvantSaVerificationRefusee) {
    BaseTemporaire base(12, 2024);
    const QString dossier = base.dossier() + QStringLiteral("/sauvegardes");
    ASSERT_TRUE(QDir().mkpath(dossier));
    const QDateTime premiere(QDate(2024, 5, 2), QTime(10, 30));
    Sauvegarde::sauvegarderDans(base.db(), dossier, premiere);
    const QString precedente = dossier + QStringLiteral("/lgr.mdb");
    const QByteArray avant = empreinte(precedente);
    // Each case pairs a way to spoil the copy with a phrase that the error must contain, so a
    // refusal for another reason does not pass.
    const struct {
        const char* nom;
        std::function<void(const QString&)> abimer;
        const char* raison;
    } cas[] = {
        {"lignes_en_moins",
         [](const QString& copie) {
             {
                 // The copy remains a valid database, just three rows short. An integrity check
                 // alone would find nothing, so its content has to be compared with the source.
                 const QSqlDatabase c = Connexion::ouvrirFichier(copie, QStringLiteral("abimer"));
                 Sql::executer(c, QStringLiteral("DELETE FROM Consommations WHERE rowid IN "
                                                 "(SELECT rowid FROM Consommations LIMIT 3)"));
             }
             Connexion::fermer(QStringLiteral("abimer"));
         },
         "ne contient pas les mêmes lignes"},
        {"pages_ecrasees",
         [](const QString& copie) {
             QFile f(copie);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // Overwrites bytes 4096 to 44095 and spares the header. ReadWrite opens the file
             // without emptying it, so what lies outside that range is kept.
             f.seek(4096);
             f.write(QByteArray(40000, '\x5a'));
         },
         "la copie écrite"},
        {"tronquee", [](const QString& copie) { ASSERT_TRUE(QFile::resize(copie, 6000)); },
         "la copie écrite"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Sauvegarde::definirAvantVerification(c.abimer);
        try {
            // The date is one day after the first backup, so recording it by mistake would show in
            // the comparison with premiere below.
            Sauvegarde::sauvegarderDans(base.db(), dossier, premiere.addDays(1));
            ADD_FAILURE() << "copie abîmée acceptée";
        } catch (const LogeraError& e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.raison)))
                << e.description().toStdString();
            // Only files that exist are named.
            EXPECT_FALSE(e.description().contains(QStringLiteral(".tmp")))
                << e.description().toStdString();
        }
        // Cleared at the end of each case, so that the spoiling function does not reach a copy
        // made later.
        Sauvegarde::definirAvantVerification({});
        EXPECT_EQ(empreinte(precedente), avant);
        // Hidden files are listed as well, so a temporary file whose name starts with a dot would
        // be noticed.
        EXPECT_EQ(QDir(dossier).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("lgr.mdb")});
        EXPECT_EQ(ValeursBase::dateHeure(Sql::valeur(
                      base.db(), QStringLiteral("SELECT date_derniere_sauvegarde FROM Systeme"))),
                  premiere);
    }
    // The same seam for a copy beside the working file (before a schema
    // change, the rollover's archive).
    Sauvegarde::definirAvantVerification(cas[0].abimer);
    EXPECT_THROW(Sauvegarde::copieVerifiee(base.db(), base.dossier() + QStringLiteral("/lgr.15")),
                 LogeraError);
    Sauvegarde::definirAvantVerification({});
    // Nothing stood at this path before the call, so a refused copy must leave nothing there.
    EXPECT_FALSE(QFile::exists(base.dossier() + QStringLiteral("/lgr.15")));
}

// A file of another program, even a sound database, never replaces the
// working file.
TEST(Sauvegarde, RestaurationDUneBaseEtrangereRefusee) {
    BaseTemporaire base(5, 2024);
    const QString travail = base.chemin();
    const QString dossier = base.dossier() + QStringLiteral("/sauvegardes");
    ASSERT_TRUE(QDir().mkpath(dossier));
    const QString nom = QStringLiteral("etrangere");
    // Both files are undamaged databases built by SQLite, so the refusal has to rest on what they
    // contain. The second one even supplies a version number to read.
    const QStringList schemas[] = {
        {QStringLiteral("CREATE TABLE Clients (Nom TEXT)")},
        // Even with a Systeme table of the right shape.
        {QStringLiteral("CREATE TABLE Systeme ([Version de la base] REAL)"),
         QStringLiteral("INSERT INTO Systeme VALUES (12.1)")},
    };
    Connexion::fermer(base.nomConnexion());
    const QByteArray avant = empreinte(travail);
    for (const QStringList& schema : schemas) {
        SCOPED_TRACE(schema.first().toStdString());
        // Without this, the second schema would be added to the file left by the first, and the
        // case would no longer test the Systeme table alone.
        QFile::remove(dossier + QStringLiteral("/lgr.mdb"));
        {
            // SQLite creates the missing file when it is opened. Going straight through Qt gives a
            // base that holds nothing but the statements above.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom);
            db.setDatabaseName(dossier + QStringLiteral("/lgr.mdb"));
            ASSERT_TRUE(db.open());
            for (const QString& instruction : schema)
                ASSERT_TRUE(QSqlQuery(db).exec(instruction));
        }
        Connexion::fermer(nom);
        const QDateTime maintenant(QDate(2024, 5, 2), QTime(10, 30));
        EXPECT_THROW(Sauvegarde::restaurer(travail, dossier, maintenant), LogeraError);
        EXPECT_EQ(empreinte(travail), avant);
        EXPECT_FALSE(QFile::exists(Sauvegarde::cheminAvantRestauration(travail, maintenant)));
        EXPECT_TRUE(QDir(base.dossier()).entryList({QStringLiteral("*.tmp")}).isEmpty());
    }
}

// A restore is what a missing or damaged working file needs: the backup is
// checked, not the file it replaces, and a damaged file (with the journal
// the engine left beside it) is kept under its pre-restore name.
TEST(Sauvegarde, RestaurationSurUnFichierDeTravailAbsentOuAbime) {
    BaseTemporaire base(12, 2024);
    const QString travail = base.chemin();
    const QString dossier = base.dossier() + QStringLiteral("/sauvegardes");
    ASSERT_TRUE(QDir().mkpath(dossier));
    Sauvegarde::sauvegarderDans(base.db(), dossier, QDateTime::currentDateTime());
    Connexion::fermer(base.nomConnexion());
    // Read once the connection is closed; the truncated and overwritten cases are made from these
    // bytes.
    const QByteArray sain = [&] {
        QFile f(travail);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QByteArray abime = sain;
    abime.replace(8192, 20000, QByteArray(20000, '\0'));
    const struct {
        const char* nom;
        std::optional<QByteArray> contenu; // none: no working file
        bool journal;
    } cas[] = {
        {"absent", std::nullopt, false},
        {"absent_avec_journal", std::nullopt, true},
        {"tronque", sain.left(sain.size() / 3), false},
        {"abime", abime, true},
        {"vide", QByteArray(), false},
        {"texte", QByteArray("pas une base\n"), false},
    };
    // Files set aside by earlier cases stay in the folder, so each case takes its own minute, from
    // 10-01 to 10-06, to get a distinct pre-restore name.
    int minute = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Clears what the previous case restored, so that the absent cases really start without a
        // file and no old journal lingers.
        QFile::remove(travail);
        QFile::remove(travail + QStringLiteral("-journal"));
        if (c.contenu) {
            QFile f(travail);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.contenu);
        }
        if (c.journal) {
            QFile j(travail + QStringLiteral("-journal"));
            ASSERT_TRUE(j.open(QIODevice::WriteOnly));
            j.write(QByteArray(2048, '\x11'));
        }
        const QDateTime maintenant(QDate(2024, 5, 2), QTime(10, ++minute));
        const QString avant = Sauvegarde::restaurer(travail, dossier, maintenant);
        // An empty path means there was no file to set aside, as in the two absent cases. The case
        // vide differs: a file of zero bytes exists, so it must be kept and its path returned.
        EXPECT_EQ(avant.isEmpty(), !c.contenu.has_value());
        if (c.contenu) {
            EXPECT_EQ(avant, Sauvegarde::cheminAvantRestauration(travail, maintenant));
            QFile gardee(avant);
            ASSERT_TRUE(gardee.open(QIODevice::ReadOnly));
            EXPECT_EQ(gardee.readAll(), *c.contenu);
        }
        // SQLite looks for a journal by the name of the database, so an old one left here could be
        // taken as belonging to the restored file.
        EXPECT_FALSE(QFile::exists(travail + QStringLiteral("-journal")));
        {
            const QSqlDatabase db = Connexion::ouvrirFichier(travail, QStringLiteral("restauree"));
            // An empty result means the check found no fault.
            EXPECT_TRUE(Sauvegarde::verifierIntegrite(db).isEmpty());
            EXPECT_EQ(lignes(db, "Personnel"), 12);
        }
        Connexion::fermer(QStringLiteral("restauree"));
    }
}

// What jobs stopped dead left beside the files (temporary copies of a
// backup, a restore, a rollover, a copy before a schema change; bases being
// created; import folders) is removed by the next job on that folder, as
// long as its process is gone; what a running process is writing stays,
// and so does a user's own file.
TEST(Sauvegarde, LesRestesDesTravauxInterrompusSontRetires) {
    QProcess fini;
    fini.start(QStringLiteral("true"));
    ASSERT_TRUE(fini.waitForFinished());
    // Once the program has ended, QProcess gives 0 as its process number; 999999 is then used as
    // the number of the process that is gone.
    const qint64 disparu = fini.processId() > 0 ? fini.processId() : 999999;
    // The test's own process is the running one, so its number stays in use for the whole test.
    const QString vivant = QString::number(QCoreApplication::applicationPid());
    const QString mort = QString::number(disparu);
    // Plants leftovers whose names carry a process number. Two must survive: the copy marked with
    // the living process, and notes, which has a dead number but does not begin with lgr.
    const auto semer = [&](const QString& dossier) {
        QDir().mkpath(dossier);
        for (const QString& nom :
             {QStringLiteral("lgr.2024.%1-0.tmp").arg(mort),
              QStringLiteral("lgr.%1-1.tmp").arg(mort),
              QStringLiteral("lgr.%1-0.tmp-journal").arg(mort),
              QStringLiteral("lgr avant restauration du 01-01-2024 10-00.mdb.%1-0.tmp").arg(mort),
              QStringLiteral(".lgr.mdb.creation-%1").arg(mort),
              QStringLiteral("lgr.2024.%1-0.tmp").arg(vivant),
              QStringLiteral("notes.%1-0.tmp").arg(mort)}) {
            QFile f(QDir(dossier).filePath(nom));
            f.open(QIODevice::WriteOnly);
            f.write("reste");
        }
        // The import folder is given a file, so removing it takes more than deleting an empty
        // directory.
        QDir().mkpath(QDir(dossier).filePath(QStringLiteral(".import-%1-Ab12Cd").arg(mort)));
        QFile f(QDir(dossier).filePath(QStringLiteral(".import-%1-Ab12Cd/lgr.mdb").arg(mort)));
        f.open(QIODevice::WriteOnly);
    };
    // Hidden is needed to see the names that start with a dot, and the first pattern also catches
    // the journal of a temporary copy. Sorting by name gives the order used in attendus.
    const auto restes = [&](const QString& dossier) {
        QStringList r = QDir(dossier).entryList(
            {QStringLiteral("*.tmp*"), QStringLiteral(".*creation*"), QStringLiteral(".import-*")},
            QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        return r;
    };
    const QStringList attendus{QStringLiteral("lgr.2024.%1-0.tmp").arg(vivant),
                               QStringLiteral("notes.%1-0.tmp").arg(mort)};

    const struct {
        const char* nom;
        std::function<void(BaseTemporaire&, const QString& sauvegardes)> travail;
    } travaux[] = {
        {"sauvegarde",
         [](BaseTemporaire& b, const QString& s) {
             Sauvegarde::sauvegarderDans(b.db(), s, QDateTime::currentDateTime());
         }},
        {"copie_avant_mise_a_jour",
         [](BaseTemporaire& b, const QString&) {
             Sauvegarde::copieVerifiee(b.db(), b.dossier() + QStringLiteral("/lgr.15"));
         }},
        {"restauration",
         [](BaseTemporaire& b, const QString& s) {
             // A restore needs a backup to read, so one is made first; the connection is then
             // closed because the file under it will be replaced.
             Sauvegarde::sauvegarderDans(b.db(), s, QDateTime::currentDateTime());
             Connexion::fermer(b.nomConnexion());
             Sauvegarde::restaurer(b.chemin(), s, QDateTime(QDate(2024, 5, 2), QTime(10, 30)));
         }},
        {"creation",
         [](BaseTemporaire& b, const QString&) {
             CreationBase::creerFichier(b.dossier() + QStringLiteral("/lgr.mdb2"), {});
         }},
        {"import",
         [](BaseTemporaire& b, const QString&) {
             ImportAccess::importer(QStringLiteral(LOGERA_FICHIERS_ACCESS "/lgr-10.1.mdb"),
                                    b.dossier() + QStringLiteral("/importee.mdb"));
         }},
    };
    for (const auto& t : travaux) {
        SCOPED_TRACE(t.nom);
        // A new base and newly planted leftovers for each job, so that the cleaning done by one
        // cannot hide that another does none.
        BaseTemporaire base(3, 2024);
        const QString sauvegardes = base.dossier() + QStringLiteral("/sauvegardes");
        semer(base.dossier());
        semer(sauvegardes);
        t.travail(base, sauvegardes);
        EXPECT_EQ(restes(base.dossier()), attendus);
        // The other jobs are not given the backup folder, so its leftovers are compared just for
        // these two. Converting to std::string compares the text and not the pointers.
        if (std::string(t.nom) == "sauvegarde" || std::string(t.nom) == "restauration") {
            EXPECT_EQ(restes(sauvegardes), attendus);
        }
    }
}

// The command line checks a file's integrity and compacts it in place.
TEST(LogeraCliBase, ControleEtCompactage) {
    BaseTemporaire base(10, 2024);
    // Joins standard output and standard error, so a message is found whichever stream carries it.
    // EXPECT_TRUE is used because ASSERT_TRUE cannot appear in a lambda that returns a value.
    const auto lancer = [](const QStringList& arguments, QString* sortie) {
        QProcess cli;
        cli.start(QStringLiteral(LOGERA_CLI), arguments);
        EXPECT_TRUE(cli.waitForFinished(60000));
        *sortie = QString::fromUtf8(cli.readAllStandardOutput()) +
                  QString::fromUtf8(cli.readAllStandardError());
        return cli.exitCode();
    };
    const qint64 personnes = lignes(base.db(), "Personnel");
    QString sortie;
    EXPECT_EQ(lancer({QStringLiteral("check"), base.chemin()}, &sortie), 0);
    // The exact comparison covers both streams, so a sound base must produce this line and no
    // warning beside it.
    EXPECT_EQ(sortie, QStringLiteral("Base saine.\n"));
    EXPECT_EQ(lancer({QStringLiteral("compact"), base.chemin()}, &sortie), 0)
        << sortie.toStdString();
    // Read through the connection opened before the compaction, which must still find the same
    // number of rows.
    EXPECT_EQ(lignes(base.db(), "Personnel"), personnes);

    // A copy whose pages were overwritten is reported, with a non-zero exit.
    const QString abimee = base.dossier() + QStringLiteral("/abimee.mdb");
    // The damage is done to a copy, so the base behind the open connection is left alone.
    ASSERT_TRUE(QFile::copy(base.chemin(), abimee));
    {
        QFile f(abimee);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Zeros go over bytes 8192 to 28191; the header before them is kept, so the file still
        // opens as SQLite and the fault lies in its pages.
        f.seek(8192);
        f.write(QByteArray(20000, '\0'));
    }
    EXPECT_NE(lancer({QStringLiteral("check"), abimee}, &sortie), 0);
    EXPECT_FALSE(sortie.contains(QStringLiteral("Base saine.")));
}

} // namespace
