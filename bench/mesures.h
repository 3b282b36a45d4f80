#pragma once

// What the benchmarks that compare a job with a bare reference share: the
// demonstration file they work on, and their main.

#include "common/localenumerique.h"
#include "common/session.h"
#include "db/connexion.h"
#include "db/creationbase.h"
#include "demo/demodata.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <benchmark/benchmark.h>
#include <initializer_list>
#include <utility>

namespace Mesures {

// A demonstration working file of `personnes` persons with every invoice of
// the year `annee`, made at `chemin` and closed.
inline QString baseDemo(const QString& chemin, int personnes, int annee) {
    const QString nom = QStringLiteral("mesures-demo");
    CreationBase::creerFichier(chemin, {annee, {}, {}});
    {
        const QSqlDatabase db = Connexion::ouvrirFichier(chemin, nom);
        DonneesDemo::creer(db, {personnes, annee, DonneesDemo::Options().graine},
                           QDate(annee + 1, 1, 1));
    }
    Connexion::fermer(nom);
    return chemin;
}

using Mesure = void (*)(benchmark::State&);

// Runs each benchmark with `argument`, `iterations` times, in milliseconds
// of the time it sets itself, in the French session of the program.
inline int executer(int argc, char** argv,
                    std::initializer_list<std::pair<const char*, Mesure>> mesures, int argument,
                    int iterations) {
    QCoreApplication app(argc, argv);
    LocaleNumerique::garderNotationC();
    Session::courante().appliquerLocale(QLocale(QLocale::French, QLocale::France),
                                        QStringLiteral("€"));
    for (const auto& [nom, fonction] : mesures)
        benchmark::RegisterBenchmark(nom, fonction)
            ->Arg(argument)
            ->Iterations(iterations)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The main of the benchmarks that lay out and draw, registered by their
// own BENCHMARK lines: an `Application` (QGuiApplication, QApplication) on
// the offscreen platform unless another is asked for, in the French
// session of the program.
template <typename Application> int executerEnAffichant(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    LocaleNumerique::garderNotationC();
    Session::courante().appliquerLocale(QLocale(QLocale::French, QLocale::France),
                                        QStringLiteral("€"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace Mesures
