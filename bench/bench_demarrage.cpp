// Time from the start of the start-up sequence to the main window shown,
// on demonstration databases of several sizes (offscreen platform).
#include "common/localenumerique.h"
#include "common/session.h"
#include "db/connexion.h"
#include "db/creationbase.h"
#include "db/datasource.h"
#include "demo/demodata.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/principal.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace {

// One demonstration database per size, made once for the whole run.
const QString& baseDemo(int personnes) {
    // Both statics live until the program ends, so the files outlast each benchmark that opens
    // them. A map keeps its elements in place as it grows, so the reference returned for 60
    // persons stays valid once 10 000 is added.
    static QTemporaryDir dossier;
    static std::map<int, QString> bases;
    auto it = bases.find(personnes);
    if (it != bases.end())
        return it->second;
    const QString chemin = dossier.filePath(QStringLiteral("%1/lgr.mdb").arg(personnes));
    CreationBase::creerFichier(chemin, {2024, {}, {}});
    {
        // The handle is confined to this block because Qt wants none left on a connection when it
        // is removed, which follows just below.
        QSqlDatabase db = Connexion::ouvrirFichier(chemin, QStringLiteral("bench"));
        DonneesDemo::generer(db, {personnes, 2024, DonneesDemo::Options().graine});
    }
    Connexion::fermer(QStringLiteral("bench"));
    Configuration::definirFichier(dossier.filePath(QStringLiteral("logera.conf")));
    return bases.emplace(personnes, chemin).first->second;
}

void BM_DemarrageJusquALaFenetrePrincipale(benchmark::State& state) {
    const QString chemin = baseDemo(static_cast<int>(state.range(0)));
    // Must follow baseDemo, whose first call points the configuration at a file in the temporary
    // folder.
    Configuration::enregistrerSourceLogera({QStringLiteral("QSQLITE"), chemin});
    for (auto _ : state) {
        Session::reinitialiser();
        std::unique_ptr<frmMain> fenetre = Principal::Main();
        if (!fenetre) {
            state.SkipWithError("la fenêtre principale ne s'est pas ouverte");
            break;
        }
        // Handles the events the opening left pending, first paint included, within the measured
        // time.
        QApplication::processEvents();
        state.PauseTiming();
        // The window goes before the shared connection is closed, and both untimed; the next round
        // starts again without either.
        fenetre.reset();
        Connexion::fermer(Connexion::NomPartage);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DemarrageJusquALaFenetrePrincipale)
    ->Arg(60)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Set before the application object, which picks its platform when constructed; a platform
    // already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LocaleNumerique::garderNotationC();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
