#include "db/sauvegarde.h"
#include "db/sql.h"
#include "fixture.h"
#include "messagesenregistres.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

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
        const QSqlDatabase c = Connexion::ouvrirFichier(copie, QStringLiteral("copie"));
        for (const char* table : {"Personnel", "Factures loyer", "Etablissement"})
            EXPECT_EQ(lignes(c, table), lignes(base.db(), table)) << table;
    }
    Connexion::fermer(QStringLiteral("copie"));
    // The working connection is usable again.
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Commentaire = 'après'"));

    const QByteArray avant = empreinte(copie);
    EXPECT_FALSE(Declarations::Sauve_db(base.db(), QStringLiteral("15")));
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("existe déjà")));
    EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("Procédure : Sauve_db")));
    EXPECT_EQ(empreinte(copie), avant);
}

// The command line checks a file's integrity and compacts it in place.
TEST(LogeraCliBase, ControleEtCompactage) {
    BaseTemporaire base(10, 2024);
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
    EXPECT_EQ(sortie, QStringLiteral("Base saine.\n"));
    EXPECT_EQ(lancer({QStringLiteral("compact"), base.chemin()}, &sortie), 0)
        << sortie.toStdString();
    EXPECT_EQ(lignes(base.db(), "Personnel"), personnes);

    // A copy whose pages were overwritten is reported, with a non-zero exit.
    const QString abimee = base.dossier() + QStringLiteral("/abimee.mdb");
    ASSERT_TRUE(QFile::copy(base.chemin(), abimee));
    {
        QFile f(abimee);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(8192);
        f.write(QByteArray(20000, '\0'));
    }
    EXPECT_NE(lancer({QStringLiteral("check"), abimee}, &sortie), 0);
    EXPECT_FALSE(sortie.contains(QStringLiteral("Base saine.")));
}

} // namespace
