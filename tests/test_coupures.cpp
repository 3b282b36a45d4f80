// Whole-file operations stopped dead at many moments: a child process runs
// one operation on a copy of a demonstration base and is killed (SIGKILL)
// after a chosen delay. Whatever the moment, the working file must be sound
// and hold either its state from before the operation or its state from
// after it, and a copy written under its final name must be complete.
#include "db/connexion.h"
#include "demo/demodata.h"
#include "db/sauvegarde.h"
#include "fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include <signal.h>

namespace {

using Horloge = std::chrono::steady_clock;
using Millisecondes = std::chrono::duration<double, std::milli>;

// Large enough for each operation to last some tens of milliseconds in a
// debug build, long against the precision of a kill, so that the kills
// fall at many different stages of it.
constexpr int Personnes = 500;
constexpr int Annee = 2024;

// The layout of a scene: the working file, and the folder of backups.
const QString Travail = QStringLiteral("travail/lgr.mdb");
const QString Sauvegardes = QStringLiteral("sauvegardes");

// The first row of a query, its columns joined; the error when it fails,
// so that a state read from a broken file never equals a good one.
QString ligne(const QSqlDatabase& db, const QString& requete) {
    QSqlQuery q(db);
    if (!q.exec(requete) || !q.next())
        return QStringLiteral("<%1>").arg(q.lastError().text());
    QStringList valeurs;
    for (int i = 0; i < q.record().count(); ++i)
        valeurs << q.value(i).toString();
    return valeurs.join(u',');
}

// What an interrupted operation must leave either as it was or as it ends,
// never in between: the rows of every table, the year and the payment
// deadline, the meter indexes, the persons' dates and the record of the
// last backup.
QString etatLogique(const QSqlDatabase& db) {
    QStringList tables;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                          "LIKE 'sqlite_%' ORDER BY name"));
    while (q.next())
        tables << q.value(0).toString();
    QStringList etat;
    for (const QString& t : tables)
        etat << t + u'=' + ligne(db, QStringLiteral("SELECT Count(*) FROM [%1]").arg(t));
    etat << QStringLiteral("Constantes=") +
                ligne(db, QStringLiteral("SELECT Annee_en_cours, [date limite] FROM Constantes"));
    etat << QStringLiteral("Index=") +
                ligne(db, QStringLiteral(
                              "SELECT total(Edf_ancien_index), total(Edf_nouvel_index), "
                              "total(Edf_hc_ancien_index), total(Edf_hc_nouvel_index), "
                              "total(Gaz_ancien_index), total(Gaz_nouvel_index), "
                              "total(Eau_froide_ancien_index), total(Eau_froide_nouvel_index), "
                              "total(Eau_chaude_ancien_index), total(Eau_chaude_nouvel_index) "
                              "FROM Consommations"));
    etat << QStringLiteral("Periodes=") +
                ligne(db, QStringLiteral("SELECT min([Début]), max([Début]), min(Fin), max(Fin) "
                                         "FROM Personnel"));
    etat << QStringLiteral("Systeme=") +
                ligne(db, QStringLiteral("SELECT [Chemin sauvegarde], date_derniere_sauvegarde "
                                         "FROM Systeme"));
    return etat.join(u' ');
}

// A database file as a fresh connection finds it, once the engine has
// rolled back whatever a killed process left half written.
struct Examen {
    QStringList problemes; // empty when the file is sound
    QString etat;
};

Examen examiner(const QString& chemin) {
    static int compteur = 0;
    const QString nom = QStringLiteral("coupure-examen-%1").arg(++compteur);
    Examen examen;
    try {
        const QSqlDatabase db = Connexion::ouvrirFichier(chemin, nom);
        examen.problemes = Sauvegarde::verifierIntegrite(db);
        examen.etat = etatLogique(db);
    } catch (const LogeraError& e) {
        examen.problemes << e.description();
    }
    Connexion::fermer(nom);
    return examen;
}

void modifier(const QString& chemin, const QStringList& requetes) {
    const QString nom = QStringLiteral("coupure-preparation");
    {
        const QSqlDatabase db = Connexion::ouvrirFichier(chemin, nom);
        for (const QString& r : requetes) {
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(r)) << q.lastError().text().toStdString();
        }
    }
    Connexion::fermer(nom);
}

// `cible` emptied, then made a copy of the folder `source`.
void recopier(const QDir& source, const QDir& cible) {
    QDir(cible).removeRecursively();
    QDir().mkpath(cible.path());
    QDirIterator it(source.path(), QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        const QString copie = cible.filePath(source.relativeFilePath(f.filePath()));
        if (f.isDir())
            ASSERT_TRUE(QDir().mkpath(copie)) << copie.toStdString();
        else
            ASSERT_TRUE(QFile::copy(f.filePath(), copie)) << copie.toStdString();
    }
}

// One operation of the child program, on a scene.
struct Operation {
    const char* nom;       // the child's verb
    QStringList arguments; // after the working file, relative to the scene
    // Adds what the operation starts from to a scene that holds the working
    // file and an empty backup folder.
    std::function<void(const QDir& scene)> preparer;
    // Where the operation writes a copy of the working file as it was, as a
    // name filter relative to the scene: at every moment either the file
    // that was there before, intact, or a sound and complete copy. Empty
    // for none.
    QString copie;
    bool changeLeTravail; // false: the working file's content stays as it was
};

std::ostream& operator<<(std::ostream& os, const Operation& o) {
    return os << o.nom;
}

const Operation Operations[] = {
    // An earlier backup, marked, is already in the folder.
    {"sauvegarde",
     {Sauvegardes},
     [](const QDir& scene) {
         const QString precedente = scene.filePath(Sauvegardes + QStringLiteral("/lgr.mdb"));
         ASSERT_TRUE(QFile::copy(scene.filePath(Travail), precedente));
         modifier(precedente,
                  {QStringLiteral("UPDATE Systeme SET [Chemin sauvegarde] = 'précédente'")});
     },
     Sauvegardes + QStringLiteral("/lgr.mdb"),
     true},
    // The backup to restore differs from the working file by its rows and
    // its mark.
    {"restauration",
     {Sauvegardes},
     [](const QDir& scene) {
         const QString sauvegarde = scene.filePath(Sauvegardes + QStringLiteral("/lgr.mdb"));
         ASSERT_TRUE(QFile::copy(scene.filePath(Travail), sauvegarde));
         modifier(sauvegarde,
                  {QStringLiteral("DELETE FROM [Factures loyer] WHERE [Numero Auto] % 2 = 0"),
                   QStringLiteral("UPDATE Systeme SET [Chemin sauvegarde] = 'restaurée'")});
     },
     QStringLiteral("travail/lgr avant restauration du *.mdb"),
     true},
    {"compactage", {}, [](const QDir&) {}, {}, false},
    {"bascule", {}, [](const QDir&) {}, QStringLiteral("travail/lgr.%1").arg(Annee), true},
    {"sauve_db",
     {QStringLiteral("15")},
     [](const QDir&) {},
     QStringLiteral("travail/lgr.15"),
     false},
};

// How a run of the child ended.
struct Issue {
    double dureeMs = 0; // of the operation, when it was not killed
    bool tue = false;   // killed before the operation was over
    int code = -1;      // exit code when the process was not killed
    QString erreurs;
};

// Reads the child's output up to the line `ligne`; false when the child
// ended without writing it.
bool attendreLigne(QProcess& p, const QByteArray& ligne) {
    for (;;) {
        while (p.canReadLine())
            if (p.readLine().trimmed() == ligne)
                return true;
        if (!p.waitForReadyRead(30000))
            return false;
    }
}

// Runs the operation on the scene, killing the child `delaiMs` after the
// operation began, or letting it end.
Issue lancer(const Operation& operation, const QDir& scene, std::optional<double> delaiMs) {
    QStringList arguments{QString::fromLatin1(operation.nom), scene.filePath(Travail)};
    for (const QString& a : operation.arguments)
        arguments << (a == Sauvegardes ? scene.filePath(a) : a);
    QProcess p;
    p.start(QStringLiteral(COUPURE_ENFANT), arguments);
    Issue issue;
    attendreLigne(p, "pret");
    const Horloge::time_point debut = Horloge::now();
    if (delaiMs) {
        std::this_thread::sleep_until(
            debut + std::chrono::duration_cast<Horloge::duration>(Millisecondes(*delaiMs)));
        // No process id once the child is known to have ended: kill(0)
        // would reach this whole process group.
        const qint64 pid = p.processId();
        if (pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    } else if (attendreLigne(p, "fini")) {
        issue.dureeMs = Millisecondes(Horloge::now() - debut).count();
    }
    p.waitForFinished(60000);
    const bool fini = !delaiMs || p.readAllStandardOutput().contains("fini");
    issue.tue = p.exitStatus() == QProcess::CrashExit && !fini;
    issue.code = p.exitStatus() == QProcess::CrashExit ? -1 : p.exitCode();
    issue.erreurs = p.errorString() + u'\n' + QString::fromLocal8Bit(p.readAllStandardError());
    return issue;
}

// The kill delays: a few right at the start of the operation, then spread
// evenly over its whole length, then a few close to its end, where the
// copies get their final names and the working file its last writes.
std::vector<double> delais(double dureeMs) {
    std::vector<double> d{0.0, 0.1, 0.3, 1.0};
    constexpr int Repartis = 30;
    for (int i = 1; i <= Repartis; ++i)
        d.push_back(dureeMs * i / (Repartis + 1));
    for (const double fin : {0.96, 0.98, 0.99, 1.0})
        d.push_back(dureeMs * fin);
    return d;
}

// The files of a scene matching a name filter relative to it.
QStringList fichiers(const QDir& scene, const QString& filtre) {
    const QFileInfo f(scene.filePath(filtre));
    QStringList chemins;
    for (const QString& nom : f.dir().entryList({f.fileName()}, QDir::Files))
        chemins << f.dir().filePath(nom);
    return chemins;
}

// Every file of a scene but the working file and the copy, with its
// SHA-256: none may change.
std::map<QString, QByteArray> autresFichiers(const QDir& scene, const Operation& operation) {
    QStringList exclus{scene.filePath(Travail)};
    if (!operation.copie.isEmpty())
        exclus << fichiers(scene, operation.copie);
    std::map<QString, QByteArray> empreintes;
    QDirIterator it(scene.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (!exclus.contains(f))
            empreintes[scene.relativeFilePath(f)] = empreinte(f);
    }
    return empreintes;
}

// Those of `intacts` that are no longer in `scene` as they were. Files the
// operation added (its temporary files) do not count.
QStringList fichiersChanges(const QDir& scene, const std::map<QString, QByteArray>& intacts) {
    QStringList changes;
    for (const auto& [fichier, avant] : intacts)
        if (empreinte(scene.filePath(fichier)) != avant)
            changes << fichier;
    return changes;
}

// The demonstration base every scene starts from: a year of invoices.
class CoupureOperation : public ::testing::TestWithParam<Operation> {
protected:
    static void SetUpTestSuite() {
        s_base = std::make_unique<BaseTemporaire>(-1, Annee);
        DonneesDemo::creer(s_base->db(), {Personnes, Annee, DonneesDemo::Options().graine},
                           QDate(Annee + 1, 1, 1));
    }
    static void TearDownTestSuite() { s_base.reset(); }

    static std::unique_ptr<BaseTemporaire> s_base;
};

std::unique_ptr<BaseTemporaire> CoupureOperation::s_base;

// What a run of an operation may leave in its scene.
struct Attendu {
    QString avant;                         // the working file's state before
    QString apres;                         // and after a complete run
    std::map<QString, QByteArray> intacts; // files that may not change
    QByteArray copieAnterieure;            // under the copy's name before, if anything
};

// What a run left in its scene, beyond what it may leave.
struct Constat {
    bool termine = false;       // the working file is in its state after
    bool copieNouvelle = false; // the new copy is under its final name
    bool journal = false;       // the working file had a transaction to roll back
};

Constat constater(const QDir& scene, const Operation& operation, const Attendu& attendu) {
    Constat constat;
    // Read before any file is opened: an opening may roll back a
    // half-written transaction of the working file.
    const QStringList changes = fichiersChanges(scene, attendu.intacts);
    EXPECT_TRUE(changes.isEmpty()) << changes.join(u' ').toStdString();
    constat.journal = QFileInfo(scene.filePath(Travail + QStringLiteral("-journal"))).size() > 0;

    const QStringList copies =
        operation.copie.isEmpty() ? QStringList{} : fichiers(scene, operation.copie);
    EXPECT_LE(copies.size(), 1) << copies.join(u' ').toStdString();
    for (const QString& c : copies) {
        if (!attendu.copieAnterieure.isEmpty() && empreinte(c) == attendu.copieAnterieure)
            continue;
        const Examen copie = examiner(c);
        EXPECT_TRUE(copie.problemes.isEmpty()) << copie.problemes.join(u'\n').toStdString();
        EXPECT_EQ(copie.etat.toStdString(), attendu.avant.toStdString()) << c.toStdString();
        constat.copieNouvelle = true;
    }

    const Examen travail = examiner(scene.filePath(Travail));
    EXPECT_TRUE(travail.problemes.isEmpty()) << travail.problemes.join(u'\n').toStdString();
    EXPECT_TRUE(travail.etat == attendu.avant || travail.etat == attendu.apres)
        << "avant : " << attendu.avant.toStdString() << "\naprès : " << attendu.apres.toStdString()
        << "\ntrouvé : " << travail.etat.toStdString();
    constat.termine = operation.changeLeTravail && travail.etat == attendu.apres;
    // The copy is made before the working file changes.
    if (constat.termine && !operation.copie.isEmpty()) {
        EXPECT_TRUE(constat.copieNouvelle);
    }
    return constat;
}

// What the kills of one operation left, for the report.
struct Bilan {
    int coupures = 0;
    int enCours = 0;      // the operation was not over when the child was killed
    int travailApres = 0; // the working file was left in its state after
    int copiesFaites = 0; // the new copy was under its final name
    int journaux = 0;     // the working file had a transaction to roll back
};

TEST_P(CoupureOperation, NeLaisseNiFichierEndommageNiEtatMelange) {
    const Operation& operation = GetParam();
    QTemporaryDir dossier;
    const QDir modele(dossier.filePath(QStringLiteral("modele")));
    const QDir essai(dossier.filePath(QStringLiteral("essai")));
    ASSERT_TRUE(QDir().mkpath(modele.filePath(Sauvegardes)));
    ASSERT_TRUE(QDir().mkpath(modele.filePath(QStringLiteral("travail"))));
    ASSERT_TRUE(QFile::copy(s_base->chemin(), modele.filePath(Travail)));
    operation.preparer(modele);
    if (HasFatalFailure())
        return;
    Attendu attendu;
    attendu.avant = examiner(modele.filePath(Travail)).etat;
    attendu.intacts = autresFichiers(modele, operation);
    if (!operation.copie.isEmpty())
        for (const QString& f : fichiers(modele, operation.copie))
            attendu.copieAnterieure = empreinte(f);

    // Complete runs: the state they end in, the same each time, and the
    // operation's length, the median of them.
    std::vector<double> durees;
    for (int i = 0; i < 3; ++i) {
        recopier(modele, essai);
        const Issue complete = lancer(operation, essai, std::nullopt);
        ASSERT_EQ(complete.code, 0) << complete.erreurs.toStdString();
        const Examen fin = examiner(essai.filePath(Travail));
        ASSERT_TRUE(fin.problemes.isEmpty()) << fin.problemes.join(u'\n').toStdString();
        if (i == 0)
            attendu.apres = fin.etat;
        ASSERT_EQ(fin.etat.toStdString(), attendu.apres.toStdString());
        durees.push_back(complete.dureeMs);
    }
    ASSERT_EQ(attendu.apres != attendu.avant, operation.changeLeTravail)
        << attendu.apres.toStdString();
    const Constat complet = constater(essai, operation, attendu);
    EXPECT_EQ(complet.copieNouvelle, !operation.copie.isEmpty());
    std::sort(durees.begin(), durees.end());
    const double duree = durees[durees.size() / 2];

    Bilan bilan;
    for (const double delai : delais(duree)) {
        SCOPED_TRACE(QStringLiteral("%1 tué après %2 ms (durée complète %3 ms)")
                         .arg(QLatin1String(operation.nom))
                         .arg(delai, 0, 'f', 1)
                         .arg(duree, 0, 'f', 1)
                         .toStdString());
        recopier(modele, essai);
        if (HasFatalFailure())
            return;
        const Issue issue = lancer(operation, essai, delai);
        ++bilan.coupures;
        if (issue.tue)
            ++bilan.enCours;
        // Killed once the operation was over, or not killed at all.
        else if (issue.code != -1) {
            EXPECT_EQ(issue.code, 0) << issue.erreurs.toStdString();
        }
        const Constat constat = constater(essai, operation, attendu);
        bilan.travailApres += constat.termine;
        bilan.copiesFaites += constat.copieNouvelle;
        bilan.journaux += constat.journal;
    }

    RecordProperty("coupures", bilan.coupures);
    RecordProperty("en_cours", bilan.enCours);
    RecordProperty("duree_ms", static_cast<int>(duree));
    RecordProperty("journaux", bilan.journaux);
    std::cout << "[ coupures ] " << operation.nom << " : " << bilan.coupures << " coupures, "
              << bilan.enCours << " pendant l'opération (durée " << duree
              << " ms) ; fichier de travail laissé terminé " << bilan.travailApres
              << " fois, copie nouvelle présente " << bilan.copiesFaites
              << " fois, journal à annuler " << bilan.journaux << " fois\n";
}

INSTANTIATE_TEST_SUITE_P(Coupure, CoupureOperation, ::testing::ValuesIn(Operations),
                         [](const ::testing::TestParamInfo<Operation>& info) {
                             return std::string(info.param.nom);
                         });

} // namespace
