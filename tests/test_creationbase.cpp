// Creating a base: the file appears whole or not at all, never over an
// existing file, and whatever its name it is an ordinary file where the
// user said.
#include "common/logeraerror.h"
#include "db/connexion.h"
#include "db/creationbase.h"
#include "db/sql.h"
#include "fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cctype>

namespace {

QStringList contenu(const QString& dossier) {
    return QDir(dossier).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden |
                                   QDir::System);
}

void ecrire(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

TEST(CreationBase, NEcrasePasUnFichierExistant) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("lgr.mdb"));
    ecrire(chemin, "contenu précieux");
    EXPECT_THROW(CreationBase::creerFichier(chemin, {}), LogeraError);
    EXPECT_EQ(empreinte(chemin),
              QCryptographicHash::hash("contenu précieux", QCryptographicHash::Sha256));
    EXPECT_EQ(contenu(dossier.path()), QStringList{QStringLiteral("lgr.mdb")});
}

// While the base is built only its temporary file exists; a failure on
// the way leaves neither it nor the file.
TEST(CreationBase, UnEchecEnCoursNeLaisseRien) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("lgr.mdb"));
    bool rempli = false;
    try {
        CreationBase::creerFichier(chemin, {2024, {}, {}}, [&](const QSqlDatabase& db) {
            EXPECT_FALSE(QFileInfo::exists(chemin));
            EXPECT_EQ(contenu(dossier.path()),
                      QStringList{QFileInfo(CreationBase::nomProvisoire(
                                                chemin, QCoreApplication::applicationPid()))
                                      .fileName()});
            Sql::executer(db, QStringLiteral("UPDATE Constantes SET Prix_eau = 1"));
            rempli = true;
            throw LogeraError(NumeroErreur::Generique, QStringLiteral("échec provoqué"));
        });
        ADD_FAILURE() << "création réussie";
    } catch (const LogeraError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("échec provoqué"));
    }
    EXPECT_TRUE(rempli);
    EXPECT_TRUE(contenu(dossier.path()).isEmpty())
        << contenu(dossier.path()).join(u' ').toStdString();
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("creation-base")));

    // The next creation of the same file is not hindered.
    CreationBase::creerFichier(chemin, {2024, {}, {}});
    EXPECT_EQ(contenu(dossier.path()), QStringList{QStringLiteral("lgr.mdb")});
}

// A file of that name made by someone else while the base was built is
// kept; the finished base is not put over it.
TEST(CreationBase, UnFichierApparuPendantLaCreationEstGarde) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("lgr.mdb"));
    EXPECT_THROW(
        CreationBase::creerFichier(
            chemin, {}, [&](const QSqlDatabase&) { ecrire(chemin, "arrivé entre-temps"); }),
        LogeraError);
    EXPECT_EQ(empreinte(chemin),
              QCryptographicHash::hash("arrivé entre-temps", QCryptographicHash::Sha256));
    EXPECT_EQ(contenu(dossier.path()), QStringList{QStringLiteral("lgr.mdb")});
}

// Names the engine could read as a URI or a special name, or that need
// escaping in one, are ordinary file names, relative to the current folder.
class CheminsHostiles : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ancien = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dossier.path()));
        CreationBase::creerFichier(dossier.filePath(QStringLiteral("victim.db")), {2020, {}, {}});
    }
    void TearDown() override { QDir::setCurrent(ancien); }

    QTemporaryDir dossier;
    QString ancien;
};

TEST_P(CheminsHostiles, UnCheminEstUnFichier) {
    const QString nom = QString::fromUtf8(GetParam());
    // QTemporaryDir::filePath would take ":memory:" for a Qt resource.
    const QString fichier = dossier.path() + u'/' + nom;
    const QByteArray victime = empreinte(dossier.filePath(QStringLiteral("victim.db")));

    EXPECT_THROW(Connexion::ouvrirFichier(nom, QStringLiteral("hostile")), DonneesInaccessibles);
    CreationBase::creerFichier(nom, {2024, {}, {}});
    EXPECT_TRUE(QFileInfo(fichier).isFile());
    {
        const QSqlDatabase db = Connexion::ouvrirFichier(nom, QStringLiteral("hostile"));
        EXPECT_EQ(Sql::valeur(db, QStringLiteral("SELECT Annee_en_cours FROM Constantes")).toInt(),
                  2024);
        // The file the engine has open.
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA database_list")) && q.next());
        EXPECT_EQ(q.value(2).toString(), fichier);
    }
    Connexion::fermer(QStringLiteral("hostile"));
    EXPECT_THROW(CreationBase::creerFichier(nom, {}), LogeraError);

    EXPECT_EQ(empreinte(dossier.filePath(QStringLiteral("victim.db"))), victime);
    QStringList attendu{QStringLiteral("victim.db"), nom.section(u'/', 0, 0)};
    attendu.sort();
    EXPECT_EQ(contenu(dossier.path()), attendu);
}

INSTANTIATE_TEST_SUITE_P(Noms, CheminsHostiles,
                         ::testing::Values("file:victim.db", ":memory:", "a?mode=ro.db", "a#b.db",
                                           "cent%25.db", "avec espace.db", "élève été.db",
                                           "sous/dossier/lgr.mdb"),
                         [](const auto& info) {
                             std::string nom;
                             for (const char c : std::string(info.param))
                                 nom += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return nom.empty() ? std::string("vide") : nom;
                         });

} // namespace
