// Cost of generating one month's rent or heating invoices, or the year's
// TEOM invoices, for 10 000 paying occupants, set against the bare cost of
// inserting the same rows, with values known in advance, through one
// prepared statement in one transaction: through Qt's own loop, and through
// SQLite's C interface, the floor a user's machine sets.
//
// The demonstration database's persons are all made paying occupants of the
// whole year, with radiators, subject to the TEOM, so that the run invoices
// every one of them; each iteration times the generation, then the
// baselines, taking each set of rows away again (untimed).
#include "common/session.h"
#include "db/connexion.h"
#include "db/creationbase.h"
#include "demo/demodata.h"
#include "db/sql.h"
#include "db/transaction.h"
#include "invoicing/facturationchauffage.h"
#include "invoicing/facturationteom.h"
#include "invoicing/generationloyer.h"

#include "mesures.h"
#include "plancherc.h"
#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>
#include <exception>
#include <functional>
#include <vector>

namespace {

constexpr int Annee = 2024;
constexpr int Mois = 3;

// Builds a new file in the caller's folder and hands back its open connection. The connection's
// name depends on the number of persons alone, so two runs of the same size share it and the first
// must close it before the second opens its own.
QSqlDatabase baseDemo(int personnes, QTemporaryDir& dossier) {
    const QString chemin = dossier.filePath(QStringLiteral("%1.lgr").arg(personnes));
    const QString nom = QStringLiteral("bench_generation_%1").arg(personnes);
    CreationBase::creerFichier(chemin, {Annee, {}, {}});
    QSqlDatabase db = Connexion::ouvrirFichier(chemin, nom);
    DonneesDemo::generer(db, {personnes, Annee, DonneesDemo::Options().graine});
    // The dates are in Access notation, month first, and written out: they have to follow Annee if
    // it changes. -1 is Access's True.
    Sql::executer(db, QStringLiteral("UPDATE Personnel SET Attribut = 0, Début = #01/01/2024#, "
                                     "Fin = #12/31/2024#, Radiateur = 3, soumis_teom = -1"));
    Sql::executer(db, QStringLiteral("UPDATE Constantes SET Intervalle_facturation = 'Mensuel', "
                                     "[Intervalle facturation] = 'Mensuel'"));
    return db;
}

// An invoice family: its table, and its generation of the month.
struct Famille {
    // Put into the SQL text as it stands, so it carries its own brackets.
    QString table;
    // Returns the number of invoices made, which mesurer compares with the number of persons.
    std::function<int(const QSqlDatabase&)> generer;
};

// The date handed over is fixed, so the rows do not depend on the day the benchmark is run.
const Famille Loyer = {QStringLiteral("[Factures loyer]"), [](const QSqlDatabase& db) {
                           return Declarations::genererFacturesLoyer(db, Mois, {},
                                                                     QDate(Annee, 3, 1));
                       }};
const Famille Chauffage = {QStringLiteral("[Factures chauffage]"), [](const QSqlDatabase& db) {
                               return Declarations::genererFacturesChauffage(db, Mois, {},
                                                                             QDate(Annee, 3, 1));
                           }};
const Famille Teom = {QStringLiteral("[Factures TEOM]"), [](const QSqlDatabase& db) {
                          return Declarations::genererFacturesTeom(db, {}, QDate(Annee, 3, 1));
                      }};

void retirerFactures(const QSqlDatabase& db, const Famille& famille) {
    Sql::executer(db, QStringLiteral("DELETE FROM %1").arg(famille.table));
}

// The rows the generation wrote, every column but the counter.
std::vector<QSqlRecord> facturesEcrites(const QSqlDatabase& db, const Famille& famille) {
    std::vector<QSqlRecord> lignes;
    QSqlQuery q = Sql::executer(db, QStringLiteral("SELECT * FROM %1").arg(famille.table));
    while (q.next()) {
        QSqlRecord r = q.record();
        // Without the counter among the columns, the baselines leave its numbering to the engine,
        // as a plain insertion does.
        if (r.contains(QStringLiteral("Numero Auto")))
            r.remove(r.indexOf(QStringLiteral("Numero Auto")));
        lignes.push_back(r);
    }
    return lignes;
}

// The least any generation storing these rows has to do.
void insererFactures(const QSqlDatabase& db, const Famille& famille,
                     const std::vector<QSqlRecord>& lignes) {
    // The column list is read from the first row, so there must be one.
    if (lignes.empty())
        return;
    QStringList colonnes;
    QStringList marques;
    for (int i = 0; i < lignes.front().count(); ++i) {
        // The brackets allow for names with spaces. Fields A and B give the columns [A],[B] and
        // the values ?,?.
        colonnes << QLatin1Char('[') + lignes.front().fieldName(i) + QLatin1Char(']');
        marques << QStringLiteral("?");
    }
    // One transaction for all the rows; without it SQLite would commit each insertion on its own,
    // and the commits would swamp the cost being measured.
    Transaction transaction(db);
    QSqlQuery q =
        Sql::preparer(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(famille.table, colonnes.join(u','), marques.join(u',')));
    for (const QSqlRecord& l : lignes) {
        // Binding by position works because all the rows come from the same SELECT * and so have
        // their columns in the same order.
        for (int i = 0; i < l.count(); ++i)
            q.bindValue(i, l.value(i));
        Sql::executerPrepare(q);
    }
    transaction.valider();
}

using Horloge = std::chrono::steady_clock;

double secondesDepuis(Horloge::time_point debut) {
    return std::chrono::duration<double>(Horloge::now() - debut).count();
}

// A first, untimed generation supplies the rows that both baselines write again. Each round then
// times the generation, the Qt insertions and the C insertions in turn, emptying the table after
// each so that all three start from an empty one.
void mesurer(benchmark::State& state, const Famille& famille) {
    QTemporaryDir dossier;
    const int personnes = static_cast<int>(state.range(0));
    QSqlDatabase db = baseDemo(personnes, dossier);
    famille.generer(db);
    const std::vector<QSqlRecord> lignes = facturesEcrites(db, famille);
    // Prepared once from the same rows, outside the timed part.
    const std::vector<PlancherC::Ecritures> c = {PlancherC::insertions(famille.table, lignes)};
    retirerFactures(db, famille);
    double totalGeneration = 0;
    double totalReference = 0;
    double totalC = 0;
    for (auto _ : state) {
        auto debut = Horloge::now();
        const int nombre = famille.generer(db);
        const double t = secondesDepuis(debut);
        // Fewer invoices than persons would mean the generation did less work than the ratio
        // assumes, so the run stops.
        if (nombre != personnes) {
            state.SkipWithError("la génération n'a pas facturé tout le monde");
            break;
        }
        state.PauseTiming();
        // The three durations come from their own clock readings, so these deletions enter none of
        // them.
        retirerFactures(db, famille);
        state.ResumeTiming();
        debut = Horloge::now();
        insererFactures(db, famille, lignes);
        const double r = secondesDepuis(debut);
        state.PauseTiming();
        retirerFactures(db, famille);
        state.ResumeTiming();
        qint64 inserees = 0;
        debut = Horloge::now();
        try {
            inserees = PlancherC::ecrire(db, c);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        const double rc = secondesDepuis(debut);
        state.PauseTiming();
        retirerFactures(db, famille);
        state.ResumeTiming();
        if (inserees != static_cast<qint64>(lignes.size())) {
            state.SkipWithError("le plancher C n'a pas écrit toutes les lignes");
            break;
        }
        // The time reported is the generation's alone. The totals are added together only here, so
        // a round that failed halfway leaves nothing in them.
        state.SetIterationTime(t);
        totalGeneration += t;
        totalReference += r;
        totalC += rc;
    }
    // Both totals are still zero when the first round failed; no ratio is worked out then.
    if (totalReference > 0 && totalC > 0) {
        const double n = static_cast<double>(state.iterations());
        // Totals of 0.6 s against 0.3 s over 3 rounds give a ratio of 2 and a reference of 100 ms.
        state.counters["rapport"] = totalGeneration / totalReference;
        state.counters["reference_ms"] = 1000.0 * totalReference / n;
        PlancherC::compter(state, totalGeneration / n, totalC / n);
    }
    state.SetItemsProcessed(state.iterations() * personnes);
    // The name is read while the handle still has it; the handle is then emptied so that none is
    // left on the connection when it closes. Failed rounds leave the loop by break, not return,
    // and so get here too.
    const QString nom = db.connectionName();
    db = QSqlDatabase();
    Connexion::fermer(nom);
}

void BM_Rapport_generation_loyer_sur_reference(benchmark::State& state) {
    mesurer(state, Loyer);
}

void BM_Rapport_generation_chauffage_sur_reference(benchmark::State& state) {
    mesurer(state, Chauffage);
}

void BM_Rapport_generation_teom_sur_reference(benchmark::State& state) {
    mesurer(state, Teom);
}

} // namespace

int main(int argc, char** argv) {
    // Each benchmark makes its own database in its own temporary folder, so no family starts from
    // a file another has written to.
    return Mesures::executer(
        argc, argv,
        {{"BM_Rapport_generation_loyer_sur_reference", BM_Rapport_generation_loyer_sur_reference},
         {"BM_Rapport_generation_chauffage_sur_reference",
          BM_Rapport_generation_chauffage_sur_reference},
         {"BM_Rapport_generation_teom_sur_reference", BM_Rapport_generation_teom_sur_reference}},
        10000, 3);
}
