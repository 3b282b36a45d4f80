// A working file that another program holds, or that cannot be written:
// the user is told so in plain words, without the program's SQL.
#include "common/logeraerror.h"
#include "db/sql.h"
#include "fixture.h"

#include <QProcess>
#include <QSqlQuery>
#include <functional>

namespace {

struct CasIndisponible {
    const char* nom;
    // Opens what stands in the way; returns the connection to write with.
    std::function<QSqlDatabase(const BaseTemporaire&, QSqlQuery& verrou)> preparer;
    const char* cause;
};

const CasIndisponible Cas[] = {
    {"verrouille_par_un_autre",
     [](const BaseTemporaire& base, QSqlQuery& verrou) {
         QSqlDatabase autre = Connexion::ouvrirFichier(base.chemin(), QStringLiteral("autre"));
         verrou = QSqlQuery(autre);
         EXPECT_TRUE(verrou.exec(QStringLiteral("BEGIN EXCLUSIVE")));
         return base.db();
     },
     "verrouillé par un autre programme"},
    {"lecture_seule",
     [](const BaseTemporaire& base, QSqlQuery&) {
         QSqlDatabase lecture =
             QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("autre"));
         lecture.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
         lecture.setDatabaseName(base.chemin());
         EXPECT_TRUE(lecture.open());
         return lecture;
     },
     "en lecture seule"},
};

TEST(FichierIndisponible, LaCauseSansLInstruction) {
    // The lock is held throughout: no need to wait long for it.
    Connexion::definirAttenteVerrou(200);
    for (const CasIndisponible& c : Cas) {
        SCOPED_TRACE(c.nom);
        {
            BaseTemporaire base(3);
            QSqlQuery verrou;
            const QSqlDatabase db = c.preparer(base, verrou);
            try {
                Sql::executer(db, QStringLiteral("UPDATE Personnel SET Loyer = 1"));
                ADD_FAILURE() << "écriture acceptée";
            } catch (const LogeraError& e) {
                EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.cause)))
                    << e.description().toStdString();
                EXPECT_FALSE(e.description().contains(QStringLiteral("UPDATE")));
                EXPECT_FALSE(e.description().contains(QStringLiteral("Instruction")));
            }
            // Closing the other connection ends its lock.
            verrou = QSqlQuery();
        }
        Connexion::fermer(QStringLiteral("autre"));
    }
    Connexion::definirAttenteVerrou(Connexion::AttenteVerrouMs);
}

// A job refused on a locked file says so in one line, and Qt's own warnings
// never reach the terminal.
TEST(FichierIndisponible, TravailEnLigneDeCommandeSurUnFichierVerrouille) {
    BaseTemporaire base(3);
    QSqlQuery verrou(base.db());
    ASSERT_TRUE(verrou.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    for (const char* verbe : {"recalc", "revise-rents", "info"}) {
        SCOPED_TRACE(verbe);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LOGERA_CONFIG"), base.dossier() + QStringLiteral("/cli.conf"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(LOGERA_CLI), {QString::fromLatin1(verbe), base.chemin()});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_NE(p.exitCode(), 0);
        const QString erreurs = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(erreurs.count(QLatin1Char('\n')), 1) << erreurs.toStdString();
        EXPECT_TRUE(erreurs.contains(QStringLiteral("verrouillé"))) << erreurs.toStdString();
        EXPECT_FALSE(erreurs.contains(QStringLiteral("QSql"))) << erreurs.toStdString();
    }
    verrou.exec(QStringLiteral("ROLLBACK"));
}

// A generation run while another program is writing waits for it, then
// fails without writing anything; what the other program wrote stays, and
// the run, once the file is free, adds its invoices beside it.
TEST(FichierIndisponible, GenerationPendantUneAutreEcritureNePerdRien) {
    BaseTemporaire base(12, 2024);
    Sql::executer(base.db(), QStringLiteral("DELETE FROM [Factures loyer]"));
    const auto lancer = [&] {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LOGERA_CONFIG"), base.dossier() + QStringLiteral("/cli.conf"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(LOGERA_CLI), {QStringLiteral("generate-rent"), base.chemin(),
                                             QStringLiteral("--period"), QStringLiteral("3")});
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitCode();
    };
    const auto factures = [&] {
        return Sql::valeur(base.db(), QStringLiteral("SELECT Count(*) FROM [Factures loyer]"))
            .toInt();
    };
    QSqlQuery autre(base.db());
    ASSERT_TRUE(autre.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    ASSERT_TRUE(autre.exec(QStringLiteral("INSERT INTO [Factures loyer] ([Numero facture], "
                                          "[Numero personnel], Mois) VALUES ('AUTRE', 1, 4)")));
    EXPECT_NE(lancer(), 0);
    ASSERT_TRUE(autre.exec(QStringLiteral("COMMIT")));
    EXPECT_EQ(factures(), 1);

    ASSERT_EQ(lancer(), 0);
    EXPECT_GT(factures(), 1);
    EXPECT_EQ(Sql::valeur(base.db(), QStringLiteral("SELECT Count(*) FROM [Factures loyer] WHERE "
                                                    "[Numero facture] = 'AUTRE'"))
                  .toInt(),
              1);
}

} // namespace
