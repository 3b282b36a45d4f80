/*
 * Checks how a database is opened or refused: Connexion turns a driver and a path into a named Qt
 * connection, and MajBase::ouvrirBase also judges the version held in Systeme. A refusal must
 * throw, keep the file's fingerprint and leave no connection name registered. Two parameterised
 * suites run one test body over a table of cases that first spoil or alter a temporary base; the
 * lock tests hold a real SQLite lock on one connection while another needs the file. Qt keeps
 * connection names for the whole process, so a test that opens one closes it by name before it
 * ends.
 */
#include "common/logeraerror.h"
#include "db/connexion.h"
#include "db/majbase.h"
#include "db/sql.h"
#include "fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <future>
#include <thread>

namespace {

// An empty contenu still creates the file, with size 0. ASSERT_TRUE needs a function returning
// void, and on failure it leaves this helper, not the calling test. f closes on return, so the
// bytes are written before the path is opened again.
void ecrire(const QString& chemin, const QByteArray& contenu) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenu);
}

// Each case prepares a working file that cannot be used.
struct CasInaccessible {
    // Becomes the end of the GoogleTest name: unique in its table, with letters, digits and
    // underscores only.
    const char* nom;
    std::function<void(const QString&)> preparer;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would show the raw
// bytes of the struct.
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
             // db sits in an inner block because Qt wants no handle or query alive when a named
             // connection is removed.
             QSqlDatabase db = Connexion::creerFichier(c, QStringLiteral("etrangere"));
             // A valid SQLite file with a foreign table: the refusal has to come from its content,
             // not from its format.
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
    // False for fichier_absent, and it must stay false: by default SQLite creates a missing file
    // when it opens one.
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

// The wait for a lock shortened for the test, put back afterwards.
class AttenteVerrouCourte {
public:
    // The destructor restores the normal wait even when an ASSERT leaves the test early, so later
    // tests do not inherit the 200 ms.
    AttenteVerrouCourte() { Connexion::definirAttenteVerrou(200); }
    ~AttenteVerrouCourte() { Connexion::definirAttenteVerrou(Connexion::AttenteVerrouMs); }
};

TEST(Connexion, FichierVerrouilleParUnAutreProgramme) {
    const AttenteVerrouCourte attente;
    BaseTemporaire base;
    QSqlQuery verrou(base.db());
    ASSERT_TRUE(verrou.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    EXPECT_THROW(Connexion::ouvrirFichier(base.chemin(), QStringLiteral("seconde")),
                 DonneesInaccessibles);
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("seconde")));
    ASSERT_TRUE(verrou.exec(QStringLiteral("COMMIT")));
    // The same call now succeeds, which shows that the lock alone caused the refusal.
    EXPECT_NO_THROW(Connexion::ouvrirFichier(base.chemin(), QStringLiteral("seconde")));
    Connexion::fermer(QStringLiteral("seconde"));
}

// Another program that writes for a moment is waited for: the statement
// runs once its lock is gone instead of failing at once.
TEST(Connexion, UnVerrouCourtEstAttendu) {
    BaseTemporaire base;
    std::promise<void> verrouPris;
    std::thread autreProgramme([&] {
        const QString nom = QStringLiteral("autre-programme");
        {
            // A Qt connection may be used only in the thread that created it, so this one is
            // opened, used and closed inside the thread.
            QSqlDatabase db = Connexion::ouvrirFichier(base.chemin(), nom);
            QSqlQuery q(db);
            q.exec(QStringLiteral("BEGIN EXCLUSIVE"));
            q.exec(QStringLiteral("UPDATE Constantes SET Prix_eau = 2"));
            // Signalled once the lock is held; otherwise the main thread could write first and
            // never meet it.
            verrouPris.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            q.exec(QStringLiteral("COMMIT"));
        }
        Connexion::fermer(nom);
    });
    verrouPris.get_future().wait();
    QElapsedTimer duree;
    duree.start();
    // The macro catches an exception, so the join below is still reached; destroying a joinable
    // std::thread would end the program.
    EXPECT_NO_THROW(Sql::executer(base.db(), QStringLiteral("UPDATE Constantes SET Prix_gaz = 3")));
    // The lock lasts 500 ms from the signal and the timer starts a little after it: 300 leaves 200
    // ms of slack, yet rules out a write that did not wait.
    EXPECT_GE(duree.elapsed(), 300);
    autreProgramme.join();
    EXPECT_EQ(Sql::valeur(base.db(), QStringLiteral("SELECT Prix_eau + Prix_gaz FROM Constantes"))
                  .toInt(),
              5);
}

TEST(Connexion, PiloteInconnu) {
    BaseTemporaire base;
    EXPECT_THROW(Connexion::ouvrir({QStringLiteral("QODBC"), base.chemin()}, QStringLiteral("t")),
                 DonneesInaccessibles);
}

TEST(Connexion, SourceConfigureeParDefautEtEnregistree) {
    BaseTemporaire base;
    // The default path is returned while no source is stored, so these checks must come before
    // enregistrerSourceLogera.
    EXPECT_FALSE(Configuration::sourceLogeraConfiguree());
    EXPECT_EQ(Configuration::sourceLogera().fichier, Configuration::fichierParDefaut());
    EXPECT_TRUE(Configuration::fichierParDefaut().endsWith(QLatin1String("/Logera/lgr.mdb")));
    Configuration::enregistrerSourceLogera({QStringLiteral("QSQLITE"), base.chemin()});
    EXPECT_TRUE(Configuration::sourceLogeraConfiguree());
    EXPECT_EQ(Configuration::sourceLogera().fichier, base.chemin());
    EXPECT_TRUE(Connexion::ouvrir(Configuration::sourceLogera(), QStringLiteral("t")).isOpen());
    Connexion::fermer(QStringLiteral("t"));
}

struct CasFichier {
    const char* chemin;
    bool travail;
};

TEST(MajBase, SeulLeFichierDeTravailEstMisAJour) {
    // Case does not matter, and a name ending in lgr passes with .mdb or with no extension; a
    // year, a number or a further .bak after it makes the file an archive or a copy, which is not
    // updated.
    const CasFichier cas[] = {
        {"/d/lgr.mdb", true},     {"/d/LGR.MDB", true},      {"/d/lgr", true},
        {"/d/lgr.2019", false},   {"/d/lgr.14", false},      {"/d/autre.mdb", false},
        {"/d/mon lgr.mdb", true}, {"/d/lgr.mdb.bak", false},
    };
    for (const CasFichier& c : cas)
        EXPECT_EQ(MajBase::estFichierDeTravail(QString::fromUtf8(c.chemin)), c.travail) << c.chemin;
}

// Each case changes a new base, then opens it as the program does.
struct CasOuverture {
    const char* nom;
    const char* instruction;
    // Bound to the ? of instruction, and ignored when the statement has none.
    QVariant valeur;
    const char* fichier;
    enum { Acceptee, VersionRefusee, Inaccessible } attendu;
};

void PrintTo(const CasOuverture& c, std::ostream* os) {
    *os << c.nom;
}

class OuvertureDeLaBase : public ::testing::TestWithParam<CasOuverture> {};

// The three possible outcomes each compare themselves with attendu, so a wrong one fails in
// whichever branch it lands. Both kinds of refusal must name the file in their description.
TEST_P(OuvertureDeLaBase, RefuseeIntacteEtConnexionFermee) {
    const CasOuverture& c = GetParam();
    BaseTemporaire base(-1, 2024, QString::fromUtf8(c.fichier));
    const QString instruction = QString::fromUtf8(c.instruction);
    Sql::executer(base.db(), instruction,
                  instruction.contains(u'?') ? QVariantList{c.valeur} : QVariantList{});
    // Taken after the case has altered the base, so the final comparison covers the opening alone.
    const QByteArray avant = empreinte(base.chemin());
    const QString nom = QStringLiteral("ouverture");
    const SourceDonnees source{QStringLiteral("QSQLITE"), base.chemin()};
    try {
        MajBase::ouvrirBase(source, nom);
        EXPECT_EQ(c.attendu, CasOuverture::Acceptee);
    } catch (const DonneesInaccessibles& e) {
        EXPECT_EQ(c.attendu, CasOuverture::Inaccessible) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(base.chemin()));
    } catch (const LogeraError& e) {
        EXPECT_EQ(c.attendu, CasOuverture::VersionRefusee) << e.description().toStdString();
        EXPECT_EQ(e.numero(), NumeroErreur::VersionBase);
        EXPECT_TRUE(e.description().contains(base.chemin()));
        EXPECT_TRUE(e.description().contains(QStringLiteral("la base n'a pas été modifiée")));
    }
    EXPECT_EQ(QSqlDatabase::contains(nom), c.attendu == CasOuverture::Acceptee);
    // Closed before the second fingerprint, so that anything written on closing would show too.
    Connexion::fermer(nom);
    EXPECT_EQ(empreinte(base.chemin()), avant);
}

const char* const Version = "UPDATE Systeme SET [Version de la base] = ?";

// For the working file the limit lies between 10.1, refused, and 10.2, accepted; a newer version
// or an empty one passes. An archive such as lgr.2019 is accepted even at 9.2, but text in place
// of the number is refused there as well. 9e999 is too large for a double, so SQLite stores
// infinity. A missing row, table or column counts as inaccessible data, not as a wrong version.
INSTANTIATE_TEST_SUITE_P(
    Cas, OuvertureDeLaBase,
    ::testing::Values(
        CasOuverture{"courante", Version, 10.2, "lgr.mdb", CasOuverture::Acceptee},
        CasOuverture{"plus_recente", Version, 11.0, "lgr.mdb", CasOuverture::Acceptee},
        CasOuverture{"vide", Version, QVariant(), "lgr.mdb", CasOuverture::Acceptee},
        CasOuverture{"ancienne", Version, 9.2, "lgr.mdb", CasOuverture::VersionRefusee},
        CasOuverture{"juste_avant", Version, 10.1, "lgr.mdb", CasOuverture::VersionRefusee},
        CasOuverture{"archive_ancienne", Version, 9.2, "lgr.2019", CasOuverture::Acceptee},
        CasOuverture{"texte", Version, QStringLiteral("dix"), "lgr.mdb",
                     CasOuverture::VersionRefusee},
        CasOuverture{"texte_dans_une_archive", Version, QStringLiteral("10,2"), "lgr.2019",
                     CasOuverture::VersionRefusee},
        CasOuverture{"infinie",
                     "UPDATE Systeme SET [Version de la base] = 9e999",
                     {},
                     "lgr.mdb",
                     CasOuverture::VersionRefusee},
        CasOuverture{
            "sans_ligne_systeme", "DELETE FROM Systeme", {}, "lgr.mdb", CasOuverture::Inaccessible},
        CasOuverture{
            "sans_table_systeme", "DROP TABLE Systeme", {}, "lgr.mdb", CasOuverture::Inaccessible},
        CasOuverture{"sans_colonne_version",
                     "ALTER TABLE Systeme DROP COLUMN [Version de la base]",
                     {},
                     "lgr.mdb",
                     CasOuverture::Inaccessible}),
    [](const auto& info) { return std::string(info.param.nom); });

} // namespace
