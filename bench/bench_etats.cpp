// Cost of printing the rent invoices (report 6) of 1 000 invoices to PDF:
// reading them under the selection formula, pouring them into the
// template, laying the pages out and writing the file. Set against the bare
// cost of writing the same text lines to a PDF with one drawText a line and
// no layout at all; the ratio of the two is reported with the first.
#include "db/connexion.h"
#include "db/creationbase.h"
#include "demo/demodata.h"
#include "db/sql.h"
#include "mesures.h"
#include "reports/documentetat.h"
#include "reports/rendu/miseenpage.h"
#include "reports/valeursnommees.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int Factures = 1000;
constexpr int Annee = 2024;

QTemporaryDir& dossier() {
    static QTemporaryDir d;
    return d;
}

// A demonstration year of rent invoices, cut down to exactly 1 000.
QSqlDatabase baseFactures() {
    static QSqlDatabase db;
    if (db.isValid())
        return db;
    const QString chemin = dossier().filePath(QStringLiteral("lgr.mdb"));
    CreationBase::creerFichier(chemin, {Annee, {}, {}});
    db = Connexion::ouvrirFichier(chemin, QStringLiteral("bench_etats"));
    DonneesDemo::creer(db, {260, Annee, DonneesDemo::Options().graine}, QDate(Annee + 1, 1, 1));
    Sql::executer(db, QStringLiteral("DELETE FROM [Factures loyer] WHERE rowid NOT IN (SELECT "
                                     "rowid FROM [Factures loyer] ORDER BY rowid LIMIT %1)")
                          .arg(Factures));
    return db;
}

Etats::DemandeEtat demande(const QSqlDatabase& db) {
    return {6, {}, Etats::valeursNommees(db, 6), QDate(Annee + 1, 1, 2)};
}

// The whole text, for the baseline's lines.
Etats::DocumentEtat composer(const QSqlDatabase& db) {
    return Etats::composer(db, demande(db));
}

// The printed text of the invoices, line by line, as the baseline writes it.
QStringList lignesDuTexte(const Etats::DocumentEtat& document) {
    QTextDocument texte;
    texte.setHtml(document.html);
    return texte.toPlainText().split(u'\n');
}

// One drawText a line, a new page when the page is full.
void ecrireLignes(const QStringList& lignes, QIODevice& sortie) {
    QPdfWriter pdf(&sortie);
    pdf.setResolution(300);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&pdf);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    const qreal pas = QFontMetricsF(p.font(), &pdf).lineSpacing();
    const qreal bas = pdf.height() - pas;
    qreal y = pas;
    for (const QString& ligne : lignes) {
        if (y > bas) {
            pdf.newPage();
            y = pas;
        }
        p.drawText(QPointF(0, y), ligne);
        y += pas;
    }
}

// The best of three writes, after one that loads the fonts and warms the
// writer up.
double secondesReference(const QStringList& lignes) {
    double meilleure = 1e9;
    for (int i = 0; i < 4; ++i) {
        QBuffer tampon;
        tampon.open(QIODevice::WriteOnly);
        const auto debut = std::chrono::steady_clock::now();
        ecrireLignes(lignes, tampon);
        const double duree =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        if (i > 0)
            meilleure = std::min(meilleure, duree);
    }
    return meilleure;
}

void BM_Etat6_factures_loyer_pdf(benchmark::State& state) {
    const QSqlDatabase db = baseFactures();
    const QString pdf = dossier().filePath(QStringLiteral("factures.pdf"));
    const QStringList lignes = lignesDuTexte(composer(db));
    double reference = secondesReference(lignes);
    double total = 0;
    for (auto _ : state) {
        const auto debut = std::chrono::steady_clock::now();
        // As the program prints: composed as the parts are laid out.
        Etats::ecrirePdf(Etats::composerEnParties(db, demande(db)), pdf);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    }
    // Measured again after the report: the same writes run faster once the
    // process has drawn with the fonts; the best is the baseline.
    reference = std::min(reference, secondesReference(lignes));
    state.counters["factures"] = Factures;
    state.counters["reference_ms"] = reference * 1000;
    state.counters["pdf_ms"] = total * 1000 / static_cast<double>(state.iterations());
    state.counters["rapport_sur_reference"] =
        total / static_cast<double>(state.iterations()) / reference;
}

void BM_Reference_drawText_memes_lignes(benchmark::State& state) {
    const QStringList lignes = lignesDuTexte(composer(baseFactures()));
    for (auto _ : state) {
        QBuffer tampon;
        tampon.open(QIODevice::WriteOnly);
        ecrireLignes(lignes, tampon);
    }
    state.counters["lignes"] = static_cast<double>(lignes.size());
}

BENCHMARK(BM_Etat6_factures_loyer_pdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Reference_drawText_memes_lignes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return Mesures::executerEnAffichant<QGuiApplication>(argc, argv);
}
