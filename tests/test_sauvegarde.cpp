#include "db/dbvalues.h"
#include "db/sauvegarde.h"
#include "db/sql.h"
#include "fixture.h"
#include "messagesenregistres.h"

#include <QDir>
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

// A backup into a folder replaces the folder's earlier one only once the new
// copy is sound, then records the folder and the date.
TEST(Sauvegarde, SauvegardeVerifieeRemplaceLaPrecedente) {
    BaseTemporaire base(12, 2024);
    const QString dossier = base.dossier() + QStringLiteral("/sauvegardes");
    ASSERT_TRUE(QDir().mkpath(dossier));
    const QString copie = dossier + QStringLiteral("/lgr.mdb");
    const QDateTime maintenant(QDate(2024, 5, 2), QTime(10, 30));
    Sauvegarde::sauvegarderDans(base.db(), dossier, maintenant);
    Sql::executer(base.db(), QStringLiteral("DELETE FROM Personnel WHERE [Code personnel] = 1"));
    Sauvegarde::sauvegarderDans(base.db(), dossier, maintenant);
    {
        const QSqlDatabase c = Connexion::ouvrirFichier(copie, QStringLiteral("copie"));
        EXPECT_EQ(lignes(c, "Personnel"), lignes(base.db(), "Personnel"));
    }
    Connexion::fermer(QStringLiteral("copie"));
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files), QStringList{QStringLiteral("lgr.mdb")});
    EXPECT_EQ(Sql::valeur(base.db(), QStringLiteral("SELECT [Chemin sauvegarde] FROM Systeme"))
                  .toString(),
              dossier);
    EXPECT_EQ(ValeursBase::dateHeure(Sql::valeur(
                  base.db(), QStringLiteral("SELECT date_derniere_sauvegarde FROM Systeme"))),
              maintenant);

    // A folder that cannot be reached: nothing changes.
    const QByteArray avant = empreinte(copie);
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
    Sql::executer(base.db(), QStringLiteral("DELETE FROM Personnel"));
    const QString travail = base.chemin();
    const QString nom = base.nomConnexion();
    Connexion::fermer(nom);
    const QByteArray sauvegarde = [&] {
        QFile f(copie);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const auto ecrire = [&](const QByteArray& contenu) {
        QFile f(copie);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenu);
    };
    QByteArray abimee = sauvegarde;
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
    const QByteArray empreinteTravail = empreinte(travail);
    for (const auto& r : refus) {
        ecrire(r.contenu);
        EXPECT_THROW(Sauvegarde::restaurer(travail, dossier, maintenant), LogeraError) << r.nom;
        EXPECT_EQ(empreinte(travail), empreinteTravail) << r.nom;
        EXPECT_FALSE(QFile::exists(Sauvegarde::cheminAvantRestauration(travail, maintenant)));
    }
    // A backup of a newer version of the program.
    ecrire(sauvegarde);
    {
        const QSqlDatabase c = Connexion::ouvrirFichier(copie, QStringLiteral("copie"));
        Sql::executer(c, QStringLiteral("UPDATE Systeme SET [Version de la base] = 99"));
    }
    Connexion::fermer(QStringLiteral("copie"));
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
    EXPECT_TRUE(avant.endsWith(QStringLiteral("lgr avant restauration du 02-05-2024 10-30.mdb")));
    EXPECT_EQ(empreinte(avant), empreinteTravail);
    const QSqlDatabase restauree = Connexion::ouvrirFichier(travail, nom);
    EXPECT_EQ(lignes(restauree, "Personnel"), 12);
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
