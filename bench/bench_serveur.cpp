// The recalculation and one month's rent invoices of 10 000 persons on a
// PostgreSQL server, paired in the same iterations with the same jobs on the
// working file they were copied from: the ratio is the server's time over
// the file's. The server is the one LOGERA_TEST_SERVEUR names (the URI of
// its maintenance base, as scripts/test sets it); a base of its own is made
// there and dropped at the end.
#include "benefits/recalcul.h"
#include "db/copiebase.h"
#include "db/sql.h"
#include "invoicing/generationloyer.h"

#include "mesures.h"

#include <QTemporaryDir>

#include <chrono>
#include <functional>

namespace {

constexpr int Annee = 2024;
constexpr int Mois = 3;

using Horloge = std::chrono::steady_clock;

double secondesDepuis(Horloge::time_point debut) {
    return std::chrono::duration<double>(Horloge::now() - debut).count();
}

// The same demonstration base as a file and as a server base, every person
// a paying occupant of the whole year.
class Paire {
public:
    explicit Paire(int personnes) {
        const QString chemin = m_dossier.filePath(QStringLiteral("lgr.mdb"));
        CreationBase::creerFichier(chemin, {Annee, {}, {}}, [&](const QSqlDatabase& db) {
            DonneesDemo::generer(db, {personnes, Annee, DonneesDemo::Options().graine});
            Sql::executer(db, QStringLiteral("UPDATE Personnel SET Attribut = 0, Début = "
                                             "#01/01/2024#, Fin = #12/31/2024#, Radiateur = 3"));
            Sql::executer(db, QStringLiteral("UPDATE Constantes SET Intervalle_facturation = "
                                             "'Mensuel', [Intervalle facturation] = 'Mensuel'"));
        });
        m_serveur = SourceDonnees::depuisArgument(qEnvironmentVariable("LOGERA_TEST_SERVEUR"));
        m_maintenance = m_serveur;
        m_serveur.base = QStringLiteral("bench_serveur_%1").arg(QCoreApplication::applicationPid());
        maintenance(QStringLiteral("CREATE DATABASE %1").arg(m_serveur.base));
        CopieBase::copier(SourceDonnees::depuisArgument(chemin), m_serveur);
        fichier = Connexion::ouvrirFichier(chemin, QStringLiteral("bench-fichier"));
        serveur = Connexion::ouvrirServeur(m_serveur, QStringLiteral("bench-serveur"));
    }
    ~Paire() {
        fichier = QSqlDatabase();
        serveur = QSqlDatabase();
        Connexion::fermer(QStringLiteral("bench-fichier"));
        Connexion::fermer(QStringLiteral("bench-serveur"));
        maintenance(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(m_serveur.base));
    }

    QSqlDatabase fichier;
    QSqlDatabase serveur;

private:
    void maintenance(const QString& instruction) {
        const QString nom = QStringLiteral("bench-maintenance");
        Sql::executerTel(Connexion::connecterServeur(m_maintenance, nom), instruction);
        Connexion::fermer(nom);
    }

    QTemporaryDir m_dossier;
    SourceDonnees m_maintenance;
    SourceDonnees m_serveur;
};

// Times `travail` on the file then on the server in each iteration, with
// `apres` (untimed) after each; the iteration's time is the server's.
void mesurer(benchmark::State& state, const std::function<int(const QSqlDatabase&)>& travail,
             const std::function<void(const QSqlDatabase&)>& apres) {
    if (qEnvironmentVariableIsEmpty("LOGERA_TEST_SERVEUR")) {
        state.SkipWithError("LOGERA_TEST_SERVEUR ne désigne aucun serveur");
        return;
    }
    const int personnes = static_cast<int>(state.range(0));
    Paire paire(personnes);
    double totalFichier = 0;
    double totalServeur = 0;
    for (auto _ : state) {
        auto debut = Horloge::now();
        const int surFichier = travail(paire.fichier);
        const double f = secondesDepuis(debut);
        apres(paire.fichier);
        debut = Horloge::now();
        const int surServeur = travail(paire.serveur);
        const double s = secondesDepuis(debut);
        apres(paire.serveur);
        if (surFichier != personnes || surServeur != personnes) {
            state.SkipWithError("le travail n'a pas porté sur toutes les personnes");
            break;
        }
        state.SetIterationTime(s);
        totalFichier += f;
        totalServeur += s;
    }
    if (totalFichier > 0) {
        const double n = static_cast<double>(state.iterations());
        state.counters["fichier_ms"] = 1000.0 * totalFichier / n;
        state.counters["rapport_serveur_fichier"] = totalServeur / totalFichier;
    }
    state.SetItemsProcessed(state.iterations() * personnes);
}

void BM_Recalcul_serveur_sur_fichier(benchmark::State& state) {
    mesurer(
        state, [](const QSqlDatabase& db) { return Declarations::Recalcul_personne(db).traites; },
        [](const QSqlDatabase&) {});
}

void BM_Generation_loyer_serveur_sur_fichier(benchmark::State& state) {
    mesurer(
        state,
        [](const QSqlDatabase& db) {
            return Declarations::genererFacturesLoyer(db, Mois, {}, QDate(Annee, 3, 1));
        },
        [](const QSqlDatabase& db) {
            Sql::executer(db, QStringLiteral("DELETE FROM [Factures loyer]"));
        });
}

} // namespace

int main(int argc, char** argv) {
    return Mesures::executer(
        argc, argv,
        {{"BM_Recalcul_serveur_sur_fichier", BM_Recalcul_serveur_sur_fichier},
         {"BM_Generation_loyer_serveur_sur_fichier", BM_Generation_loyer_serveur_sur_fichier}},
        10000, 3);
}
