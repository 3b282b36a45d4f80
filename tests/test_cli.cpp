/*
 * Runs the command-line program as a separate process and checks its exit code, its two outputs
 * and the files it leaves. preparer() sets a process up, the caller starts it, and resultat()
 * waits and collects; lancer() chains the three for the simple case. Tests that need several
 * processes at once, or have to kill one, use the steps separately. The LogeraCli fixture gives
 * each test its own temporary folder and configuration file, while the refusal test damages a
 * fresh BaseTemporaire for each case.
 */
#include "db/connexion.h"
#include "db/creationbase.h"
#include "db/sql.h"
#include "fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct Resultat {
    // -1 stands for a crash or a kill, which matches none of the codes 0, 1 and 2 expected here.
    int code;
    QString sortie;
    QString erreurs;
};

// Leaves the process unstarted, so that callers choose when it runs. The environment is copied
// from the test process at this moment, so a variable the test has set beforehand reaches the
// program. An empty dossierCourant keeps the current folder of the test process.
void preparer(QProcess& p, const QStringList& arguments, const QString& config,
              const QString& dossierCourant = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LOGERA_CONFIG"), config);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dossierCourant);
    p.setProgram(QStringLiteral(LOGERA_CLI));
    p.setArguments(arguments);
}

// Needs a process already started. The wait, at most two minutes, comes first because the exit
// code and the complete outputs are there only once the program has ended.
Resultat resultat(QProcess& p) {
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

Resultat lancer(const QStringList& arguments, const QString& config,
                const QString& dossierCourant = {}) {
    QProcess p;
    preparer(p, arguments, config, dossierCourant);
    p.start();
    return resultat(p);
}

// GoogleTest builds a new fixture for each test, so files never pass from one test to another.
// Within a test, all calls of cli() share the same logera.conf, and what one command stores there
// is seen by the next.
class LogeraCli : public ::testing::Test {
protected:
    Resultat cli(const QStringList& arguments, const QString& dossierCourant = {}) {
        return lancer(arguments, dossier.filePath(QStringLiteral("logera.conf")), dossierCourant);
    }
    QString fichier(const QString& nom) const { return dossier.filePath(nom); }
    QTemporaryDir dossier;
};

TEST_F(LogeraCli, InitDonneUneBaseALaVersionCourante) {
    const Resultat r = cli({QStringLiteral("init"), fichier(QStringLiteral("lgr.mdb"))});
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    {
        // db lives in its own block so that it is gone before fermer() is called: Qt warns when a
        // connection is removed while a QSqlDatabase copy of it still exists.
        const QSqlDatabase db =
            Connexion::ouvrirFichier(fichier(QStringLiteral("lgr.mdb")), QStringLiteral("cli"));
        EXPECT_DOUBLE_EQ(
            Sql::valeur(db, QStringLiteral("Select [Version de la base] from Systeme")).toDouble(),
            10.2);
        EXPECT_EQ(Sql::valeur(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type "
                                                 "= 'view'"))
                      .toInt(),
                  15);
    }
    Connexion::fermer(QStringLiteral("cli"));
}

TEST_F(LogeraCli, DemoPuisInfo) {
    // The demo folder does not exist yet, so the command has to create it as well as the file.
    const QString chemin = fichier(QStringLiteral("demo/lgr.mdb"));
    Resultat r = cli({QStringLiteral("demo"), chemin, QStringLiteral("--persons"),
                      QStringLiteral("25"), QStringLiteral("--annee"), QStringLiteral("2023")});
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    r = cli({QStringLiteral("info"), chemin});
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    // The line end is part of the expected text: without it, "Personnel : 25" would also accept
    // 250.
    EXPECT_TRUE(r.sortie.contains(QStringLiteral("Version de la base : 10.2\n")));
    EXPECT_TRUE(r.sortie.contains(QStringLiteral("Année en cours : 2023\n")));
    EXPECT_TRUE(r.sortie.contains(QStringLiteral("Personnel : 25\n")));
    EXPECT_TRUE(r.sortie.contains(QStringLiteral("Consommations : 25\n")));
}

TEST_F(LogeraCli, ErreursSurLaSortieDErreurAvecUnCodeNonNul) {
    const QString existant = fichier(QStringLiteral("lgr.mdb"));
    ASSERT_EQ(cli({QStringLiteral("init"), existant}).code, 0);
    // Code 1 means that a known command failed, code 2 that the command is unknown or absent.
    const struct {
        const char* nom;
        QStringList arguments;
        int code;
    } cas[] = {
        {"fichier_existant", {QStringLiteral("init"), existant}, 1},
        {"demo_sur_fichier_existant", {QStringLiteral("demo"), existant}, 1},
        {"argument_manquant", {QStringLiteral("info")}, 1},
        {"nombre_de_personnes_invalide",
         {QStringLiteral("demo"), fichier(QStringLiteral("x.mdb")), QStringLiteral("--persons"),
          QStringLiteral("beaucoup")},
         1},
        {"option_inconnue",
         {QStringLiteral("init"), fichier(QStringLiteral("y.mdb")), QStringLiteral("--taille"),
          QStringLiteral("3")},
         1},
        {"info_sur_fichier_absent", {QStringLiteral("info"), fichier(QStringLiteral("absent"))}, 1},
        {"commande_inconnue", {QStringLiteral("facturer")}, 2},
        {"aucune_commande", {}, 2},
    };
    for (const auto& c : cas) {
        const Resultat r = cli(c.arguments);
        EXPECT_EQ(r.code, c.code) << c.nom;
        EXPECT_FALSE(r.erreurs.isEmpty()) << c.nom;
        // An error must leave the standard output empty, so that a script reading it never takes a
        // message for a result.
        EXPECT_TRUE(r.sortie.isEmpty()) << c.nom;
    }
    // Wrong arguments have to be refused before the base is created, and info must not create the
    // file it fails to find, as SQLite does by default when it opens a missing path.
    EXPECT_FALSE(QFileInfo::exists(fichier(QStringLiteral("x.mdb"))));
    EXPECT_FALSE(QFileInfo::exists(fichier(QStringLiteral("y.mdb"))));
    EXPECT_FALSE(QFileInfo::exists(fichier(QStringLiteral("absent"))));
}

// The first start of a fresh installation gets demo data at the default
// place; a configured data source is never replaced.
TEST_F(LogeraCli, PremierDemarrage) {
    const QString donnees = fichier(QStringLiteral("donnees"));
    // This object has to stay in scope for both runs, since the default path expected below lies
    // under its folder.
    const DonneesUtilisateur dossierDonnees(donnees);
    Resultat r =
        cli({QStringLiteral("first-run"), QStringLiteral("--persons"), QStringLiteral("5")});
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    const QString defaut = donnees + QStringLiteral("/Logera/lgr.mdb");
    EXPECT_TRUE(QFileInfo::exists(defaut));
    const QDateTime avant = QFileInfo(defaut).lastModified();
    r = cli({QStringLiteral("first-run")});
    EXPECT_EQ(r.code, 0);
    // The second run must leave the existing base alone. A new QFileInfo is made for each reading
    // because QFileInfo caches what it has read from the disk.
    EXPECT_EQ(QFileInfo(defaut).lastModified(), avant);
}

// Hidden and system entries are included so that a leftover temporary file cannot escape the
// comparison. The expected lists are sorted with the same QStringList sort, which makes plain
// equality enough.
QStringList contenu(const QString& dossier) {
    QStringList noms = QDir(dossier).entryList(QDir::NoDotAndDotDot | QDir::AllEntries |
                                               QDir::Hidden | QDir::System);
    noms.sort();
    return noms;
}

// A base the program refuses at start-up is refused by every job on it: one
// French line on the error output, a failure code, the file untouched, and
// no warning of Qt.
TEST(LogeraCliRefus, BaseRefuseeParChaqueTravail) {
    const struct {
        const char* nom;
        // Runs on a valid base before any job starts. It must return void, because ASSERT_TRUE
        // inside it can only leave a void function, and it then ends the lambda, not the test.
        std::function<void(const BaseTemporaire&)> abimer;
        bool verrouiller; // another connection keeps the write lock meanwhile
        const char* cause;
    } cas[] = {
        {"absente",
         [](const BaseTemporaire& b) {
             QFile::rename(b.chemin(), b.chemin() + QStringLiteral(".ailleurs"));
         },
         false, "introuvable"},
        {"pas_une_base",
         [](const BaseTemporaire& b) {
             // f closes at the end of the lambda, which writes the text out before the fingerprint
             // is taken.
             QFile f(b.chemin());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("Ceci n'est pas une base.");
         },
         false, "n'est pas une base de données"},
        {"ancienne_version",
         [](const BaseTemporaire& b) {
             Sql::executer(b.db(), QStringLiteral("UPDATE Systeme SET [Version de la base] = 9.2"));
         },
         false, "en version 9.2"},
        {"version_illisible",
         [](const BaseTemporaire& b) {
             Sql::executer(b.db(),
                           QStringLiteral("UPDATE Systeme SET [Version de la base] = 'dix'"));
         },
         false, "illisible"},
        {"sans_ligne_systeme",
         [](const BaseTemporaire& b) {
             Sql::executer(b.db(), QStringLiteral("DELETE FROM Systeme"));
         },
         false, "n'a pas de ligne"},
        {"verrouillee", [](const BaseTemporaire&) {}, true, "verrouillé"},
    };
    const QStringList travaux[] = {
        {QStringLiteral("info")},
        {QStringLiteral("recalc")},
        {QStringLiteral("revise-rents")},
        {QStringLiteral("invoice-rent"), QStringLiteral("--person"), QStringLiteral("1"),
         QStringLiteral("--period"), QStringLiteral("1")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // A new base for each case keeps one kind of damage from reaching the next.
        BaseTemporaire base(2);
        c.abimer(base);
        // Read before the lock is taken: closing the file in this process
        // would release it.
        const QByteArray avant = empreinte(base.chemin());
        // Declared outside the if because the same query opens the transaction here and rolls it
        // back once all the jobs have ended.
        QSqlQuery verrou(base.db());
        if (c.verrouiller) {
            ASSERT_TRUE(verrou.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        }
        // The jobs run side by side: a locked file makes each wait its time.
        std::vector<std::unique_ptr<QProcess>> processus;
        for (const QStringList& travail : travaux) {
            // QProcess can be neither copied nor moved, so the vector holds pointers.
            auto p = std::make_unique<QProcess>();
            QStringList arguments = travail;
            // The path goes right after the command and before its options: invoice-rent, path,
            // --person, 1, and so on.
            arguments.insert(1, base.chemin());
            preparer(*p, arguments, base.dossier() + QStringLiteral("/cli.conf"));
            p->start();
            processus.push_back(std::move(p));
        }
        // Processes were added in the order of travaux, so the index i names the right job in a
        // failure message.
        for (std::size_t i = 0; i < processus.size(); ++i) {
            SCOPED_TRACE(travaux[i].first().toStdString());
            const Resultat r = resultat(*processus[i]);
            EXPECT_EQ(r.code, 1);
            EXPECT_TRUE(r.sortie.isEmpty()) << r.sortie.toStdString();
            EXPECT_EQ(r.erreurs.count(u'\n'), 1) << r.erreurs.toStdString();
            EXPECT_TRUE(r.erreurs.startsWith(QStringLiteral("Erreur n°")))
                << r.erreurs.toStdString();
            EXPECT_TRUE(r.erreurs.contains(QString::fromUtf8(c.cause))) << r.erreurs.toStdString();
            // Looks for a Q at the start of the output or of any line, where Qt's warnings usually
            // put a class name such as QSqlQuery.
            EXPECT_FALSE(r.erreurs.contains(QRegularExpression(QStringLiteral("(^|\n)Q"))))
                << r.erreurs.toStdString();
        }
        if (c.verrouiller)
            verrou.exec(QStringLiteral("ROLLBACK"));
        // Compared after the rollback and the end of all four jobs, so a late write by any of them
        // would be noticed.
        EXPECT_EQ(empreinte(base.chemin()), avant);
    }
}

// Names the engine could read as a URI or a special name are ordinary file
// names in the current folder, for creation and for opening.
TEST_F(LogeraCli, UnCheminEstUnFichier) {
    // In an SQLite URI, "file:" starts the address, "?" its parameters, "#" a fragment and "%25"
    // stands for a percent sign; ":memory:" is a base without a file. Read that way, the first
    // name would open victim.db, whose fingerprint is therefore taken beforehand. The last name
    // needs folders that do not exist yet.
    const char* const noms[] = {
        "file:victim.db", ":memory:",       "a?mode=ro.db", "a#b.db",
        "cent%25.db",     "avec espace.db", "élève été.db", "sous/dossier/lgr.mdb"};
    for (const QString& verbe : {QStringLiteral("init"), QStringLiteral("demo")}) {
        const QString courant = fichier(verbe);
        QDir().mkpath(courant);
        const QString victime = QDir(courant).filePath(QStringLiteral("victim.db"));
        ASSERT_EQ(cli({QStringLiteral("init"), victime}).code, 0);
        const QByteArray avant = empreinte(victime);
        for (const char* n : noms) {
            const QString nom = QString::fromUtf8(n);
            SCOPED_TRACE((verbe + u' ' + nom).toStdString());
            QStringList arguments{verbe, nom};
            if (verbe == QLatin1String("demo"))
                arguments << QStringLiteral("--persons") << QStringLiteral("2");
            Resultat r = cli(arguments, courant);
            EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
            EXPECT_TRUE(r.sortie.contains(nom)) << r.sortie.toStdString();
            // The path is built by hand from the literal name, so a name that was decoded or cut
            // short is not found here.
            EXPECT_TRUE(QFileInfo(courant + u'/' + nom).isFile());

            r = cli({QStringLiteral("info"), nom}, courant);
            EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
            EXPECT_TRUE(r.sortie.contains(QStringLiteral("Version de la base : 10.2\n")));

            // Creating the same name again must fail, which also shows that the existence check
            // reads the name as literally as the creation did.
            r = cli({verbe, nom}, courant);
            EXPECT_EQ(r.code, 1);
            EXPECT_TRUE(r.erreurs.contains(QStringLiteral("existe déjà")))
                << r.erreurs.toStdString();
        }
        EXPECT_EQ(empreinte(victime), avant);
        QStringList attendu{QStringLiteral("victim.db")};
        // Only the first part of each name appears in the folder: "sous/dossier/lgr.mdb" is listed
        // as "sous". The exact comparison also catches any extra file, such as a journal.
        for (const char* n : noms)
            attendu << QString::fromUtf8(n).section(u'/', 0, 0);
        attendu.sort();
        EXPECT_EQ(contenu(courant), attendu);
    }
}

// A killed creation leaves no file under the name asked for; the next one
// clears what it left.
TEST_F(LogeraCli, UneCreationInterrompueNeLaissePasDeFichier) {
    const QString dossierBase = fichier(QStringLiteral("tuee"));
    const QString chemin = dossierBase + QStringLiteral("/lgr.mdb");
    QProcess p;
    // The creation must still be running when it is killed; with 20000 persons it lasts far longer
    // than with the 2 used afterwards.
    preparer(p,
             {QStringLiteral("demo"), chemin, QStringLiteral("--persons"), QStringLiteral("20000")},
             fichier(QStringLiteral("logera.conf")));
    p.start();
    ASSERT_TRUE(p.waitForStarted());
    // The temporary name depends on the target path and the process number, which Qt gives only
    // while the process runs, hence the wait for its start.
    const QString provisoire = CreationBase::nomProvisoire(chemin, p.processId());
    QElapsedTimer attente;
    attente.start();
    // Looks every 2 ms, for at most a minute, so that the kill comes after the temporary file
    // appears and before the creation is complete.
    while (!QFileInfo::exists(provisoire) && attente.elapsed() < 60000)
        QThread::msleep(2);
    ASSERT_TRUE(QFileInfo::exists(provisoire));
    p.kill();
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_FALSE(QFileInfo::exists(chemin));

    const Resultat r =
        cli({QStringLiteral("demo"), chemin, QStringLiteral("--persons"), QStringLiteral("2")});
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    // The folder must hold the new base alone, so the second run has also removed the file of the
    // killed process, though its own number differs.
    EXPECT_EQ(contenu(dossierBase), QStringList{QStringLiteral("lgr.mdb")});
}

// first-run clears only the leftovers of its own killed creations: the
// temporary files of processes that are gone.
TEST_F(LogeraCli, PremierDemarrageEffaceSesCreationsInterrompues) {
    const QString donnees = fichier(QStringLiteral("donnees"));
    const QString logera = donnees + QStringLiteral("/Logera");
    const QString defaut = logera + QStringLiteral("/lgr.mdb");
    QDir().mkpath(logera);
    QProcess fini;
    preparer(fini, {QStringLiteral("--help")}, fichier(QStringLiteral("logera.conf")));
    fini.start();
    ASSERT_TRUE(fini.waitForStarted());
    // The number is read while the process runs and used once it has ended, which gives the number
    // of a process that really existed and is gone.
    const qint64 disparu = fini.processId();
    ASSERT_TRUE(fini.waitForFinished());
    const QString mort = QFileInfo(CreationBase::nomProvisoire(defaut, disparu)).fileName();
    // The test's own process number stands for a creation still in progress, since this process is
    // alive during the run.
    const QString vivant =
        QFileInfo(CreationBase::nomProvisoire(defaut, QCoreApplication::applicationPid()))
            .fileName();
    const QStringList effaces{mort, mort + QStringLiteral("-journal")};
    // These must survive: the file of a living process, and two names close to a leftover, one
    // without its first character and one with a suffix added. A match on only part of the name
    // would delete them.
    const QStringList gardes{vivant, mort.mid(1), mort + QStringLiteral(".bak")};
    for (const QString& nom : effaces + gardes) {
        QFile f(QDir(logera).filePath(nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("reste");
    }

    // The lambda limits dossierDonnees to this single run while still returning the result as a
    // constant.
    const Resultat r = [&] {
        const DonneesUtilisateur dossierDonnees(donnees);
        return cli({QStringLiteral("first-run"), QStringLiteral("--persons"), QStringLiteral("2")});
    }();
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    // What must remain is the three kept files plus the new base; the dead process's file and its
    // journal have to be gone.
    QStringList attendu = gardes;
    attendu << QStringLiteral("lgr.mdb");
    attendu.sort();
    EXPECT_EQ(contenu(logera), attendu);
}

} // namespace
