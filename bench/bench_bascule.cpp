// Cost of the annual rollover of a 10 000-person working file holding a
// year of invoices, set against the bare cost of one compacted copy of the
// same file by the engine (VACUUM INTO), the least any archive of the year
// has to do.
//
// Each iteration works on a fresh copy of the demonstration file, made
// untimed: the rollover changes the file and writes its archive beside it.
#include "common/logeraerror.h"
#include "common/session.h"
#include "db/bascule.h"
#include "db/connexion.h"
#include "db/creationbase.h"
#include "db/demodata.h"
#include "db/sql.h"

#include "mesures.h"
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int Annee = 2024;

QString baseDemo(int personnes, const QTemporaryDir& dossier) {
    return Mesures::baseDemo(dossier.filePath(QStringLiteral("modele.mdb")), personnes, Annee);
}

using Horloge = std::chrono::steady_clock;

double secondesDepuis(Horloge::time_point debut) {
    return std::chrono::duration<double>(Horloge::now() - debut).count();
}

struct Duree {
    double totale = -1;
    double archive = 0; // up to the second stage: the archive written and checked
};

// The rollover of a fresh working copy of `modele`, timed alone.
Duree chronometrerBascule(const QString& modele, const QDir& dossier) {
    const QString travail = dossier.filePath(QStringLiteral("lgr.mdb"));
    Duree duree;
    if (!QFile::copy(modele, travail))
        return duree;
    const QString nom = QStringLiteral("bench_bascule");
    {
        const QSqlDatabase db = Connexion::ouvrirFichier(travail, nom);
        int etapes = 0;
        const auto debut = Horloge::now();
        const Bascule::Etape etape = [&](const QString&) {
            if (++etapes == 2)
                duree.archive = secondesDepuis(debut);
        };
        try {
            Bascule::basculer(db, etape);
            duree.totale = secondesDepuis(debut);
        } catch (const LogeraError&) {
        }
    }
    Connexion::fermer(nom);
    return duree;
}

// One compacted copy of `modele` by the engine, timed alone.
double chronometrerCopie(const QString& modele, const QDir& dossier) {
    const QString nom = QStringLiteral("bench_bascule_copie");
    double t = -1;
    {
        const QSqlDatabase db = Connexion::ouvrirFichier(modele, nom);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("VACUUM INTO ?"));
        q.addBindValue(dossier.filePath(QStringLiteral("copie.mdb")));
        const auto debut = Horloge::now();
        if (q.exec())
            t = secondesDepuis(debut);
    }
    Connexion::fermer(nom);
    return t;
}

void BM_Rapport_bascule_sur_copie(benchmark::State& state) {
    QTemporaryDir dossier;
    const QString modele = baseDemo(static_cast<int>(state.range(0)), dossier);
    double totalBascule = 0;
    double totalArchive = 0;
    double totalCopie = 0;
    for (auto _ : state) {
        QTemporaryDir essai;
        const Duree bascule = chronometrerBascule(modele, QDir(essai.path()));
        const double copie = chronometrerCopie(modele, QDir(essai.path()));
        if (bascule.totale < 0 || copie < 0) {
            state.SkipWithError("la bascule ou la copie de référence a échoué");
            break;
        }
        state.SetIterationTime(bascule.totale);
        totalBascule += bascule.totale;
        totalArchive += bascule.archive;
        totalCopie += copie;
    }
    if (totalCopie > 0) {
        const double n = static_cast<double>(state.iterations());
        state.counters["rapport"] = totalBascule / totalCopie;
        state.counters["copie_ms"] = 1000.0 * totalCopie / n;
        state.counters["archive_ms"] = 1000.0 * totalArchive / n;
        state.counters["annee_suivante_ms"] = 1000.0 * (totalBascule - totalArchive) / n;
    }
    state.counters["fichier_Mo"] = static_cast<double>(QFileInfo(modele).size()) / (1 << 20);
}

} // namespace

int main(int argc, char** argv) {
    return Mesures::executer(
        argc, argv, {{"BM_Rapport_bascule_sur_copie", BM_Rapport_bascule_sur_copie}}, 10000, 5);
}
