// Cost of the two runs over every staff row (benefit columns, charge
// advance), each set against the bare cost of writing the same columns of the
// same rows with values known in advance, through Qt's loop and through
// SQLite's C interface, on demonstration databases of 1 000, 10 000 and
// 100 000 persons; and of the rent revision of 10 000 persons against the
// same updates through SQLite's C interface.
//
// Each database gets, besides the demonstration data, twelve rent invoices
// per person (one a month, with a rent and a charge), so that both runs read
// invoices as they do on a real working database. The same database serves
// every run; the revision gives the rents it revised back after each of its
// runs.
#include "benefits/recalcul.h"
#include "benefits/revisionloyer.h"
#include "common/localenumerique.h"
#include "db/connexion.h"
#include "db/creationbase.h"
#include "demo/demodata.h"
#include "db/sql.h"
#include "db/transaction.h"

#include "plancherc.h"
#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <exception>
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

const QString EcritureBenefices =
    QStringLiteral("UPDATE Personnel SET Attribut = ?, [Valeur locative brut porata] = ?, "
                   "[Chauffage Prorata] = ?, [Forfait prorata] = ?, "
                   "redevance_compensatrice_annuelle = ? WHERE [Code personnel] = ?");

// Writes the five columns of every row, in one transaction, through one
// prepared UPDATE: the least any recalculation storing them has to do.
void ecrireBenefices(const QSqlDatabase& db, const std::vector<LigneBenefices>& lignes) {
    QSqlQuery q = Sql::preparer(db, EcritureBenefices);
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

// The same writes through SQLite's C interface.
PlancherC::Ecritures beneficesC(const std::vector<LigneBenefices>& lignes) {
    std::vector<QVariantList> valeurs;
    for (const LigneBenefices& l : lignes)
        valeurs.push_back({l.attribut, l.vlb, l.chauffage, l.forfait, l.redevance, l.code});
    return PlancherC::ecritures(EcritureBenefices, valeurs);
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

const QString EcritureAvance =
    QStringLiteral("UPDATE Personnel SET [Avance charge total] = ? WHERE [Code personnel] = ?");

void ecrireAvances(const QSqlDatabase& db, const std::vector<LigneAvance>& lignes) {
    QSqlQuery q = Sql::preparer(db, EcritureAvance);
    Transaction transaction(db);
    for (const LigneAvance& l : lignes) {
        Sql::lier(q, 0, l.avance);
        Sql::lier(q, 1, l.code);
        Sql::executerPrepare(q);
    }
    transaction.valider();
}

PlancherC::Ecritures avancesC(const std::vector<LigneAvance>& lignes) {
    std::vector<QVariantList> valeurs;
    for (const LigneAvance& l : lignes)
        valeurs.push_back({l.avance, l.code});
    return PlancherC::ecritures(EcritureAvance, valeurs);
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

// The floor's writes on `db`, timed; a negative time when they failed or
// did not each change the one row they aim at.
double chronometrerPlancher(benchmark::State& state, const QSqlDatabase& db,
                            const PlancherC::Ecritures& plancher) {
    qint64 changees = 0;
    const auto debut = Horloge::now();
    try {
        changees = PlancherC::ecrire(db, {plancher});
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return -1;
    }
    const double t = secondesDepuis(debut);
    if (changees != static_cast<qint64>(plancher.lignes.size())) {
        state.SkipWithError("le plancher C n'a pas écrit toutes les lignes");
        return -1;
    }
    return t;
}

// Each iteration times the run then its baselines, on the same database one
// after the other, so that all see the same cache state. The reported time
// is the run's; "rapport" is the run's total time over the Qt baseline's,
// "rapport_c" over the C floor's.
template <typename Traitement, typename Reference>
void mesurerRapport(benchmark::State& state, const QSqlDatabase& db, Traitement traitement,
                    Reference reference, const PlancherC::Ecritures& plancher) {
    double totalTraitement = 0;
    double totalReference = 0;
    double totalC = 0;
    for (auto _ : state) {
        auto debut = Horloge::now();
        const Declarations::BilanTraitement bilan = traitement();
        const double t = secondesDepuis(debut);
        if (!complet(state, bilan))
            break;
        debut = Horloge::now();
        reference();
        const double r = secondesDepuis(debut);
        const double rc = chronometrerPlancher(state, db, plancher);
        if (rc < 0)
            break;
        state.SetIterationTime(t);
        totalTraitement += t;
        totalReference += r;
        totalC += rc;
    }
    if (totalReference > 0) {
        const double n = static_cast<double>(state.iterations());
        state.counters["rapport"] = totalTraitement / totalReference;
        state.counters["reference_ms"] = 1000.0 * totalReference / n;
        PlancherC::compter(state, totalTraitement / n, totalC / n);
    }
}

void BM_Rapport_recalcul_sur_reference(benchmark::State& state) {
    const QSqlDatabase db = baseDemo(static_cast<int>(state.range(0)));
    const std::vector<LigneBenefices> lignes = beneficesCalcules(db);
    mesurerRapport(
        state, db, [&] { return Declarations::Recalcul_personne(db); },
        [&] { ecrireBenefices(db, lignes); }, beneficesC(lignes));
}

void BM_Rapport_avance_charge_sur_reference(benchmark::State& state) {
    const QSqlDatabase db = baseDemo(static_cast<int>(state.range(0)));
    const std::vector<LigneAvance> lignes = avancesCalculees(db);
    mesurerRapport(
        state, db, [&] { return Declarations::Calcul_avance_charge_total(db); },
        [&] { ecrireAvances(db, lignes); }, avancesC(lignes));
}

const QString EcritureRevision = QStringLiteral(
    "UPDATE Personnel SET Loyer = ?, [Icc precedent] = ? WHERE [Code personnel] = ?");

// The values EcritureRevision binds for each staff row: its rent, previous
// index and code, by rowid.
std::map<sqlite3_int64, QVariantList> loyers(const QSqlDatabase& db) {
    std::map<sqlite3_int64, QVariantList> parLigne;
    QSqlQuery q = Sql::executer(
        db,
        QStringLiteral("SELECT rowid, Loyer, [Icc precedent], [Code personnel] FROM Personnel"));
    while (Sql::suivant(q))
        parLigne[q.value(0).toLongLong()] = {q.value(1), q.value(2), q.value(3)};
    return parLigne;
}

// The writes that store those values for the rows of `rowids`, in that
// order; for every row when `rowids` is null.
PlancherC::Ecritures ecritureLoyers(const std::map<sqlite3_int64, QVariantList>& parLigne,
                                    const std::vector<sqlite3_int64>* rowids = nullptr) {
    std::vector<QVariantList> valeurs;
    if (rowids) {
        for (const sqlite3_int64 rowid : *rowids)
            valeurs.push_back(parLigne.at(rowid));
    } else {
        for (const auto& [rowid, ligne] : parLigne)
            valeurs.push_back(ligne);
    }
    return PlancherC::ecritures(EcritureRevision, valeurs);
}

// Each iteration times the revision, gives the rents back (untimed), times
// the floor's updates of the rows the revision wrote, with the values it
// wrote, and gives the rents back again.
void BM_Rapport_revision_loyer_sur_plancher_c(benchmark::State& state) {
    const QSqlDatabase db = baseDemo(static_cast<int>(state.range(0)));
    const PlancherC::Ecritures avant = ecritureLoyers(loyers(db));
    Declarations::BilanTraitement premiere;
    const std::vector<sqlite3_int64> revisees = PlancherC::lignesEcrites(
        db, QStringLiteral("Personnel"), [&] { premiere = Declarations::Revision_loyer(db); });
    const PlancherC::Ecritures plancher = ecritureLoyers(loyers(db), &revisees);
    PlancherC::ecrire(db, {avant});
    if (!complet(state, premiere) || revisees.empty()) {
        state.SkipWithError("la révision n'a révisé aucun loyer");
        return;
    }
    double totalRevision = 0;
    double totalC = 0;
    for (auto _ : state) {
        const auto debut = Horloge::now();
        const Declarations::BilanTraitement bilan = Declarations::Revision_loyer(db);
        const double t = secondesDepuis(debut);
        state.PauseTiming();
        PlancherC::ecrire(db, {avant});
        state.ResumeTiming();
        if (!complet(state, bilan))
            break;
        const double rc = chronometrerPlancher(state, db, plancher);
        state.PauseTiming();
        PlancherC::ecrire(db, {avant});
        state.ResumeTiming();
        if (rc < 0)
            break;
        state.SetIterationTime(t);
        totalRevision += t;
        totalC += rc;
    }
    if (totalC > 0) {
        const double n = static_cast<double>(state.iterations());
        PlancherC::compter(state, totalRevision / n, totalC / n);
    }
    state.counters["revises"] = static_cast<double>(revisees.size());
    state.SetItemsProcessed(state.iterations() *
                            static_cast<benchmark::IterationCount>(revisees.size()));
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
    benchmark::RegisterBenchmark("BM_Rapport_revision_loyer_sur_plancher_c",
                                 BM_Rapport_revision_loyer_sur_plancher_c)
        ->Arg(10000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fermerBases();
    return 0;
}
