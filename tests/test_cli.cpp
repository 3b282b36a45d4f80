#include "db/connexion.h"
#include "db/sql.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Resultat {
    int code;
    QString sortie;
    QString erreurs;
};

Resultat lancer(const QStringList& arguments, const QString& config) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LOGERA_CONFIG"), config);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(LOGERA_CLI), arguments);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

class LogeraCli : public ::testing::Test {
protected:
    Resultat cli(const QStringList& arguments) {
        return lancer(arguments, dossier.filePath(QStringLiteral("logera.conf")));
    }
    QString fichier(const QString& nom) const { return dossier.filePath(nom); }
    QTemporaryDir dossier;
};

TEST_F(LogeraCli, InitDonneUneBaseALaVersionCourante) {
    const Resultat r = cli({QStringLiteral("init"), fichier(QStringLiteral("lgr.mdb"))});
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    {
        const QSqlDatabase db =
            Connexion::ouvrirFichier(fichier(QStringLiteral("lgr.mdb")), QStringLiteral("cli"));
        EXPECT_DOUBLE_EQ(
            Sql::valeur(db, QStringLiteral("Select [Version de la base] from Systeme")).toDouble(),
            10.2);
        EXPECT_EQ(Sql::valeur(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type "
                                                 "= 'view'"))
                      .toInt(),
                  14);
    }
    Connexion::fermer(QStringLiteral("cli"));
}

TEST_F(LogeraCli, DemoPuisInfo) {
    const QString chemin = fichier(QStringLiteral("demo/lgr.mdb"));
    Resultat r = cli({QStringLiteral("demo"), chemin, QStringLiteral("--persons"),
                      QStringLiteral("25"), QStringLiteral("--annee"), QStringLiteral("2023")});
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    r = cli({QStringLiteral("info"), chemin});
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    EXPECT_TRUE(r.sortie.contains(QStringLiteral("Version de la base : 10.2\n")));
    EXPECT_TRUE(r.sortie.contains(QStringLiteral("Année en cours : 2023\n")));
    EXPECT_TRUE(r.sortie.contains(QStringLiteral("Personnel : 25\n")));
    EXPECT_TRUE(r.sortie.contains(QStringLiteral("Consommations : 25\n")));
}

TEST_F(LogeraCli, ErreursSurLaSortieDErreurAvecUnCodeNonNul) {
    const QString existant = fichier(QStringLiteral("lgr.mdb"));
    ASSERT_EQ(cli({QStringLiteral("init"), existant}).code, 0);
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
        EXPECT_TRUE(r.sortie.isEmpty()) << c.nom;
    }
    EXPECT_FALSE(QFileInfo::exists(fichier(QStringLiteral("x.mdb"))));
    EXPECT_FALSE(QFileInfo::exists(fichier(QStringLiteral("y.mdb"))));
    EXPECT_FALSE(QFileInfo::exists(fichier(QStringLiteral("absent"))));
}

// The first start of a fresh installation gets demo data at the default
// place; a configured data source is never replaced.
TEST_F(LogeraCli, PremierDemarrage) {
    const QString donnees = fichier(QStringLiteral("donnees"));
    qputenv("XDG_DATA_HOME", donnees.toUtf8());
    Resultat r =
        cli({QStringLiteral("first-run"), QStringLiteral("--persons"), QStringLiteral("5")});
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    const QString defaut = donnees + QStringLiteral("/Logera/lgr.mdb");
    EXPECT_TRUE(QFileInfo::exists(defaut));
    const QDateTime avant = QFileInfo(defaut).lastModified();
    r = cli({QStringLiteral("first-run")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(QFileInfo(defaut).lastModified(), avant);
    qunsetenv("XDG_DATA_HOME");
}

} // namespace
