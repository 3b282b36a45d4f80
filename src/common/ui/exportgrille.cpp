/*
 * Saves a grid to a spreadsheet file, from the choice of the path to the message that gives the
 * row count. exporter() drives the steps: it asks for the file, lists the visible columns, wraps
 * the grid's model in a view limited to those columns and to rows that show something, then hands
 * that view to the writer. The button and the context menu both end in exporter(). The view copies
 * no cells, so the grid's model must stay alive and unchanged while the file is written.
 */
#include "exportgrille.h"

#include "common/exporttableur.h"
#include "common/fichierecrit.h"
#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/ui/modelegrille.h"
#include "db/dbvalues.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>

namespace ExportGrille {

namespace {

// The grid's shown columns over its model, each value typed by the kind
// the grid gives its column.
class VueExport : public QAbstractTableModel {
public:
    // The cast gives null for a model that is not a ModeleGrille; its values then go out without
    // conversion. The list of kept rows is built once, here.
    VueExport(const QAbstractItemModel& source, QList<int> colonnes)
        : m_source(source), m_colonnes(std::move(colonnes)),
          m_grille(dynamic_cast<const ModeleGrille*>(&source)) {
        // A row with nothing shown (the row where a new entry is typed) is
        // not data.
        for (int r = 0; r < m_source.rowCount(); ++r) {
            for (int c : std::as_const(m_colonnes)) {
                // data() without a role reads the displayed text, and one non-empty cell is enough
                // to keep the row. A false switch counts, since it shows "Non".
                if (!m_source.data(m_source.index(r, c)).toString().isEmpty()) {
                    m_lignes << r;
                    break;
                }
            }
        }
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_lignes.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_colonnes.size());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        const int colonne = m_colonnes.value(section);
        if (role == ExportTableur::RoleMonnaie && orientation == Qt::Horizontal && m_grille &&
            m_grille->nature(colonne) == ModeleGrille::Nature::Montant)
            return true;
        return m_source.headerData(colonne, orientation, role);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Both numbers are translated to the model's: with column 1 hidden out of four, m_colonnes
        // is 0, 2, 3 and exported column 1 reads model column 2.
        const QModelIndex source =
            m_source.index(m_lignes.value(index.row()), m_colonnes.value(index.column()));
        const QVariant v = m_source.data(source, role);
        // Null values leave before the conversions, so that an empty cell is not turned into a
        // number or a switch.
        if (role != Qt::EditRole || !m_grille || v.isNull())
            return v;
        using N = ModeleGrille::Nature;
        switch (m_grille->nature(source.column())) {
        case N::Date: {
            const QDate d = ValeursBase::date(v);
            return d.isValid() ? QVariant(d) : QVariant();
        }
        case N::Booleen:
            return ValeursBase::booleen(v);
        case N::Montant:
        case N::Nombre:
            return ValeursBase::nombre(v);
        case N::Texte:
            break;
        }
        return v;
    }

private:
    const QAbstractItemModel& m_source;
    QList<int> m_colonnes;
    const ModeleGrille* m_grille;
    QList<int> m_lignes;
};

const QString Xlsx = QStringLiteral("Classeur (*.xlsx)");
const QString Csv = QStringLiteral("Texte CSV (*.csv)");

} // namespace

QString choisirFichier(QWidget* parent, const QString& titre) {
    QString filtre = Xlsx;
    // The replacement of an existing file is asked once the extension is
    // known, through the program's own question.
    QString fichier = QFileDialog::getSaveFileName(
        parent, QStringLiteral("Exporter"),
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(FichierEcrit::nomDepuisTitre(titre) + QStringLiteral(".xlsx")),
        Xlsx + QStringLiteral(";;") + Csv, &filtre, QFileDialog::DontConfirmOverwrite);
    if (fichier.isEmpty())
        return {};
    // The chosen type matters only for a name with neither extension: "liste" under the CSV type
    // becomes "liste.csv", while a typed "liste.csv" keeps its extension whatever the type.
    const QString extension = filtre == Csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    if (!fichier.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) &&
        !fichier.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        fichier += extension;
    if (!FichierEcrit::remplacementAccepte(fichier, QStringLiteral("Exporter")))
        return {};
    return fichier;
}

void annoncer(int lignes, const QString& fichier) {
    // The path goes in last: each arg() fills the lowest marker left, so a "%1" inside a file name
    // is not taken for one.
    afficher(information(
        QStringLiteral("Exporter"),
        QStringLiteral("%1 %2 dans « %3 ».")
            .arg(lignes)
            .arg(lignes > 1 ? QStringLiteral("lignes exportées") : QStringLiteral("ligne exportée"))
            .arg(QDir::toNativeSeparators(fichier))));
}

void exporter(QTableView* grille, const QString& titre, const QSet<int>& exclues) {
    const QAbstractItemModel* modele = grille->model();
    if (!modele)
        return;
    const QString fichier = choisirFichier(grille->window(), titre);
    if (fichier.isEmpty())
        return;
    try {
        // The columns in the order the grid shows them.
        QList<int> colonnes;
        const QHeaderView* entetes = grille->horizontalHeader();
        for (int v = 0; v < entetes->count(); ++v) {
            // v is the position on screen and c the model column: a column 2 dragged to the front
            // has v = 0 and c = 2. Hidden and excluded columns are tested on c.
            const int c = entetes->logicalIndex(v);
            if (!grille->isColumnHidden(c) && !exclues.contains(c))
                colonnes << c;
        }
        const VueExport vue(*modele, colonnes);
        ExportTableur::Options options;
        options.feuille = ExportTableur::nomDeFeuille(titre);
        ExportTableur::ecrire(vue, fichier, ExportTableur::formatDuFichier(fichier), options);
        // Reached only when the writing did not throw; the count is that of the rows kept by the
        // view, not of the model.
        annoncer(vue.rowCount(), fichier);
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Exporter"),
                               grille->window()->objectName());
    }
}

QPushButton* bouton(QWidget* parent, const std::function<QTableView*()>& grille,
                    const QString& titre, const QSet<int>& exclues) {
    auto* b = new QPushButton(QStringLiteral("Exporter…"), parent);
    b->setObjectName(QStringLiteral("Exporter"));
    b->setToolTip(QStringLiteral("Enregistrer la liste en classeur (.xlsx) ou en CSV"));
    // The function is called at each click, not now, and must return a grid because exporter()
    // uses it at once. With parent as context, the connection ends when parent is destroyed.
    QObject::connect(b, &QPushButton::clicked, parent,
                     [grille, titre, exclues] { exporter(grille(), titre, exclues); });
    return b;
}

void permettre(QTableView* grille, const QString& titre, const QSet<int>& exclues) {
    // Beside whatever else the grid's menu offers.
    grille->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Without this test, a grid with no other action would get a menu that begins with a
    // separator.
    if (!grille->actions().isEmpty()) {
        auto* separateur = new QAction(grille);
        separateur->setSeparator(true);
        grille->addAction(separateur);
    }
    auto* action = new QAction(QStringLiteral("Exporter…"), grille);
    action->setObjectName(QStringLiteral("Exporter"));
    QObject::connect(action, &QAction::triggered, grille,
                     [grille, titre, exclues] { exporter(grille, titre, exclues); });
    grille->addAction(action);
}

} // namespace ExportGrille
