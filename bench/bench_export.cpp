// Cost of exporting a 100 000-row, 8-column list (codes, names, dates,
// amounts) to an .xlsx workbook, set in the same run against writing the
// same rows as plain CSV text with no quoting, guard or typing: a loop of
// number and date conversions and one file write. The program's own CSV
// export of the rows is timed too.
#include "common/exporttableur.h"
#include "mesures.h"

#include <QAbstractTableModel>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <vector>

namespace {

// A list as a grid would show it, held in plain vectors so that reading the
// model costs next to nothing beside the writing.
class Liste : public QAbstractTableModel {
public:
    explicit Liste(int lignes) {
        static const QStringList noms = {QStringLiteral("ANDRÉ"), QStringLiteral("LEFÈVRE"),
                                         QStringLiteral("DUPONT"), QStringLiteral("de VILLIERS")};
        static const QStringList prenoms = {QStringLiteral("Hélène"), QStringLiteral("Éric"),
                                            QStringLiteral("Claire"), QStringLiteral("Jérôme")};
        static const QStringList etablissements = {QStringLiteral("Collège Jean Jaurès"),
                                                   QStringLiteral("Lycée Victor Hugo")};
        m_lignes.reserve(lignes);
        for (int i = 0; i < lignes; ++i)
            m_lignes.push_back({i + 1, noms[i % 4], prenoms[(i / 4) % 4], etablissements[i % 2],
                                QDate(2024, 1, 1).addDays(i % 366), 350.0 + (i % 500) * 1.37,
                                40.0 + (i % 90) * 0.55, (i % 7) * -12.5});
    }

    int rowCount(const QModelIndex& = {}) const override {
        return static_cast<int>(m_lignes.size());
    }
    int columnCount(const QModelIndex& = {}) const override { return Entetes.size(); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::EditRole && role != Qt::DisplayRole)
            return {};
        const Ligne& l = m_lignes[index.row()];
        switch (index.column()) {
        case 0:
            return l.code;
        case 1:
            return l.nom;
        case 2:
            return l.prenom;
        case 3:
            return l.etablissement;
        case 4:
            return l.entree;
        case 5:
            return l.loyer;
        case 6:
            return l.charges;
        default:
            return l.solde;
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == ExportTableur::RoleMonnaie)
            return section >= 5; // the three amounts
        return o == Qt::Horizontal && role == Qt::DisplayRole ? Entetes.value(section) : QVariant();
    }

    // The rows as bare text: fields joined by ';', one line each.
    void ecrireTexte(const QString& fichier) const {
        QByteArray texte;
        for (const Ligne& l : m_lignes)
            texte += (QString::number(l.code) + u';' + l.nom + u';' + l.prenom + u';' +
                      l.etablissement + u';' + l.entree.toString(QStringLiteral("dd/MM/yyyy")) +
                      u';' + QString::number(l.loyer) + u';' + QString::number(l.charges) + u';' +
                      QString::number(l.solde) + QStringLiteral("\r\n"))
                         .toUtf8();
        QFile f(fichier);
        if (f.open(QIODevice::WriteOnly))
            f.write(texte);
    }

private:
    struct Ligne {
        int code;
        QString nom, prenom, etablissement;
        QDate entree;
        double loyer, charges, solde;
    };
    inline static const QStringList Entetes = {
        QStringLiteral("Code personnel"), QStringLiteral("Nom"),    QStringLiteral("Prénom"),
        QStringLiteral("Établissement"),  QStringLiteral("Entrée"), QStringLiteral("Loyer"),
        QStringLiteral("Charges"),        QStringLiteral("Solde")};
    std::vector<Ligne> m_lignes;
};

using Horloge = std::chrono::steady_clock;

template <typename F> double secondes(F f) {
    const auto debut = Horloge::now();
    f();
    return std::chrono::duration<double>(Horloge::now() - debut).count();
}

// Each iteration writes the workbook, then the program's CSV, then the bare
// text, one after the other on the same folder. The reported time is the
// workbook's; "rapport" is its total over the bare text's.
void BM_Export_xlsx_sur_csv_brut(benchmark::State& state) {
    const Liste liste(static_cast<int>(state.range(0)));
    QTemporaryDir dossier;
    const ExportTableur::Options options;
    double xlsx = 0, csv = 0, brut = 0;
    for (auto _ : state) {
        const double t = secondes([&] {
            ExportTableur::ecrire(liste, dossier.filePath(QStringLiteral("liste.xlsx")),
                                  ExportTableur::Format::Xlsx, options);
        });
        csv += secondes([&] {
            ExportTableur::ecrire(liste, dossier.filePath(QStringLiteral("liste.csv")),
                                  ExportTableur::Format::Csv);
        });
        brut += secondes([&] { liste.ecrireTexte(dossier.filePath(QStringLiteral("brut.csv"))); });
        state.SetIterationTime(t);
        xlsx += t;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["xlsx_ms"] = 1000.0 * xlsx / n;
    state.counters["export_csv_ms"] = 1000.0 * csv / n;
    state.counters["csv_ms"] = 1000.0 * brut / n;
    state.counters["rapport"] = xlsx / brut;
    state.counters["xlsx_Mo"] =
        static_cast<double>(QFileInfo(dossier.filePath(QStringLiteral("liste.xlsx"))).size()) /
        (1 << 20);
}

} // namespace

int main(int argc, char** argv) {
    return Mesures::executer(
        argc, argv, {{"BM_Export_xlsx_sur_csv_brut", BM_Export_xlsx_sur_csv_brut}}, 100000, 3);
}
