// Backups, restores, archives and upkeep of a base on a server: what they
// write and read are working files, equal table by table to the base.
#include "common/logeraerror.h"
#include "db/anneestravail.h"
#include "db/bascule.h"
#include "db/copiebase.h"
#include "db/creationbase.h"
#include "db/majbase.h"
#include "db/sauvegarde.h"
#include "db/sql.h"
#include "demo/demodata.h"
#include "fixture.h"
#include "serveuressai.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Etats = QList<CopieBase::EtatTable>;

Etats etatsDuFichier(const QString& fichier) {
    Etats etats;
    Connexion::surFichier(fichier, QStringLiteral("etats-fichier"),
                          [&](const QSqlDatabase& db) { etats = CopieBase::etats(db); });
    return etats;
}

// A demo year with its invoices on a server base of its own; the files of
// the server base (archives, copies kept before a restore) go to a folder
// of the test's.
class SauvegardeServeur : public ::testing::Test {
protected:
    void SetUp() override {
        EXIGER_SERVEUR_ESSAI();
        donnees = std::make_unique<DonneesUtilisateur>(dossier.filePath(QStringLiteral("donnees")));
        vide = std::make_unique<BaseServeurVide>();
        CreationBase::creerSurServeur(vide->source(), {2024, {}, {}});
        db = MajBase::ouvrirBase(vide->source(), Nom);
        DonneesDemo::creer(db, {8, 2024, DonneesDemo::Options().graine}, QDate(2025, 1, 1));
    }
    void TearDown() override {
        db = QSqlDatabase();
        Connexion::fermer(Nom);
        vide.reset();
        donnees.reset();
    }

    QString dossierFichiers() const { return dossier.filePath(QStringLiteral("donnees/Logera")); }
    int lignes(const QString& table) const {
        return Sql::valeur(db, QStringLiteral("SELECT count(*) FROM [%1]").arg(table)).toInt();
    }

    static inline const QString Nom = QStringLiteral("sauvegarde-serveur");
    QTemporaryDir dossier;
    std::unique_ptr<DonneesUtilisateur> donnees;
    std::unique_ptr<BaseServeurVide> vide;
    QSqlDatabase db;
};

TEST_F(SauvegardeServeur, SauvegardePuisRestaurationRendentLaBaseALIdentique) {
    const QString sauvegardes = dossier.filePath(QStringLiteral("cle"));
    QDir().mkpath(sauvegardes);
    const QDateTime maintenant(QDate(2024, 6, 3), QTime(10, 15));
    Sauvegarde::sauvegarderDans(db, sauvegardes, maintenant);
    const QString sauvegarde = QDir(sauvegardes).filePath(QStringLiteral("lgr.mdb"));
    const Etats sauves = etatsDuFichier(sauvegarde);
    EXPECT_GT(lignes(QStringLiteral("Factures loyer")), 0);
    EXPECT_EQ(Sauvegarde::informations(db).derniereSauvegarde, maintenant);

    // The base changes after its backup; the restore gives it back the
    // backup's rows and keeps what it had as a working file.
    Sql::executer(db, QStringLiteral("DELETE FROM [Factures loyer]"));
    Sql::executer(db, QStringLiteral("UPDATE Personnel SET Nom = 'CHANGÉ'"));
    const Etats changes = CopieBase::etats(db);
    const QString avant = Sauvegarde::restaurerConnexion(Nom, sauvegardes, maintenant.addDays(1));
    EXPECT_EQ(QFileInfo(avant).absolutePath(), QFileInfo(dossierFichiers()).absoluteFilePath());
    EXPECT_EQ(etatsDuFichier(avant), changes);
    Etats restaures = CopieBase::etats(db);
    // Systeme keeps the date of the backup, which the base had when copied.
    EXPECT_EQ(restaures, sauves);
    EXPECT_EQ(Sql::valeur(db, QStringLiteral("SELECT count(*) FROM Personnel WHERE Nom = "
                                             "'CHANGÉ'"))
                  .toInt(),
              0);
    // A new row takes a number after those restored.
    const int dernier = Sql::valeur(db, QStringLiteral("SELECT max([Numero Auto]) FROM "
                                                       "[Factures loyer]"))
                            .toInt();
    Sql::executer(db, QStringLiteral("INSERT INTO [Factures loyer] ([Numero facture], [Numero "
                                     "personnel], Mois, Loyer) VALUES ('N', 1, 1, 400)"));
    EXPECT_GT(Sql::derniereCle(db), dernier);
}

// A backup of another version, or one that is not a base, is refused
// before anything changes: the base keeps its rows and no copy is kept.
TEST_F(SauvegardeServeur, RestaurationRefuseeLaisseLaBase) {
    const Etats avant = CopieBase::etats(db);
    struct Cas {
        const char* nom;
        std::function<void(const QString& fichier)> ecrire;
    } cas[] = {
        {"VersionAnterieure",
         [](const QString& f) {
             CreationBase::creerFichier(f, {2024, {}, {}, 9.0});
         }},
        {"PasUneBase",
         [](const QString& f) {
             QFile fichier(f);
             ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
             fichier.write("pas une base");
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QTemporaryDir sauvegardes;
        c.ecrire(QDir(sauvegardes.path()).filePath(QStringLiteral("lgr.mdb")));
        EXPECT_THROW(Sauvegarde::restaurerServeur(db, sauvegardes.path(),
                                                  QDateTime(QDate(2024, 6, 3), QTime(10, 15))),
                     LogeraError);
        EXPECT_EQ(CopieBase::etats(db), avant);
        EXPECT_TRUE(QDir(dossierFichiers()).entryList(QDir::Files | QDir::Hidden).isEmpty())
            << QDir(dossierFichiers())
                   .entryList(QDir::Files | QDir::Hidden)
                   .join(u' ')
                   .toStdString();
    }
}

// The rollover of a server base writes the closed year as the working file
// lgr.<year> in the base's folder, then turns the base into the next year.
TEST_F(SauvegardeServeur, BasculeEcritLArchiveDeLAnneeEnFichierDeTravail) {
    const Etats annee = CopieBase::etats(db);
    const Bascule::Bilan bilan = Bascule::basculer(db);
    EXPECT_EQ(bilan.annee, 2024);
    EXPECT_EQ(bilan.archive, QDir(dossierFichiers()).filePath(QStringLiteral("lgr.2024")));
    EXPECT_EQ(etatsDuFichier(bilan.archive), annee);
    EXPECT_EQ(Sql::valeur(db, QStringLiteral("SELECT Annee_en_cours FROM Constantes")).toInt(),
              2025);
    EXPECT_EQ(lignes(QStringLiteral("Factures loyer")), 0);
    EXPECT_EQ(AnneesTravail::fichiers(db), QStringList{bilan.archive});

    // The archive is never replaced: the next rollover of the same year is
    // refused and changes nothing.
    Sql::executer(db, QStringLiteral("UPDATE Constantes SET Annee_en_cours = 2024"));
    const Etats avant = CopieBase::etats(db);
    EXPECT_THROW(Bascule::basculer(db), Bascule::ArchiveImpossible);
    EXPECT_EQ(CopieBase::etats(db), avant);
}

// A rollover that fails once its archive is written leaves the base as it
// was and removes the archive, so that it can simply be run again.
TEST_F(SauvegardeServeur, BasculeEnEchecNeLaisseNiChangementNiArchive) {
    const Etats avant = CopieBase::etats(db);
    EXPECT_THROW(Bascule::basculer(db,
                                   [](const QString& etape) {
                                       if (etape.startsWith(QStringLiteral("Effacement")))
                                           throw LogeraError(NumeroErreur::Generique,
                                                             QStringLiteral("arrêt"));
                                   }),
                 LogeraError);
    EXPECT_EQ(CopieBase::etats(db), avant);
    EXPECT_TRUE(QDir(dossierFichiers()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(SauvegardeServeur, ControleReparationEtCompactageParLeServeur) {
    EXPECT_TRUE(Sauvegarde::verifierIntegrite(db).isEmpty());
    // With the server's index checks in the base, every index is checked.
    Sql::executerTel(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS amcheck"));
    EXPECT_TRUE(Sauvegarde::verifierIntegrite(db).isEmpty());
    Sql::executer(db, QStringLiteral("UPDATE Personnel SET Rattachement = '' WHERE [Code "
                                     "personnel] IN (SELECT [Code personnel] FROM Personnel "
                                     "ORDER BY [Code personnel] LIMIT 3)"));
    const QString sansRattachement = QStringLiteral(
        "SELECT count(*) FROM Personnel WHERE Rattachement Is Null Or Rattachement = ''");
    const int vides = Sql::valeur(db, sansRattachement).toInt();
    EXPECT_GE(vides, 3);
    EXPECT_EQ(Sauvegarde::reparer(db), vides);
    EXPECT_EQ(Sql::valeur(db, sansRattachement).toInt(), 0);
    EXPECT_NO_THROW(Sauvegarde::compacter(db));
    const Sauvegarde::Informations infos = Sauvegarde::informations(db);
    EXPECT_TRUE(infos.chemin.contains(QStringLiteral("du serveur"))) << infos.chemin.toStdString();
    EXPECT_GT(infos.taille, 0);
    EXPECT_EQ(infos.version, Schema::VersionCourante);
}

// Every verb that takes a working file takes the base's URI: the backup,
// the check, the compaction and the restore run on the server.
TEST_F(SauvegardeServeur, ParLaLigneDeCommande) {
    const QString sauvegardes = dossier.filePath(QStringLiteral("cle"));
    QDir().mkpath(sauvegardes);
    auto lancer = [&](const QStringList& arguments) {
        QProcess p;
        p.setProgram(QStringLiteral(LOGERA_CLI));
        p.setArguments(arguments);
        p.start();
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    EXPECT_TRUE(lancer({QStringLiteral("check"), vide->uri()}).contains(QStringLiteral("saine")));
    EXPECT_TRUE(
        lancer({QStringLiteral("compact"), vide->uri()}).contains(QStringLiteral("compactée")));
    lancer({QStringLiteral("backup"), vide->uri(), sauvegardes});
    const Etats sauves = etatsDuFichier(QDir(sauvegardes).filePath(QStringLiteral("lgr.mdb")));
    Sql::executer(db, QStringLiteral("DELETE FROM [Factures loyer]"));
    EXPECT_TRUE(
        lancer({QStringLiteral("restore"), vide->uri(), sauvegardes, QStringLiteral("--oui")})
            .contains(QStringLiteral("L'ancienne base est gardée")));
    EXPECT_EQ(CopieBase::etats(db), sauves);
}

} // namespace
