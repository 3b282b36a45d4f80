/*
 * Shows an establishment's meter readings on one tab per energy, with the grid and the model of a
 * tab at the same position in m_grilles and m_modeles. Readings are written row by row: when the
 * grid moves to another row, when the tab is left, before printing, and on closing if the user
 * agrees. m_ongletCourant holds the last tab accepted, which lets a refused save bring the user
 * back. Tabs other than the first are read when they are shown.
 */
#include "indexgeneraux.h"
#include "common/ui/exportgrille.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/session.h"
#include "common/ui/decimalentry.h"
#include "common/ui/fenetreenfant.h"
#include "common/ui/saisiedate.h"
#include "common/ui/saisiegrille.h"
#include "reference/indexgeneraux.h"
#include "reference/ui/modeleindexgeneraux.h"
#include "reports/ui/impression.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString Module = QStringLiteral("Index_generaux");

void erreur(const LogeraError& e, const QString& procedure) {
    afficherErreurStandard(e.numero(), e.description(), procedure, Module);
}

// Dates are typed in the program's date box; a reading with the decimal
// entry conventions (a full stop gives the decimal separator).
class DelegueReleve : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The date column gets its own box and skips the default editor. Of the others, only a line
    // edit in the reading column receives the decimal conventions.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (index.column() == ModeleIndexGeneraux::DateSaisie)
            return new SaisieDate(parent);
        QWidget* editeur = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* ligne = qobject_cast<QLineEdit*>(editeur);
            ligne && index.column() == ModeleIndexGeneraux::Index)
            SaisieDecimale::appliquer(ligne, {SaisieDecimale::Separateur::Session, true, {}});
        return editeur;
    }

    void setEditorData(QWidget* editeur, const QModelIndex& index) const override {
        // The date box is filled by hand here; other editors are left to Qt's default mechanism. A
        // cell without a valid date gives the box a null date.
        if (auto* date = qobject_cast<SaisieDate*>(editeur))
            date->setDate(index.data(Qt::EditRole).toDate());
        else
            QStyledItemDelegate::setEditorData(editeur, index);
    }

    // A date that does not exist is refused by the box itself (the user
    // is told) and the cell keeps its date.
    void setModelData(QWidget* editeur, QAbstractItemModel* modele,
                      const QModelIndex& index) const override {
        if (auto* date = qobject_cast<SaisieDate*>(editeur)) {
            if (date->valider())
                modele->setData(index, date->date());
        } else {
            QStyledItemDelegate::setModelData(editeur, modele, index);
        }
    }
};

} // namespace

QSize Index_generaux::sizeHint() const {
    return QSize(620, 400);
}

Index_generaux::Index_generaux(const QSqlDatabase& db, int code, const QString& libelle,
                               QWidget* parent)
    : QWidget(parent), m_db(db), m_code(code) {
    setObjectName(Module);
    setWindowTitle(QStringLiteral("Index généraux - ") + libelle);

    m_onglets = new QTabWidget(this);
    m_onglets->setObjectName(QStringLiteral("SSTab1"));
    const QList<IndexGeneraux::Energie>& energies = IndexGeneraux::energies();
    for (int onglet = 0; onglet < energies.size(); ++onglet) {
        const IndexGeneraux::Energie& e = energies[onglet];
        auto* modele = new ModeleIndexGeneraux(m_db, m_code, e.code, this);
        auto* grille = new QTableView(m_onglets);
        // This name is also used in error reports, where "_BeforeUpdate" is added to it.
        grille->setObjectName(e.grille);
        grille->setModel(modele);
        // A delegate serves one grid: its editors report to every grid it serves.
        grille->setItemDelegate(new DelegueReleve(grille));
        grille->setSelectionBehavior(QAbstractItemView::SelectRows);
        grille->setSelectionMode(QAbstractItemView::SingleSelection);
        grille->setEditTriggers(QAbstractItemView::DoubleClicked |
                                QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
        grille->horizontalHeader()->setStretchLastSection(true);
        grille->setColumnWidth(ModeleIndexGeneraux::DateSaisie, 110);
        grille->setColumnWidth(ModeleIndexGeneraux::Index, 120);
        grille->setWordWrap(false);

        // Delete, or the grid's context menu, takes the current row away.
        auto* suppression = new QAction(QStringLiteral("Supprimer la ligne"), grille);
        suppression->setObjectName(QStringLiteral("Supprimer_ligne"));
        suppression->setShortcut(QKeySequence::Delete);
        // The shortcut acts only while the grid itself has the focus, so Delete in an open cell
        // editor still erases a character.
        suppression->setShortcutContext(Qt::WidgetShortcut);
        grille->addAction(suppression);
        grille->setContextMenuPolicy(Qt::ActionsContextMenu);
        connect(suppression, &QAction::triggered, this, &Index_generaux::Supprimer_ligne_Click);
        ExportGrille::permettre(grille, QStringLiteral("Index généraux"));

        // Connected after setModel(), which gives the view a new selection model; a connection
        // made earlier would listen to the wrong one. The tab number is captured by value because
        // the loop variable changes.
        connect(grille->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, onglet](const QModelIndex& courant, const QModelIndex& precedent) {
                    ligneQuittee(onglet, courant, precedent);
                });
        m_onglets->addTab(grille, e.onglet);
        m_grilles.append(grille);
        m_modeles.append(modele);
    }
    // Connected only after the loop: adding the first tab makes it current and emits
    // currentChanged, at a moment when m_modeles does not hold its model yet.
    connect(m_onglets, &QTabWidget::currentChanged, this, &Index_generaux::SSTab1_Click);

    // The grid is looked up when it is asked for, so the export follows the tab on display.
    QPushButton* exporter = ExportGrille::bouton(
        this, [this] { return m_grilles.at(m_onglets->currentIndex()); },
        QStringLiteral("Index généraux"));
    auto* imprimer = new QPushButton(QStringLiteral("Imprimer"), this);
    imprimer->setObjectName(QStringLiteral("Imprimer"));
    auto* fermer = new QPushButton(QStringLiteral("Fermer"), this);
    fermer->setObjectName(QStringLiteral("Fermer"));
    connect(imprimer, &QPushButton::clicked, this, &Index_generaux::Imprimer_Click);
    connect(fermer, &QPushButton::clicked, this, &Index_generaux::Fermer_Click);
    // Escape in a cell being edited drops that edit, as everywhere in a grid.
    fermerAvecEchap(this, [this] {
        // Only the grid of the visible tab can hold the edit that Escape should drop. When the
        // call returns false, Escape closes the window.
        if (!terminerSaisie(m_grilles.at(m_onglets->currentIndex()), false))
            Fermer_Click();
    });

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(exporter);
    boutons->addStretch();
    boutons->addWidget(imprimer);
    boutons->addWidget(fermer);
    auto* l = new QVBoxLayout(this);
    l->addWidget(m_onglets, 1);
    l->addLayout(boutons);

    try {
        // The tab signal was not connected while the tabs were added, so the first tab has to be
        // read here.
        m_modeles.front()->relire();
    } catch (const LogeraError& e) {
        erreur(e, QStringLiteral("Form_Load"));
    }
}

void Index_generaux::relire(int onglet) {
    try {
        m_modeles.at(onglet)->relire();
    } catch (const LogeraError& e) {
        erreur(e, QStringLiteral("SSTab1_Click"));
    }
}

// Leaving a tab writes what was typed on it; a refusal keeps the user on
// it. The tab shown reads its readings again.
void Index_generaux::SSTab1_Click(int onglet) {
    // The tab widget has already switched when this runs, so the tab being left is known only from
    // m_ongletCourant.
    const int avant = m_ongletCourant;
    if (onglet != avant && !enregistrerOnglet(avant)) {
        // Without the blocker, going back would emit currentChanged and enter this method again.
        // Example: going from tab 0 to tab 2 with a refused row returns to tab 0, and tab 2 is not
        // read.
        const QSignalBlocker bloque(m_onglets);
        m_onglets->setCurrentIndex(avant);
        return;
    }
    // Changed only once the old tab is written, so that it always names a tab the user was allowed
    // to reach.
    m_ongletCourant = onglet;
    relire(onglet);
}

// The grid has left a row: the row is written when it was typed or
// changed. A refused row is reported and made current again.
void Index_generaux::ligneQuittee(int onglet, const QModelIndex& courant,
                                  const QModelIndex& precedent) {
    ModeleIndexGeneraux* modele = m_modeles.at(onglet);
    // Nothing is written when there was no previous row, when the move stays within the row, or
    // when the row left has no changes.
    if (!precedent.isValid() || courant.row() == precedent.row() ||
        !modele->estModifiee(precedent.row()))
        return;
    try {
        modele->enregistrer(precedent.row());
    } catch (const LogeraError& e) {
        QTableView* grille = m_grilles.at(onglet);
        erreur(e, grille->objectName() + QStringLiteral("_BeforeUpdate"));
        // After the move under way has ended.
        const QPersistentModelIndex retour(precedent);
        // Queued because the selection model is still changing the current row while this signal
        // is handled. With the grid as context, the call is dropped if the grid is destroyed
        // first.
        QMetaObject::invokeMethod(
            grille,
            [grille, retour] {
                if (retour.isValid())
                    grille->setCurrentIndex(retour);
            },
            Qt::QueuedConnection);
    }
}

// Writes the changed rows one at a time and asks for the first changed row again after each,
// instead of counting on, since a save may change which rows remain. The loop ends only if a row
// that was saved no longer counts as changed.
bool Index_generaux::enregistrerOnglet(int onglet) {
    ModeleIndexGeneraux* modele = m_modeles.at(onglet);
    for (int ligne = modele->premiereLigneModifiee(); ligne >= 0;
         ligne = modele->premiereLigneModifiee()) {
        try {
            modele->enregistrer(ligne);
        } catch (const LogeraError& e) {
            QTableView* grille = m_grilles.at(onglet);
            erreur(e, grille->objectName() + QStringLiteral("_BeforeUpdate"));
            {
                // The refused row may be on a tab that is not visible, when everything is being
                // saved. Its tab is brought forward with signals blocked, because SSTab1_Click()
                // would start another save.
                const QSignalBlocker bloque(m_onglets);
                m_onglets->setCurrentIndex(onglet);
            }
            // Set by hand, since the blocked signal could not update it.
            m_ongletCourant = onglet;
            grille->setCurrentIndex(modele->index(ligne, ModeleIndexGeneraux::DateSaisie));
            grille->setFocus();
            return false;
        }
    }
    return true;
}

// Stops at the first refusal. Rows written before it stay written: if the second tab refuses, the
// readings of the first are already saved and later tabs are not tried.
bool Index_generaux::enregistrerTout() {
    for (int onglet = 0; onglet < m_modeles.size(); ++onglet) {
        if (!enregistrerOnglet(onglet))
            return false;
    }
    return true;
}

void Index_generaux::Supprimer_ligne_Click() {
    QTableView* grille = m_grilles.at(m_ongletCourant);
    ModeleIndexGeneraux* modele = m_modeles.at(m_ongletCourant);
    const int ligne = grille->currentIndex().row();
    // The row is -1 when nothing is current, and the blank row for a new entry holds no reading to
    // delete.
    if (ligne < 0 || modele->estNouvelleLigne(ligne))
        return;
    // A reading already written is deleted only once the user agrees.
    const IndexGeneraux::Releve& r = modele->releve(ligne);
    // A reading without a key has not been written yet, so it is removed without a question. Any
    // answer other than Oui keeps the row.
    if (r.cle && afficher(question(windowTitle(), QStringLiteral("Supprimer le relevé du %1 ?")
                                                      .arg(Session::formatDate(r.date)))) !=
                     Message::Reponse::Oui)
        return;
    try {
        modele->supprimer(ligne);
    } catch (const LogeraError& e) {
        erreur(e, QStringLiteral("Supprimer_ligne_Click"));
    }
}

// The printout lists the readings of every energy, so what was typed is
// written first.
void Index_generaux::Imprimer_Click() {
    // A refusal has already been reported with its row shown, so printing is simply given up.
    if (!enregistrerTout())
        return;
    // Limits the report to this establishment: for code 7 the condition reads
    // "{Index_generaux.Code établissement} = 7".
    Impression(this, m_db, 12,
               QStringLiteral("{Index_generaux.Code établissement} = %1").arg(m_code));
}

void Index_generaux::Fermer_Click() {
    fermerFenetre(this);
}

void Index_generaux::closeEvent(QCloseEvent* evenement) {
    bool enAttente = false;
    // Looks at every tab, not only the visible one, because a single changed row anywhere is
    // enough to ask.
    for (const ModeleIndexGeneraux* modele : std::as_const(m_modeles))
        enAttente = enAttente || modele->premiereLigneModifiee() >= 0;
    // If this call returns false, the event is ignored and the window stays open;
    // enregistrerTout() will have brought forward the tab and row of a refused reading.
    if (fermetureApresQuestion(enAttente, windowTitle(), [this] { return enregistrerTout(); }))
        evenement->accept();
    else
        evenement->ignore();
}
