// Cost of bringing a 5 000-person working file of the oldest schema version,
// holding a year of invoices, up to the current version through the upgrade
// chain, set against the bare cost of copying every row of the same file
// into a new, empty base of its version (what bringing the rows in costs
// with no step at all).
//
// The old file is made once, untimed: the demonstration data of a current
// base copied, table by table, into a base made at the oldest version, for
// the columns that version has. Each iteration then times, on fresh copies of
// that file made untimed:
//  - the whole chain, with the recalculation of every record it asks for
//    at its end timed on its own;
//  - the chain's copies alone: as many verified copies of the old file as
//    the chain makes, under the same names. The chain's own copies are of a
//    file that grows step by step, so these cost less; the counters give the
//    total size of both sets of copies;
//  - the baseline row copy.
//
// Then the cost of importing a 5 000-person Access working file of the
// oldest version, with a year of invoices, set against exporting every
// table of the same file with mdbtools (what reading its rows costs with no
// base to make). The Access file is made once, untimed, from the small one
// of the test data; each iteration times, the one first then the other in
// turn, so that neither always finds the file in the cache the other left:
//  - the whole import into a fresh folder, with the recalculation the
//    program asks for at its end, and within it the build of the base at
//    the file's version with its rows copied;
//  - mdb-export of each table to nowhere, one process a table, summed;
//  - an empty base of the file's version made, then the rows the import
//    copied inserted into it through SQLite's C interface, the floor of
//    the copy, then the file copied. The copy's own time is the build's
//    less the empty base's and the file copy's.
#include "benefits/recalcul.h"
#include "common/logeraerror.h"
#include "common/session.h"
#include "db/connexion.h"
#include "db/creationbase.h"
#include "demo/demodata.h"
#include "db/importaccess.h"
#include "db/majdb.h"
#include "db/sauvegarde.h"
#include "db/sql.h"
#include "db/transaction.h"

#include "fabriqueaccess.h"
#include "mesures.h"
#include "plancherc.h"
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <exception>

namespace {

constexpr int Annee = 2024;
constexpr double VersionAncienne = 1.0;

QString crochets(const QString& nom) {
    return QLatin1Char('[') + nom + QLatin1Char(']');
}

// Runs a statement in the engine's own SQL (ATTACH and schema-qualified
// names are outside the program's dialect).
QSqlQuery executerMoteur(const QSqlDatabase& db, const QString& sql,
                         const QVariantList& valeurs = {}) {
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& v : valeurs)
        q.addBindValue(v);
    if (!q.exec())
        throw LogeraError(NumeroErreur::Generique,
                          sql + QStringLiteral(" : ") + q.lastError().text());
    return q;
}

QStringList lister(const QSqlDatabase& db, const QString& sql, const QVariantList& valeurs = {}) {
    QSqlQuery q = executerMoteur(db, sql, valeurs);
    QStringList noms;
    while (q.next())
        noms << q.value(0).toString();
    return noms;
}

// The columns `table` has in the schema `schema` of the connection.
QStringList colonnes(const QSqlDatabase& db, const QString& schema, const QString& table) {
    return lister(db, QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"), {table, schema});
}

// Copies every row of the file `source` into the tables of the connection's
// file that it also has, for the columns both have, in one transaction. The
// rows already there (the single rows of a new base) give way to the
// source's.
void copierLignes(const QSqlDatabase& db, const QString& source) {
    executerMoteur(db, QStringLiteral("ATTACH DATABASE ? AS source"), {source});
    executerMoteur(db, QStringLiteral("PRAGMA foreign_keys = OFF"));
    {
        const QStringList tables =
            lister(db, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' "
                                      "AND name NOT LIKE 'sqlite~_%' ESCAPE '~'"));
        Transaction transaction(db);
        for (const QString& table : tables) {
            const QStringList chezSource = colonnes(db, QStringLiteral("source"), table);
            QStringList communes;
            for (const QString& c : colonnes(db, QStringLiteral("main"), table)) {
                if (chezSource.contains(c, Qt::CaseInsensitive))
                    communes << crochets(c);
            }
            if (communes.isEmpty())
                continue;
            executerMoteur(db, QStringLiteral("DELETE FROM main.%1").arg(crochets(table)));
            executerMoteur(db, QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM source.%1")
                                   .arg(crochets(table), communes.join(QStringLiteral(", "))));
        }
        transaction.valider();
    }
    executerMoteur(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    executerMoteur(db, QStringLiteral("DETACH DATABASE source"));
}

QString baseDemo(int personnes, const QTemporaryDir& dossier) {
    return Mesures::baseDemo(dossier.filePath(QStringLiteral("demo.mdb")), personnes, Annee);
}

// The same data in a working file of the oldest version, as an import of
// an old file leaves it before its upgrade, closed.
QString fichierAncien(int personnes, const QTemporaryDir& dossier) {
    const QString demo = baseDemo(personnes, dossier);
    const QString chemin = dossier.filePath(QStringLiteral("ancien.mdb"));
    const QString nom = QStringLiteral("bench_import_ancien");
    CreationBase::creerFichier(chemin, {Annee, {}, {}, VersionAncienne});
    {
        const QSqlDatabase db = Connexion::ouvrirFichier(chemin, nom);
        copierLignes(db, demo);
        executerMoteur(db, QStringLiteral("UPDATE Systeme SET [Version de la base] = ?"),
                       {VersionAncienne});
    }
    Connexion::fermer(nom);
    return chemin;
}

using Horloge = std::chrono::steady_clock;

double secondesDepuis(Horloge::time_point debut) {
    return std::chrono::duration<double>(Horloge::now() - debut).count();
}

// A fresh working copy "lgr.mdb" of `ancien` in `dossier`, made untimed.
QString copieDeTravail(const QString& ancien, const QDir& dossier) {
    const QString travail = dossier.filePath(QStringLiteral("lgr.mdb"));
    if (!QFile::copy(ancien, travail))
        throw LogeraError(NumeroErreur::Generique, QStringLiteral("copie de travail impossible"));
    return travail;
}

// The size of the copies the chain makes from the oldest version, found in
// `dossier`.
qint64 tailleCopies(const QDir& dossier) {
    qint64 taille = 0;
    for (const QString& tag : MajDb::copies(VersionAncienne))
        taille += QFileInfo(dossier.filePath(QStringLiteral("lgr.") + tag)).size();
    return taille;
}

struct Chaine {
    double totale = 0;
    double recalcul = 0;
    int etapes = 0;
    int recalcules = 0;
    qint64 tailleFinale = 0; // bytes
    qint64 tailleCopies = 0; // bytes, all the copies
};

// The upgrade chain of a fresh working copy of `ancien`, with the
// recalculation it asks for at its end.
Chaine chronometrerChaine(const QString& ancien, const QDir& dossier) {
    const QString travail = copieDeTravail(ancien, dossier);
    const QString nom = QStringLiteral("bench_import_chaine");
    Chaine chaine;
    bool interrompu = false;
    try {
        const QSqlDatabase db = Connexion::ouvrirFichier(travail, nom);
        MajDb::Rappels rappels;
        rappels.recalculer = [&](const QSqlDatabase& base) {
            const auto debut = Horloge::now();
            const Declarations::BilanTraitement bilan = Declarations::Recalcul_personne(base);
            chaine.recalcul = secondesDepuis(debut);
            chaine.recalcules = bilan.traites;
            interrompu = bilan.interrompu;
        };
        const auto debut = Horloge::now();
        chaine.etapes = MajDb::mettreAJour(db, rappels);
        chaine.totale = secondesDepuis(debut);
    } catch (...) {
        Connexion::fermer(nom);
        throw;
    }
    Connexion::fermer(nom);
    if (interrompu)
        throw LogeraError(NumeroErreur::Generique, QStringLiteral("recalcul interrompu"));
    chaine.tailleFinale = QFileInfo(travail).size();
    chaine.tailleCopies = tailleCopies(dossier);
    return chaine;
}

// How long `travail` takes on a connection of its own to `chemin`, the
// connection closed whatever happens.
template <typename F> double chronometrerSur(const QString& chemin, const QString& nom, F travail) {
    double t = 0;
    try {
        const QSqlDatabase db = Connexion::ouvrirFichier(chemin, nom);
        const auto debut = Horloge::now();
        travail(db);
        t = secondesDepuis(debut);
    } catch (...) {
        Connexion::fermer(nom);
        throw;
    }
    Connexion::fermer(nom);
    return t;
}

// As many verified copies of a fresh working copy of `ancien` as the chain
// makes, under the chain's names.
double chronometrerCopies(const QString& ancien, const QDir& dossier) {
    const QStringList tags = MajDb::copies(VersionAncienne);
    return chronometrerSur(copieDeTravail(ancien, dossier), QStringLiteral("bench_import_copies"),
                           [&](const QSqlDatabase& db) {
                               for (const QString& tag : tags)
                                   Sauvegarde::copieVerifiee(
                                       db, dossier.filePath(QStringLiteral("lgr.") + tag));
                           });
}

// Every row of `ancien` copied into a new, empty base of its version, the
// base made untimed.
double chronometrerCopieSimple(const QString& ancien, const QDir& dossier) {
    const QString chemin = dossier.filePath(QStringLiteral("simple.mdb"));
    CreationBase::creerFichier(chemin, {Annee, {}, {}, VersionAncienne});
    return chronometrerSur(chemin, QStringLiteral("bench_import_simple"),
                           [&](const QSqlDatabase& db) { copierLignes(db, ancien); });
}

double megaoctets(qint64 octets) {
    return static_cast<double>(octets) / (1 << 20);
}

void BM_Rapport_chaine_sur_copie_simple(benchmark::State& state) {
    QTemporaryDir dossier;
    const QString ancien = fichierAncien(static_cast<int>(state.range(0)), dossier);
    const int attendues = static_cast<int>(MajDb::copies(VersionAncienne).size());
    double totalChaine = 0;
    double totalRecalcul = 0;
    double totalCopies = 0;
    double totalSimple = 0;
    Chaine derniere;
    qint64 tailleCopiesDirectes = 0;
    for (auto _ : state) {
        QTemporaryDir essaiChaine;
        QTemporaryDir essaiCopies;
        QTemporaryDir essaiSimple;
        try {
            derniere = chronometrerChaine(ancien, QDir(essaiChaine.path()));
            totalCopies += chronometrerCopies(ancien, QDir(essaiCopies.path()));
            tailleCopiesDirectes = tailleCopies(QDir(essaiCopies.path()));
            totalSimple += chronometrerCopieSimple(ancien, QDir(essaiSimple.path()));
        } catch (const LogeraError& e) {
            state.SkipWithError(e.description().toStdString().c_str());
            break;
        }
        if (derniere.etapes != attendues) {
            state.SkipWithError("la chaîne n'a pas fait toutes ses étapes");
            break;
        }
        state.SetIterationTime(derniere.totale);
        totalChaine += derniere.totale;
        totalRecalcul += derniere.recalcul;
    }
    if (totalSimple > 0) {
        const double n = static_cast<double>(state.iterations());
        state.counters["chain_ms"] = 1000.0 * totalChaine / n;
        state.counters["copies_ms"] = 1000.0 * totalCopies / n;
        state.counters["recalcul_ms"] = 1000.0 * totalRecalcul / n;
        state.counters["copie_simple_ms"] = 1000.0 * totalSimple / n;
        state.counters["rapport"] = totalChaine / totalSimple;
    }
    state.counters["copies"] = attendues;
    state.counters["recalcules"] = derniere.recalcules;
    state.counters["fichier_Mo"] = megaoctets(QFileInfo(ancien).size());
    state.counters["fichier_final_Mo"] = megaoctets(derniere.tailleFinale);
    // The chain copies a file that grows step by step: these two sizes say
    // how far copies_ms, measured on the old file, falls short of its copies.
    state.counters["copies_chaine_Mo"] = megaoctets(derniere.tailleCopies);
    state.counters["copies_Mo"] = megaoctets(tailleCopiesDirectes);
}

// The Access file of `personnes` persons, made from the oldest of the small
// ones.
QString fichierAccess(int personnes, const QTemporaryDir& dossier) {
    return FabriqueAccess::agrandir(QStringLiteral(LOGERA_FICHIERS_ACCESS "/lgr-1.0.mdb"),
                                    dossier.filePath(QStringLiteral("access.mdb")), personnes);
}

// Runs an mdbtools command on `arguments`, its output sent to `sortie` (read
// back when empty); LogeraError when it does not end well.
QByteArray mdbtools(const QString& commande, const QStringList& arguments,
                    const QString& sortie = {}) {
    QProcess processus;
    if (!sortie.isEmpty())
        processus.setStandardOutputFile(sortie);
    processus.start(commande, arguments);
    if (!processus.waitForFinished(-1) || processus.exitStatus() != QProcess::NormalExit ||
        processus.exitCode() != 0)
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("%1 %2 : %3")
                              .arg(commande, arguments.join(QLatin1Char(' ')),
                                   QString::fromLocal8Bit(processus.readAllStandardError())));
    return processus.readAllStandardOutput();
}

QStringList tablesAccess(const QString& access) {
    return QString::fromUtf8(mdbtools(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), access}))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Every table of `access` exported by mdb-export to nowhere, one process a
// table, their times summed.
double chronometrerExport(const QString& access, const QStringList& tables) {
    double total = 0;
    for (const QString& table : tables) {
        const auto debut = Horloge::now();
        mdbtools(QStringLiteral("mdb-export"), {access, table}, QProcess::nullDevice());
        total += secondesDepuis(debut);
    }
    return total;
}

struct Import {
    double secondes = 0;
    // From the announce of the reading to that of the upgrade: the base made
    // at the file's version, its rows copied, the copy left beside it made.
    double construction = 0;
    qint64 lignes = 0; // rows copied
};

// The whole import of `access` into a fresh folder, with the recalculation
// the program asks for.
Import chronometrerImport(const QString& access) {
    QTemporaryDir essai;
    ImportAccess::Options options;
    options.recalculer = Declarations::recalculerOuLister;
    QList<Horloge::time_point> annonces;
    options.etape = [&](const QString&) { annonces.append(Horloge::now()); };
    const auto debut = Horloge::now();
    const ImportAccess::Bilan bilan =
        ImportAccess::importer(access, essai.filePath(QStringLiteral("lgr.mdb")), options);
    Import import{secondesDepuis(debut), 0, 0};
    if (annonces.size() < 2)
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("l'importation n'a pas annoncé ses étapes"));
    import.construction = std::chrono::duration<double>(annonces[1] - annonces[0]).count();
    if (!bilan.fichesACompleter.isEmpty())
        throw LogeraError(NumeroErreur::Generique, QStringLiteral("recalcul interrompu"));
    for (const qint64 n : bilan.lignes)
        import.lignes += n;
    return import;
}

double mediane(QList<double> valeurs) {
    std::sort(valeurs.begin(), valeurs.end());
    const qsizetype n = valeurs.size();
    return n % 2 ? valeurs[n / 2] : (valeurs[n / 2 - 1] + valeurs[n / 2]) / 2;
}

// What the import's copy of rows writes, read from the copy of the base at
// the file's version an import leaves beside what it makes: each table it
// copied, in the order of the file's `tables`, emptied of the rows the new
// base was made with, then its rows.
struct CopieAccess {
    double version = 0;
    int annee = 0;
    std::vector<PlancherC::Ecritures> ecritures;
    QByteArray empreinte; // of the base the copy made
};

CopieAccess copieAccess(const QString& access, const QStringList& tables) {
    QTemporaryDir essai;
    const ImportAccess::Bilan bilan =
        ImportAccess::importer(access, essai.filePath(QStringLiteral("lgr.mdb")));
    if (bilan.copie.isEmpty())
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("l'importation n'a pas laissé sa copie"));
    CopieAccess copie;
    copie.version = bilan.versionSource;
    const QString nom = QStringLiteral("bench_import_copie_access");
    try {
        const QSqlDatabase db = Connexion::ouvrirFichier(bilan.copie, nom);
        copie.annee =
            Sql::valeur(db, QStringLiteral("SELECT Annee_en_cours FROM Constantes")).toInt();
        for (const QString& nomAccess : tables) {
            for (auto it = bilan.lignes.cbegin(); it != bilan.lignes.cend(); ++it) {
                if (it.key().compare(nomAccess, Qt::CaseInsensitive) != 0)
                    continue;
                const QString table = crochets(it.key());
                copie.ecritures.push_back(
                    PlancherC::ecritures(QStringLiteral("DELETE FROM %1").arg(table)));
                if (it.value() > 0)
                    copie.ecritures.push_back(PlancherC::insertions(
                        table,
                        PlancherC::lignesLues(
                            db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table))));
            }
        }
        copie.empreinte = PlancherC::empreinte(db);
    } catch (...) {
        Connexion::fermer(nom);
        throw;
    }
    Connexion::fermer(nom);
    return copie;
}

struct Plancher {
    double creation = 0;  // the empty base made
    double ecriture = 0;  // the rows written
    double copie = 0;     // the file copied, as the import's copy beside it
    QByteArray empreinte; // when asked for
};

// An empty base of the file's version made in a fresh folder, then the
// copy's writes made on it through SQLite's C interface, with the settings
// of the import's build (no journal, no wait for the disk, no overwriting,
// no foreign keys checked), then the file copied; each timed.
Plancher chronometrerPlancher(const CopieAccess& copie, bool avecEmpreinte = false) {
    QTemporaryDir essai;
    const QString chemin = essai.filePath(QStringLiteral("plancher.mdb"));
    Plancher plancher;
    auto debut = Horloge::now();
    CreationBase::creerFichier(chemin, {copie.annee, {}, {}, copie.version});
    plancher.creation = secondesDepuis(debut);
    const QString nom = QStringLiteral("bench_import_plancher");
    try {
        const QSqlDatabase db = Connexion::ouvrirFichier(chemin, nom);
        for (const char* reglage : {"PRAGMA synchronous = OFF", "PRAGMA journal_mode = OFF",
                                    "PRAGMA secure_delete = OFF", "PRAGMA foreign_keys = OFF"})
            executerMoteur(db, QString::fromLatin1(reglage));
        debut = Horloge::now();
        PlancherC::ecrire(db, copie.ecritures);
        plancher.ecriture = secondesDepuis(debut);
        if (avecEmpreinte)
            plancher.empreinte = PlancherC::empreinte(db);
    } catch (...) {
        Connexion::fermer(nom);
        throw;
    }
    Connexion::fermer(nom);
    debut = Horloge::now();
    if (!QFile::copy(chemin, essai.filePath(QStringLiteral("copie.mdb"))))
        throw LogeraError(NumeroErreur::Generique, QStringLiteral("copie du plancher impossible"));
    plancher.copie = secondesDepuis(debut);
    return plancher;
}

void BM_Rapport_import_access_sur_export(benchmark::State& state) {
    QTemporaryDir dossier;
    QString access;
    QStringList tables;
    try {
        access = fichierAccess(static_cast<int>(state.range(0)), dossier);
        tables = tablesAccess(access);
    } catch (const LogeraError& e) {
        state.SkipWithError(e.description().toStdString().c_str());
        return;
    }
    CopieAccess copie;
    try {
        copie = copieAccess(access, tables);
        if (chronometrerPlancher(copie, true).empreinte != copie.empreinte) {
            state.SkipWithError("le plancher C n'écrit pas ce qu'écrit la copie de l'importation");
            return;
        }
    } catch (const LogeraError& e) {
        state.SkipWithError(e.description().toStdString().c_str());
        return;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    QList<double> imports;
    QList<double> exports;
    QList<double> copies;
    QList<double> planchers;
    QList<double> basesVides;
    Import dernier;
    for (auto _ : state) {
        const bool importDAbord = imports.size() % 2 == 0;
        Plancher plancher;
        try {
            if (!importDAbord)
                exports.append(chronometrerExport(access, tables));
            dernier = chronometrerImport(access);
            if (importDAbord)
                exports.append(chronometrerExport(access, tables));
            plancher = chronometrerPlancher(copie);
        } catch (const LogeraError& e) {
            state.SkipWithError(e.description().toStdString().c_str());
            break;
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.SetIterationTime(dernier.secondes);
        imports.append(dernier.secondes);
        copies.append(dernier.construction - plancher.creation - plancher.copie);
        basesVides.append(plancher.creation);
        planchers.append(plancher.ecriture);
    }
    if (!imports.isEmpty() && imports.size() == exports.size()) {
        const double dureeImport = mediane(imports);
        const double dureeExport = mediane(exports);
        state.counters["import_ms"] = 1000.0 * dureeImport;
        state.counters["export_ms"] = 1000.0 * dureeExport;
        state.counters["rapport"] = dureeImport / dureeExport;
        state.counters["copie_lignes_ms"] = 1000.0 * mediane(copies);
        state.counters["base_vide_ms"] = 1000.0 * mediane(basesVides);
        PlancherC::compter(state, mediane(copies), mediane(planchers));
    }
    state.counters["tables"] = static_cast<double>(tables.size());
    state.counters["lignes"] = static_cast<double>(dernier.lignes);
    state.counters["fichier_Mo"] = megaoctets(QFileInfo(access).size());
}

} // namespace

int main(int argc, char** argv) {
    return Mesures::executer(
        argc, argv,
        {{"BM_Rapport_chaine_sur_copie_simple", BM_Rapport_chaine_sur_copie_simple},
         {"BM_Rapport_import_access_sur_export", BM_Rapport_import_access_sur_export}},
        5000, 3);
}
