// Cost of the annual rollover of a 10 000-person working file holding a
// year of invoices, set against the bare cost of one compacted copy of the
// same file by the engine (VACUUM INTO), the least any archive of the year
// has to do; and of its change of year alone (what follows the archive) set
// against the same writes through SQLite's C interface.
//
// Each iteration works on fresh copies of the demonstration file, made
// untimed: the rollover changes the file and writes its archive beside it.
#include "common/logeraerror.h"
#include "common/session.h"
#include "db/bascule.h"
#include "db/connexion.h"
#include "db/creationbase.h"
#include "demo/demodata.h"
#include "db/sql.h"

#include "mesures.h"
#include "plancherc.h"
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <exception>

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

// The codes of the staff rows of the file.
QSet<qint64> codesPersonnel(const QSqlDatabase& db) {
    QSet<qint64> codes;
    QSqlQuery q =
        Sql::executer(db, QStringLiteral("SELECT [Code personnel] FROM Personnel ORDER BY 1"));
    while (Sql::suivant(q))
        codes.insert(q.value(0).toLongLong());
    return codes;
}

// The change of year as its floor makes it: each write with the values it
// stores, read from a copy of `modele` that made it once (the invoices
// emptied, the leavers' readings and rows deleted by their codes, the
// indexes carried over, the next year's dates, year and deadline), and the
// fingerprint of the file it left.
struct AnneeSuivante {
    std::vector<PlancherC::Ecritures> ecritures;
    QByteArray empreinte;
};

AnneeSuivante anneeSuivante(const QString& modele, const QDir& dossier) {
    QSet<qint64> avant;
    Connexion::surFichier(modele, QStringLiteral("bench_bascule_modele"),
                          [&](const QSqlDatabase& db) { avant = codesPersonnel(db); });
    const QString travail = dossier.filePath(QStringLiteral("lgr.mdb"));
    QFile::copy(modele, travail);
    std::vector<QVariantList> parties;
    QVariantList dates;
    QVariantList constantes;
    QByteArray empreinte;
    Connexion::surFichier(
        travail, QStringLiteral("bench_bascule_lecture"), [&](const QSqlDatabase& db) {
            Bascule::passerAnneeSuivante(db, Annee);
            empreinte = PlancherC::empreinte(db);
            const QSet<qint64> restees = codesPersonnel(db);
            QList<qint64> codes(avant.begin(), avant.end());
            std::sort(codes.begin(), codes.end());
            for (const qint64 code : codes) {
                if (!restees.contains(code))
                    parties.push_back({code});
            }
            QSqlQuery q = Sql::executer(db, QStringLiteral("SELECT DISTINCT [Début], Fin FROM "
                                                           "Personnel"));
            if (Sql::suivant(q))
                dates = {q.value(0), q.value(1)};
            q = Sql::executer(db, QStringLiteral("SELECT Annee_en_cours, [date limite] FROM "
                                                 "Constantes"));
            if (Sql::suivant(q))
                constantes = {q.value(0), q.value(1)};
        });
    using PlancherC::ecritures;
    AnneeSuivante annee;
    annee.ecritures = {
        ecritures(QStringLiteral("DELETE FROM [Factures chauffage]")),
        ecritures(QStringLiteral("DELETE FROM [Factures loyer]")),
        ecritures(QStringLiteral("DELETE FROM [Factures TEOM]")),
        ecritures(QStringLiteral("DELETE FROM Consommations WHERE [Code personnel] = ?"), parties),
        ecritures(QStringLiteral("DELETE FROM Personnel WHERE [Code personnel] = ?"), parties),
        ecritures(QStringLiteral("UPDATE Consommations SET "
                                 "Edf_ancien_index = Edf_nouvel_index, Edf_nouvel_index = 0, "
                                 "Edf_hc_ancien_index = Edf_hc_nouvel_index, "
                                 "Edf_hc_nouvel_index = 0, "
                                 "Gaz_ancien_index = Gaz_nouvel_index, Gaz_nouvel_index = 0, "
                                 "Eau_froide_ancien_index = Eau_froide_nouvel_index, "
                                 "Eau_froide_nouvel_index = 0, "
                                 "Eau_chaude_ancien_index = Eau_chaude_nouvel_index, "
                                 "Eau_chaude_nouvel_index = 0")),
        ecritures(QStringLiteral("UPDATE Personnel SET [Début] = ?, Fin = ?"), {dates}),
        ecritures(QStringLiteral("UPDATE Constantes SET Annee_en_cours = ?, [date limite] = ?"),
                  {constantes}),
    };
    annee.empreinte = empreinte;
    return annee;
}

struct Plancher {
    double secondes = -1;
    QByteArray empreinte; // of the file written, when asked for
};

// The floor's writes on a fresh working copy of `modele`, timed alone. The
// connection first reads the whole file as the rollover's archive does
// (untimed), and deletes without overwriting, as the change of year does.
Plancher chronometrerPlancher(const QString& modele, const QDir& dossier,
                              const std::vector<PlancherC::Ecritures>& ecritures,
                              bool avecEmpreinte = false) {
    const QString travail = dossier.filePath(QStringLiteral("plancher.mdb"));
    Plancher plancher;
    if (!QFile::copy(modele, travail))
        return plancher;
    Connexion::surFichier(
        travail, QStringLiteral("bench_bascule_plancher"), [&](const QSqlDatabase& db) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("VACUUM INTO ?"));
            q.addBindValue(dossier.filePath(QStringLiteral("lecture.mdb")));
            if (!q.exec() || !q.exec(QStringLiteral("PRAGMA secure_delete = OFF")))
                return;
            const auto debut = Horloge::now();
            PlancherC::ecrire(db, ecritures);
            plancher.secondes = secondesDepuis(debut);
            if (avecEmpreinte)
                plancher.empreinte = PlancherC::empreinte(db);
        });
    return plancher;
}

void BM_Rapport_bascule_sur_copie(benchmark::State& state) {
    QTemporaryDir dossier;
    const QString modele = baseDemo(static_cast<int>(state.range(0)), dossier);
    std::vector<PlancherC::Ecritures> ecritures;
    try {
        QTemporaryDir lecture;
        const AnneeSuivante attendue = anneeSuivante(modele, QDir(lecture.path()));
        ecritures = attendue.ecritures;
        if (chronometrerPlancher(modele, QDir(lecture.path()), ecritures, true).empreinte !=
            attendue.empreinte) {
            state.SkipWithError("le plancher C n'écrit pas ce qu'écrit le changement d'année");
            return;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    double totalBascule = 0;
    double totalArchive = 0;
    double totalCopie = 0;
    double totalC = 0;
    for (auto _ : state) {
        QTemporaryDir essai;
        const Duree bascule = chronometrerBascule(modele, QDir(essai.path()));
        const double copie = chronometrerCopie(modele, QDir(essai.path()));
        Plancher plancher;
        try {
            plancher = chronometrerPlancher(modele, QDir(essai.path()), ecritures);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        if (bascule.totale < 0 || copie < 0 || plancher.secondes < 0) {
            state.SkipWithError("la bascule, la copie de référence ou le plancher C a échoué");
            break;
        }
        state.SetIterationTime(bascule.totale);
        totalBascule += bascule.totale;
        totalArchive += bascule.archive;
        totalCopie += copie;
        totalC += plancher.secondes;
    }
    if (totalCopie > 0) {
        const double n = static_cast<double>(state.iterations());
        state.counters["rapport"] = totalBascule / totalCopie;
        state.counters["copie_ms"] = 1000.0 * totalCopie / n;
        state.counters["archive_ms"] = 1000.0 * totalArchive / n;
        state.counters["annee_suivante_ms"] = 1000.0 * (totalBascule - totalArchive) / n;
        // The change of year alone against its floor.
        PlancherC::compter(state, (totalBascule - totalArchive) / n, totalC / n);
    }
    state.counters["fichier_Mo"] = static_cast<double>(QFileInfo(modele).size()) / (1 << 20);
}

} // namespace

int main(int argc, char** argv) {
    return Mesures::executer(
        argc, argv, {{"BM_Rapport_bascule_sur_copie", BM_Rapport_bascule_sur_copie}}, 10000, 5);
}
