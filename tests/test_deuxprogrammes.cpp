// Two programs on one working base at the same moment, as on two desks: a
// job of the command line while another program writes, or two jobs at
// once. Nothing may be made twice, and nothing another program wrote may be
// lost: every write it saw committed is in the base or in the copy the job
// kept. In the server run, the base is on the server and the copies are
// working files in the base's folder.
#include "db/connexion.h"
#include "db/copiebase.h"
#include "db/sql.h"
#include "demo/demodata.h"
#include "fixture.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <algorithm>
#include <memory>

namespace {

constexpr int Annee = 2024;

// A demonstration base with a year of rent invoices, made once and copied
// into each test's folder.
class DeuxProgrammes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_modele = std::make_unique<BaseTemporaire>(-1, Annee);
        DonneesDemo::creer(s_modele->db(), {200, Annee, DonneesDemo::Options().graine},
                           QDate(Annee, 12, 15));
    }
    static void TearDownTestSuite() { s_modele.reset(); }

    // A copy of the model as a working base of its own: the working file
    // "lgr.mdb" of `dossier`, or in the server run a base of its own on the
    // server, whose files go to `dossier` too. Its path or URI.
    QString copieDuModele(const QString& dossier) {
        m_donnees = dossier;
        EXPECT_TRUE(QDir().mkpath(dossierFichiers()));
        if (essaisSurServeur()) {
            m_bases.push_back(std::make_unique<BaseServeurVide>());
            CopieBase::copier(SourceDonnees::depuisArgument(s_modele->chemin()),
                              m_bases.back()->source());
            return m_bases.back()->uri();
        }
        const QString chemin = QDir(dossierFichiers()).filePath(QStringLiteral("lgr.mdb"));
        EXPECT_TRUE(QFile::copy(s_modele->chemin(), chemin));
        return chemin;
    }
    QString travail() { return copieDuModele(m_dossier.filePath(QStringLiteral("travail"))); }

    // Where the jobs write the base's copies (archives, the copy kept before
    // a restore): beside the working file, or in the user's data folder of
    // the programs started for a server base.
    QString dossierFichiers() const { return m_donnees + QStringLiteral("/Logera"); }

    QProcess* demarrer(const QString& programme, const QStringList& arguments) {
        auto* p = new QProcess;
        m_processus.emplace_back(p);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LOGERA_CONFIG"), m_dossier.filePath(QStringLiteral("cli.conf")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_donnees);
        p->setProcessEnvironment(env);
        p->start(programme, arguments);
        return p;
    }

    // The writer, started on `chemin` and ready once it has committed a few
    // writes.
    QProcess* ecrivain(const char* mode, const QString& chemin, int dureeMs) {
        QProcess* p = demarrer(QStringLiteral(ECRIVAIN_CONCURRENT),
                               {QString::fromLatin1(mode), chemin, QString::number(dureeMs)});
        QByteArray lu;
        while (lu.count("ok ") < 3 && p->waitForReadyRead(30000))
            lu += p->readAll();
        m_lu = lu;
        return p;
    }

    // What the writer committed, once it has ended.
    QList<qint64> ecritures(QProcess* p) {
        EXPECT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        m_lu += p->readAllStandardOutput();
        QList<qint64> faites;
        for (const QByteArray& ligne : m_lu.split('\n'))
            if (ligne.startsWith("ok "))
                faites << ligne.mid(3).toLongLong();
        return faites;
    }

    struct Fin {
        int code;
        QString messages;
    };
    static Fin attendre(QProcess* p) {
        EXPECT_TRUE(p->waitForFinished(120000));
        return {p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
                QString::fromUtf8(p->readAllStandardOutput() + p->readAllStandardError())};
    }

    static std::unique_ptr<BaseTemporaire> s_modele;
    QTemporaryDir m_dossier;
    QString m_donnees = m_dossier.path();
    std::vector<std::unique_ptr<BaseServeurVide>> m_bases;
    std::vector<std::unique_ptr<QProcess>> m_processus;
    QByteArray m_lu;
};

std::unique_ptr<BaseTemporaire> DeuxProgrammes::s_modele;

// The notes the writer left, by invoice, in a base (a file or a URI).
QSet<qint64> notesEcrites(const QString& base) {
    QSet<qint64> ecrites;
    const QString nom = QStringLiteral("examen-notes");
    {
        const QSqlDatabase db = Connexion::ouvrir(SourceDonnees::depuisArgument(base), nom);
        QSqlQuery q = Sql::executer(db, QStringLiteral("SELECT [Numero Auto], Notes FROM [Factures "
                                                       "loyer] WHERE Notes Like 'écrivain %'"));
        while (Sql::suivant(q))
            if (q.value(1).toString() == QStringLiteral("écrivain %1").arg(q.value(0).toLongLong()))
                ecrites.insert(q.value(0).toLongLong());
    }
    Connexion::fermer(nom);
    return ecrites;
}

qint64 compter(const QString& base, const QString& requete) {
    const QString nom = QStringLiteral("examen-compte");
    qint64 n = 0;
    {
        const QSqlDatabase db = Connexion::ouvrir(SourceDonnees::depuisArgument(base), nom);
        n = Sql::valeur(db, requete).toLongLong();
    }
    Connexion::fermer(nom);
    return n;
}

// Two generations of one period started together: one makes the invoices,
// the other is refused and makes none.
TEST_F(DeuxProgrammes, DeuxGenerationsDUnePeriodeNeFacturentQuUneFois) {
    const struct {
        const char* verbe;
        const char* table;
        const char* colonne;
    } familles[] = {{"generate-rent", "Factures loyer", "Mois"},
                    {"generate-heating", "Factures chauffage", "Periode"}};
    for (const auto& f : familles) {
        for (int essai = 0; essai < 3; ++essai) {
            SCOPED_TRACE(QStringLiteral("%1, essai %2")
                             .arg(QLatin1String(f.verbe))
                             .arg(essai)
                             .toStdString());
            QTemporaryDir dossier;
            const QString chemin = copieDuModele(dossier.path());
            const QString periode = QStringLiteral("SELECT Count(*) FROM [%1] WHERE %2 = 3")
                                        .arg(QLatin1String(f.table), QLatin1String(f.colonne));
            {
                const QString nom = QStringLiteral("preparation");
                {
                    const QSqlDatabase db =
                        Connexion::ouvrir(SourceDonnees::depuisArgument(chemin), nom);
                    Sql::executer(db, QStringLiteral("DELETE FROM [%1] WHERE %2 = 3")
                                          .arg(QLatin1String(f.table), QLatin1String(f.colonne)));
                }
                Connexion::fermer(nom);
            }
            const QStringList arguments{QString::fromLatin1(f.verbe), chemin,
                                        QStringLiteral("--period"), QStringLiteral("3")};
            QProcess* a = demarrer(QStringLiteral(LOGERA_CLI), arguments);
            QProcess* b = demarrer(QStringLiteral(LOGERA_CLI), arguments);
            const Fin fa = attendre(a);
            const Fin fb = attendre(b);
            EXPECT_EQ((fa.code == 0) + (fb.code == 0), 1)
                << fa.messages.toStdString() << fb.messages.toStdString();
            const Fin& refus = fa.code == 0 ? fb : fa;
            EXPECT_TRUE(refus.messages.contains(QStringLiteral("ont déjà été générées")) ||
                        refus.messages.contains(QStringLiteral("verrouillé")) ||
                        refus.messages.contains(QStringLiteral("autre poste")))
                << refus.messages.toStdString();
            const Fin& faite = fa.code == 0 ? fa : fb;
            const qint64 nombre = compter(chemin, periode);
            EXPECT_GT(nombre, 0);
            EXPECT_TRUE(faite.messages.startsWith(QStringLiteral("%1 factures").arg(nombre)))
                << faite.messages.toStdString();
            // One invoice per person of the period.
            EXPECT_EQ(compter(chemin, QStringLiteral("SELECT Count(DISTINCT [Numero personnel]) "
                                                     "FROM [%1] WHERE %2 = 3")
                                          .arg(QLatin1String(f.table), QLatin1String(f.colonne))),
                      nombre);
        }
    }
}

// Individual invoices made at the same moment by two programs, for two
// persons of one period, each take a number of their own.
TEST_F(DeuxProgrammes, DeuxFacturesIndividuellesEnMemeTempsOntChacuneSonNumero) {
    const QString chemin = travail();
    const QString personnes =
        QStringLiteral("SELECT %1([Numero personnel]) FROM [Factures loyer] WHERE Mois = 3");
    const QString premiere = QString::number(compter(chemin, personnes.arg(QLatin1String("Min"))));
    const QString seconde = QString::number(compter(chemin, personnes.arg(QLatin1String("Max"))));
    ASSERT_NE(premiere, seconde);
    QStringList numeros;
    for (int essai = 0; essai < 3; ++essai) {
        SCOPED_TRACE(essai);
        auto facture = [&](const QString& personne) {
            return demarrer(QStringLiteral(LOGERA_CLI),
                            {QStringLiteral("invoice-rent"), chemin, QStringLiteral("--person"),
                             personne, QStringLiteral("--period"), QStringLiteral("3"),
                             QStringLiteral("--encore")});
        };
        QProcess* a = facture(premiere);
        QProcess* b = facture(seconde);
        for (const Fin& fin : {attendre(a), attendre(b)}) {
            ASSERT_EQ(fin.code, 0) << fin.messages.toStdString();
            const qsizetype debut = fin.messages.indexOf(QStringLiteral("Numero facture : "));
            ASSERT_GE(debut, 0) << fin.messages.toStdString();
            numeros << fin.messages.mid(debut).section(u'\n', 0, 0);
        }
    }
    EXPECT_EQ(QSet<QString>(numeros.begin(), numeros.end()).size(), numeros.size())
        << numeros.join(u',').toStdString();
}

// A payment recorded while the rollover runs is either in the archive of
// the year it belongs to or refused: the year change cannot come between
// the archive and a payment.
TEST_F(DeuxProgrammes, UnReglementPendantLaBasculeEstDansLArchive) {
    const QString chemin = travail();
    QProcess* autre = ecrivain("notes", chemin, 3000);
    const Fin bascule = attendre(demarrer(
        QStringLiteral(LOGERA_CLI), {QStringLiteral("rollover"), chemin, QStringLiteral("--oui")}));
    ASSERT_EQ(bascule.code, 0) << bascule.messages.toStdString();
    const QList<qint64> faites = ecritures(autre);
    ASSERT_GT(faites.size(), 3);
    const QSet<qint64> archivees =
        notesEcrites(QDir(dossierFichiers()).filePath(QStringLiteral("lgr.%1").arg(Annee)));
    QList<qint64> perdues;
    for (const qint64 n : faites)
        if (!archivees.contains(n))
            perdues << n;
    EXPECT_TRUE(perdues.isEmpty()) << perdues.size() << " règlements perdus sur " << faites.size();
    EXPECT_EQ(compter(chemin, QStringLiteral("SELECT Count(*) FROM [Factures loyer]")), 0);
}

// A payment recorded while a backup is restored is either in the file kept
// under its pre-restore name or in the restored file, even when the other
// program had the file open before the restore began. The moment that
// matters is short: the restore is tried several times.
TEST_F(DeuxProgrammes, UnReglementPendantLaRestaurationNEstPasPerdu) {
    for (int essai = 0; essai < 6; ++essai) {
        SCOPED_TRACE(essai);
        QTemporaryDir scene;
        const QString chemin = copieDuModele(scene.path());
        const QString sauvegardes = scene.filePath(QStringLiteral("sauvegardes"));
        ASSERT_TRUE(QDir().mkpath(sauvegardes));
        CopieBase::copier(SourceDonnees::depuisArgument(s_modele->chemin()),
                          SourceDonnees::depuisArgument(sauvegardes + QStringLiteral("/lgr.mdb")));
        QProcess* autre = ecrivain("notes", chemin, 800);
        const Fin restauration =
            attendre(demarrer(QStringLiteral(LOGERA_CLI), {QStringLiteral("restore"), chemin,
                                                           sauvegardes, QStringLiteral("--oui")}));
        ASSERT_EQ(restauration.code, 0) << restauration.messages.toStdString();
        const QList<qint64> faites = ecritures(autre);
        ASSERT_GT(faites.size(), 3);
        const QDir fichiers(dossierFichiers());
        const QStringList gardees =
            fichiers.entryList({QStringLiteral("lgr avant restauration du *.mdb")}, QDir::Files);
        ASSERT_EQ(gardees.size(), 1);
        QSet<qint64> retrouvees = notesEcrites(chemin);
        retrouvees.unite(notesEcrites(fichiers.filePath(gardees.first())));
        QList<qint64> perdues;
        for (const qint64 n : faites)
            if (!retrouvees.contains(n))
                perdues << n;
        ASSERT_TRUE(perdues.isEmpty())
            << perdues.size() << " règlements perdus sur " << faites.size();
    }
}

// A backup taken while another program adds invoices succeeds, and holds
// the file as it was at one moment: the invoices committed up to then, and
// none after.
TEST_F(DeuxProgrammes, UneSauvegardePendantDesEcrituresEstUnInstantDeLaBase) {
    const QString chemin = travail();
    const QString sauvegardes = m_dossier.filePath(QStringLiteral("sauvegardes"));
    ASSERT_TRUE(QDir().mkpath(sauvegardes));
    QProcess* autre = ecrivain("factures", chemin, 2000);
    const Fin sauvegarde = attendre(
        demarrer(QStringLiteral(LOGERA_CLI), {QStringLiteral("backup"), chemin, sauvegardes}));
    const QList<qint64> faites = ecritures(autre);
    ASSERT_EQ(sauvegarde.code, 0) << sauvegarde.messages.toStdString();
    ASSERT_GT(faites.size(), 3);
    const QString copie = sauvegardes + QStringLiteral("/lgr.mdb");
    QList<qint64> copiees;
    {
        const QSqlDatabase db = Connexion::ouvrirFichier(copie, QStringLiteral("copie"));
        QSqlQuery q = Sql::executer(db, QStringLiteral("SELECT [Numero facture] FROM [Factures "
                                                       "loyer] WHERE [Numero facture] Like "
                                                       "'écrivain %'"));
        while (Sql::suivant(q))
            copiees << q.value(0).toString().mid(9).toLongLong();
    }
    Connexion::fermer(QStringLiteral("copie"));
    std::sort(copiees.begin(), copiees.end());
    ASSERT_GE(copiees.size(), 3);
    // 1, 2 … n: the invoices committed up to one moment, none missing.
    EXPECT_EQ(copiees.last(), copiees.size()) << "les factures de la copie ne se suivent pas";
    // Only what the other program saw committed.
    EXPECT_LE(copiees.size(), faites.size());
    EXPECT_EQ(QDir(sauvegardes).entryList(QDir::Files), QStringList{QStringLiteral("lgr.mdb")});
}

} // namespace
