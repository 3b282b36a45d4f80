// Cost of the two runs over every staff row (benefit columns, charge
// advance), each set against the bare cost of writing the same columns of the
// same rows with values known in advance, on demonstration databases of
// 1 000, 10 000 and 100 000 persons.
//
// Each database gets, besides the demonstration data, twelve rent invoices
// per person (one a month, with a rent and a charge), so that both runs read
// invoices as they do on a real working database. The same database serves
// both runs.
#include "benefits/recalcul.h"
#include "common/localenumerique.h"
#include "db/connexion.h"
#include "db/creationbase.h"
#include "db/demodata.h"
#include "db/sql.h"
#include "db/transaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <vector>

namespace {

constexpr int Annee = 2024;

QTemporaryDir& dossierBases() {
    static QTemporaryDir dossier;
    return dossier;
}

// The connections opened on the demonstration databases, by size.
std::map<int, QString>& connexions() {
    static std::map<int, QString> noms;
    return noms;
}

// Twelve rent invoices a person, in one transaction through one prepared
// statement.
void ajouterFactures(const QSqlDatabase& db) {
    struct Personne {
        qint64 code;
        double loyer;
    };
    std::vector<Personne> personnes;
    {
        QSqlQuery q = Sql::executer(
            db, QStringLiteral("SELECT [Code personnel], Loyer FROM Personnel ORDER BY [Code "
                               "personnel]"));
        while (q.next())
            personnes.push_back({q.value(0).toLongLong(), q.value(1).toDouble()});
    }
    Transaction transaction(db);
    QSqlQuery q = Sql::preparer(
        db, QStringLiteral("INSERT INTO [Factures loyer] ([Numero facture], [Numero personnel], "
                           "[Date facture], Mois, Debut, fin, Loyer, [Loyer lettre], [Libelle "
                           "charge], [Montant charge], Regle, Total) VALUES (?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?)"));
    const QVariant sansLettre; // Null: the amount in words is not written here
    const QString libelle = QStringLiteral("Avance sur charge");
    for (const Personne& p : personnes) {
        // A monthly charge that varies from one person to the next.
        const double charge = 35.0 + static_cast<double>(p.code % 17) * 4.25;
        for (int mois = 1; mois <= 12; ++mois) {
            const QDate debut(Annee, mois, 1);
            const QVariantList valeurs = {
                QStringLiteral("%1-%2-%3")
                    .arg(Annee)
                    .arg(p.code, 6, 10, QLatin1Char('0'))
                    .arg(mois, 2, 10, QLatin1Char('0')),
                p.code,
                debut,
                mois,
                debut,
                debut.addMonths(1).addDays(-1),
                p.loyer,
                sansLettre,
                libelle,
                charge,
                mois < 12,
                p.loyer + charge,
            };
            for (int i = 0; i < valeurs.size(); ++i)
                Sql::lier(q, i, valeurs[i]);
            Sql::executerPrepare(q);
        }
    }
    transaction.valider();
}

// The open demonstration database of that size, made on first use and kept
// for the whole run.
QSqlDatabase baseDemo(int personnes) {
    auto it = connexions().find(personnes);
    if (it != connexions().end())
        return Connexion::base(it->second);
    const QString chemin = dossierBases().filePath(QStringLiteral("%1.lgr").arg(personnes));
    const QString nom = QStringLiteral("bench_recalcul_%1").arg(personnes);
    CreationBase::creerFichier(chemin, {Annee, {}, {}});
    QSqlDatabase db = Connexion::ouvrirFichier(chemin, nom);
    DonneesDemo::generer(db, {personnes, Annee, DonneesDemo::Options().graine});
    ajouterFactures(db);
    connexions().emplace(personnes, nom);
    return db;
}

void fermerBases() {
    for (const auto& [taille, nom] : connexions())
        Connexion::fermer(nom);
    connexions().clear();
}

// The five benefit columns of one row, as the recalculation leaves them.
struct LigneBenefices {
    qint64 code;
    QVariant attribut, vlb, chauffage, forfait, redevance;
};

// Runs the recalculation once, then reads back what it wrote: the baseline
// writes exactly those values.
std::vector<LigneBenefices> beneficesCalcules(const QSqlDatabase& db) {
    Declarations::Recalcul_personne(db);
    std::vector<LigneBenefices> lignes;
    QSqlQuery q = Sql::executer(
        db, QStringLiteral("SELECT [Code personnel], Attribut, [Valeur locative brut porata], "
                           "[Chauffage Prorata], [Forfait prorata], "
                           "redevance_compensatrice_annuelle FROM Personnel ORDER BY [Code "
                           "personnel]"));
    while (q.next())
        lignes.push_back(
            {q.value(0).toLongLong(), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)});
    return lignes;
}

// Writes the five columns of every row, in one transaction, through one
// prepared UPDATE: the least any recalculation storing them has to do.
void ecrireBenefices(const QSqlDatabase& db, const std::vector<LigneBenefices>& lignes) {
    QSqlQuery q = Sql::preparer(
        db, QStringLiteral("UPDATE Personnel SET Attribut = ?, [Valeur locative brut porata] = ?, "
                           "[Chauffage Prorata] = ?, [Forfait prorata] = ?, "
                           "redevance_compensatrice_annuelle = ? WHERE [Code personnel] = ?"));
    Transaction transaction(db);
    for (const LigneBenefices& l : lignes) {
        Sql::lier(q, 0, l.attribut);
        Sql::lier(q, 1, l.vlb);
        Sql::lier(q, 2, l.chauffage);
        Sql::lier(q, 3, l.forfait);
        Sql::lier(q, 4, l.redevance);
        Sql::lier(q, 5, l.code);
        Sql::executerPrepare(q);
    }
    transaction.valider();
}

struct LigneAvance {
    qint64 code;
    QVariant avance;
};

// Runs the charge advance once, then reads back what it wrote.
std::vector<LigneAvance> avancesCalculees(const QSqlDatabase& db) {
    Declarations::Calcul_avance_charge_total(db);
    std::vector<LigneAvance> lignes;
    QSqlQuery q = Sql::executer(
        db, QStringLiteral("SELECT [Code personnel], [Avance charge total] FROM Personnel ORDER "
                           "BY [Code personnel]"));
    while (q.next())
        lignes.push_back({q.value(0).toLongLong(), q.value(1)});
    return lignes;
}

void ecrireAvances(const QSqlDatabase& db, const std::vector<LigneAvance>& lignes) {
    QSqlQuery q = Sql::preparer(
        db, QStringLiteral(
                "UPDATE Personnel SET [Avance charge total] = ? WHERE [Code personnel] = ?"));
    Transaction transaction(db);
    for (const LigneAvance& l : lignes) {
        Sql::lier(q, 0, l.avance);
        Sql::lier(q, 1, l.code);
        Sql::executerPrepare(q);
    }
    transaction.valider();
}

// A run that did not go to its end is not a measure of the run.
bool complet(benchmark::State& state, const Declarations::BilanTraitement& bilan) {
    if (bilan.interrompu || bilan.traites != bilan.total) {
        state.SkipWithError("le traitement s'est arrêté avant la fin");
        return false;
    }
    return true;
}

void BM_Recalcul_personne(benchmark::State& state) {
    const QSqlDatabase db = baseDemo(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!complet(state, Declarations::Recalcul_personne(db)))
            break;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Reference_ecriture_cinq_colonnes(benchmark::State& state) {
    const QSqlDatabase db = baseDemo(static_cast<int>(state.range(0)));
    const std::vector<LigneBenefices> lignes = beneficesCalcules(db);
    for (auto _ : state)
        ecrireBenefices(db, lignes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Calcul_avance_charge_total(benchmark::State& state) {
    const QSqlDatabase db = baseDemo(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!complet(state, Declarations::Calcul_avance_charge_total(db)))
            break;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Reference_ecriture_avance_charge(benchmark::State& state) {
    const QSqlDatabase db = baseDemo(static_cast<int>(state.range(0)));
    const std::vector<LigneAvance> lignes = avancesCalculees(db);
    for (auto _ : state)
        ecrireAvances(db, lignes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

using Horloge = std::chrono::steady_clock;

double secondesDepuis(Horloge::time_point debut) {
    return std::chrono::duration<double>(Horloge::now() - debut).count();
}

// Each iteration times the run then its baseline, on the same database one
// after the other, so that both see the same cache state. The reported time
// is the run's; "rapport" is the run's total time over the baseline's.
template <typename Traitement, typename Reference>
void mesurerRapport(benchmark::State& state, Traitement traitement, Reference reference) {
    double totalTraitement = 0;
    double totalReference = 0;
    for (auto _ : state) {
        auto debut = Horloge::now();
        const Declarations::BilanTraitement bilan = traitement();
        const double t = secondesDepuis(debut);
        if (!complet(state, bilan))
            break;
        debut = Horloge::now();
        reference();
        const double r = secondesDepuis(debut);
        state.SetIterationTime(t);
        totalTraitement += t;
        totalReference += r;
    }
    if (totalReference > 0) {
        state.counters["rapport"] = totalTraitement / totalReference;
        state.counters["reference_ms"] =
            1000.0 * totalReference / static_cast<double>(state.iterations());
    }
}

void BM_Rapport_recalcul_sur_reference(benchmark::State& state) {
    const QSqlDatabase db = baseDemo(static_cast<int>(state.range(0)));
    const std::vector<LigneBenefices> lignes = beneficesCalcules(db);
    mesurerRapport(
        state, [&] { return Declarations::Recalcul_personne(db); },
        [&] { ecrireBenefices(db, lignes); });
}

void BM_Rapport_avance_charge_sur_reference(benchmark::State& state) {
    const QSqlDatabase db = baseDemo(static_cast<int>(state.range(0)));
    const std::vector<LigneAvance> lignes = avancesCalculees(db);
    mesurerRapport(
        state, [&] { return Declarations::Calcul_avance_charge_total(db); },
        [&] { ecrireAvances(db, lignes); });
}

// 1 000 and 10 000 persons run as many times as the library needs; 100 000
// only twice, to keep the whole program within a few minutes.
void enregistrer(const char* nom, void (*fonction)(benchmark::State&), bool tempsManuel = false) {
    auto* courts = benchmark::RegisterBenchmark(nom, fonction);
    courts->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
    auto* longs = benchmark::RegisterBenchmark(nom, fonction);
    longs->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);
    if (tempsManuel) {
        courts->UseManualTime();
        longs->UseManualTime();
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LocaleNumerique::garderNotationC();
    enregistrer("BM_Recalcul_personne", BM_Recalcul_personne);
    enregistrer("BM_Reference_ecriture_cinq_colonnes", BM_Reference_ecriture_cinq_colonnes);
    enregistrer("BM_Rapport_recalcul_sur_reference", BM_Rapport_recalcul_sur_reference, true);
    enregistrer("BM_Calcul_avance_charge_total", BM_Calcul_avance_charge_total);
    enregistrer("BM_Reference_ecriture_avance_charge", BM_Reference_ecriture_avance_charge);
    enregistrer("BM_Rapport_avance_charge_sur_reference", BM_Rapport_avance_charge_sur_reference,
                true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fermerBases();
    return 0;
}
