// Time from asking for the rent invoices of a month (report 6, 3 696
// invoices of a 10 000-person demonstration year) to the preview's first
// page drawn on screen, while the other pages are still counted; beside it,
// the time until the window is open (the report's data read and its first
// invoices poured into its template), and until every page is counted. The
// same for the first page of the whole year's invoices.
#include "mesures.h"
#include "reports/ui/apercuetat.h"
#include "reports/ui/feuillesapercu.h"
#include "reports/ui/impression.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

constexpr int Annee = 2024;

QSqlDatabase baseFactures() {
    static QTemporaryDir dossier;
    static const QSqlDatabase db = Connexion::ouvrirFichier(
        Mesures::baseDemo(dossier.filePath(QStringLiteral("lgr.mdb")), 10000, Annee),
        QStringLiteral("bench_apercu"));
    return db;
}

ApercuEtat* apercuOuvert() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<ApercuEtat*>(w); a && a->isVisible())
            return a;
    return nullptr;
}

// Asks for report 6 under `formule` and draws the sheets on screen, as the
// first paint after opening; adds the time until the window was open to
// `ouverture`. None when no preview opened (the benchmark then stops).
ApercuEtat* premierePage(benchmark::State& state, const QSqlDatabase& db, const QString& formule,
                         const QElapsedTimer& chrono, double& ouverture) {
    Impression(nullptr, db, 6, formule);
    ouverture += static_cast<double>(chrono.elapsed());
    ApercuEtat* apercu = apercuOuvert();
    if (!apercu) {
        state.SkipWithError("l'aperçu ne s'est pas ouvert");
        return nullptr;
    }
    apercu->findChild<FeuillesApercu*>()->grab();
    return apercu;
}

void BM_Apercu_premiere_page_etat6_un_mois(benchmark::State& state) {
    const QSqlDatabase db = baseFactures();
    double toutes = 0;
    double ouverture = 0;
    int pages = 0;
    for (auto _ : state) {
        QElapsedTimer chrono;
        chrono.start();
        ApercuEtat* apercu = premierePage(state, db, QStringLiteral("{Etat_facture_loyer.Mois}=12"),
                                          chrono, ouverture);
        if (!apercu)
            break;
        state.PauseTiming();
        if (!QTest::qWaitFor([apercu] { return apercu->pagesToutesComptees(); }, 600000)) {
            state.SkipWithError("les pages ne sont pas comptées");
            break;
        }
        toutes += static_cast<double>(chrono.elapsed()) / 1000;
        pages = apercu->pages();
        apercu->close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["fenetre_ouverte_ms"] = ouverture / static_cast<double>(state.iterations());
    state.counters["toutes_comptees_s"] = toutes / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Apercu_premiere_page_etat6_un_mois)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole year's invoices (44 983): the window and its first page, the
// pages left to count in the background when it closes.
void BM_Apercu_premiere_page_etat6_une_annee(benchmark::State& state) {
    const QSqlDatabase db = baseFactures();
    double ouverture = 0;
    for (auto _ : state) {
        QElapsedTimer chrono;
        chrono.start();
        ApercuEtat* apercu = premierePage(state, db, QString(), chrono, ouverture);
        if (!apercu)
            break;
        state.PauseTiming();
        apercu->close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["fenetre_ouverte_ms"] = ouverture / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Apercu_premiere_page_etat6_une_annee)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return Mesures::executerEnAffichant<QApplication>(argc, argv);
}
