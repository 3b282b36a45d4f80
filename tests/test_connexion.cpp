#include "common/logeraerror.h"
#include "db/connexion.h"
#include "db/majbase.h"
#include "db/sql.h"
#include "fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>

namespace {

void ecrire(const QString& chemin, const QByteArray& contenu) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenu);
}

// Each case prepares a working file that cannot be used.
struct CasInaccessible {
    const char* nom;
    std::function<void(const QString&)> preparer;
};

void PrintTo(const CasInaccessible& c, std::ostream* os) {
    *os << c.nom;
}

const CasInaccessible CasInaccessibles[] = {
    {"fichier_absent", [](const QString&) {}},
    {"fichier_texte", [](const QString& c) { ecrire(c, "Ceci n'est pas une base.\n"); }},
    {"fichier_vide", [](const QString& c) { ecrire(c, QByteArray()); }},
    {"dossier", [](const QString& c) { QDir().mkpath(c); }},
    {"base_sqlite_etrangere",
     [](const QString& c) {
         {
             QSqlDatabase db = Connexion::creerFichier(c, QStringLiteral("etrangere"));
             QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Clients (Nom TEXT)"));
         }
         Connexion::fermer(QStringLiteral("etrangere"));
     }},
};

class SourceInaccessible : public ::testing::TestWithParam<CasInaccessible> {};

TEST_P(SourceInaccessible, RefuseeSansRienCreerNiModifier) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("lgr.mdb"));
    GetParam().preparer(chemin);
    const bool existait = QFileInfo::exists(chemin);
    const QByteArray avant = empreinte(chemin);
    const QStringList contenuAvant =
        QDir(dossier.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

    EXPECT_THROW(Connexion::ouvrir({QStringLiteral("QSQLITE"), chemin}, QStringLiteral("t")),
                 DonneesInaccessibles);

    EXPECT_EQ(QFileInfo::exists(chemin), existait);
    EXPECT_EQ(empreinte(chemin), avant);
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              contenuAvant);
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("t")));
}

INSTANTIATE_TEST_SUITE_P(Cas, SourceInaccessible, ::testing::ValuesIn(CasInaccessibles),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST(Connexion, FichierVerrouilleParUnAutreProgramme) {
    BaseTemporaire base;
    QSqlQuery verrou(base.db());
    ASSERT_TRUE(verrou.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    EXPECT_THROW(Connexion::ouvrirFichier(base.chemin(), QStringLiteral("seconde")),
                 DonneesInaccessibles);
    ASSERT_TRUE(verrou.exec(QStringLiteral("COMMIT")));
    EXPECT_NO_THROW(Connexion::ouvrirFichier(base.chemin(), QStringLiteral("seconde")));
    Connexion::fermer(QStringLiteral("seconde"));
}

TEST(Connexion, PiloteInconnu) {
    BaseTemporaire base;
    EXPECT_THROW(Connexion::ouvrir({QStringLiteral("QODBC"), base.chemin()}, QStringLiteral("t")),
                 DonneesInaccessibles);
}

TEST(Connexion, SourceConfigureeParDefautEtEnregistree) {
    BaseTemporaire base;
    EXPECT_FALSE(Configuration::sourceLogeraConfiguree());
    EXPECT_EQ(Configuration::sourceLogera().fichier, Configuration::fichierParDefaut());
    EXPECT_TRUE(Configuration::fichierParDefaut().endsWith(QLatin1String("/Logera/lgr.mdb")));
    Configuration::enregistrerSourceLogera({QStringLiteral("QSQLITE"), base.chemin()});
    EXPECT_TRUE(Configuration::sourceLogeraConfiguree());
    EXPECT_EQ(Configuration::sourceLogera().fichier, base.chemin());
    const QSqlDatabase db = Connexion::ouvrir(Configuration::sourceLogera(), QStringLiteral("t"));
    EXPECT_TRUE(db.isOpen());
    Connexion::fermer(QStringLiteral("t"));
}

TEST(CreationBase, NEcrasePasUnFichierExistant) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("lgr.mdb"));
    ecrire(chemin, "contenu précieux");
    EXPECT_THROW(CreationBase::creerFichier(chemin, {}), LogeraError);
    EXPECT_EQ(empreinte(chemin),
              QCryptographicHash::hash("contenu précieux", QCryptographicHash::Sha256));
}

struct CasFichier {
    const char* chemin;
    bool travail;
};

TEST(MajBase, SeulLeFichierDeTravailEstMisAJour) {
    const CasFichier cas[] = {
        {"/d/lgr.mdb", true},     {"/d/LGR.MDB", true},      {"/d/lgr", true},
        {"/d/lgr.2019", false},   {"/d/lgr.14", false},      {"/d/autre.mdb", false},
        {"/d/mon lgr.mdb", true}, {"/d/lgr.mdb.bak", false},
    };
    for (const CasFichier& c : cas)
        EXPECT_EQ(MajBase::estFichierDeTravail(QString::fromUtf8(c.chemin)), c.travail) << c.chemin;
}

struct CasVersion {
    const char* nom;
    QVariant version;
    const char* fichier;
    bool refusee;
};

void PrintTo(const CasVersion& c, std::ostream* os) {
    *os << c.nom;
}

class VersionAuDemarrage : public ::testing::TestWithParam<CasVersion> {};

TEST_P(VersionAuDemarrage, AncienneRefuseeEtIntacte) {
    const CasVersion& c = GetParam();
    BaseTemporaire base(-1, 2024, QString::fromUtf8(c.fichier));
    Sql::executer(base.db(), QStringLiteral("UPDATE Systeme SET [Version de la base] = ?"),
                  {c.version});
    const QByteArray avant = empreinte(base.chemin());
    if (c.refusee) {
        try {
            MajBase::Maj_base_donnees(base.db(), base.chemin());
            ADD_FAILURE() << "version acceptée";
        } catch (const LogeraError& e) {
            EXPECT_EQ(e.numero(), NumeroErreur::VersionBase);
            EXPECT_TRUE(e.description().contains(QLatin1String("10.2")));
        }
    } else {
        EXPECT_NO_THROW(MajBase::Maj_base_donnees(base.db(), base.chemin()));
    }
    EXPECT_EQ(empreinte(base.chemin()), avant);
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionAuDemarrage,
                         ::testing::Values(CasVersion{"courante", 10.2, "lgr.mdb", false},
                                           CasVersion{"plus_recente", 11.0, "lgr.mdb", false},
                                           CasVersion{"vide", QVariant(), "lgr.mdb", false},
                                           CasVersion{"ancienne", 9.2, "lgr.mdb", true},
                                           CasVersion{"juste_avant", 10.1, "lgr.mdb", true},
                                           CasVersion{"archive_ancienne", 9.2, "lgr.2019", false}),
                         [](const auto& info) { return std::string(info.param.nom); });

} // namespace
