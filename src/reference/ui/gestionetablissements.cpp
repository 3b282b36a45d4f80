/*
 * Lists the establishments in a read-only grid and passes the code of the chosen row to functions
 * supplied by the creator, which open the other windows. Form_Activate() is the one place that
 * reads the rows: the constructor calls it once and registers it to run on each activation. The
 * actions on an existing establishment go through codeChoisi(), which depends on the grid's
 * current row, so the refresh takes care to restore that row.
 */
#include "gestionetablissements.h"
#include "common/ui/exportgrille.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/ui/fenetreenfant.h"
#include "common/ui/modelegrille.h"
#include "reference/etablissements.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString Module = QStringLiteral("Gestion_etablissements");
const QString Titre = QStringLiteral("Liste des établissements");

// Positions in the result of Etablissements::liste(); they must follow any change in the order of
// its columns.
constexpr int ColonneCode = 0;
constexpr int ColonneLibelle = 1;

} // namespace

QSize Gestion_etablissements::sizeHint() const {
    return QSize(820, 420);
}

Gestion_etablissements::Gestion_etablissements(const QSqlDatabase& db,
                                               std::function<void(int)> ouvrirDetail,
                                               std::function<void(int, const QString&)> ouvrirIndex,
                                               QWidget* parent)
    : QWidget(parent), m_db(db), m_ouvrirDetail(std::move(ouvrirDetail)),
      m_ouvrirIndex(std::move(ouvrirIndex)) {
    setObjectName(Module);
    setWindowTitle(Titre);

    m_modele = new ModeleGrille(this);
    m_tableau = new QTableView(this);
    m_tableau->setObjectName(QStringLiteral("Tableau"));
    m_tableau->setModel(m_modele);
    ExportGrille::permettre(m_tableau, QStringLiteral("Etablissements"));
    m_tableau->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableau->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableau->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableau->verticalHeader()->hide();
    m_tableau->setAlternatingRowColors(true);
    m_tableau->setWordWrap(false);

    auto* index = new QPushButton(QStringLiteral("Saisie des index généraux"), this);
    index->setObjectName(QStringLiteral("Command1"));
    QPushButton* exporter = ExportGrille::bouton(
        this, [this] { return m_tableau; }, QStringLiteral("Etablissements"));
    auto* ajouter = new QPushButton(QStringLiteral("Ajouter"), this);
    ajouter->setObjectName(QStringLiteral("Cmdadd"));
    auto* modifier = new QPushButton(QStringLiteral("Modifier"), this);
    modifier->setObjectName(QStringLiteral("Modifier"));
    auto* fermer = new QPushButton(QStringLiteral("Fermer"), this);
    fermer->setObjectName(QStringLiteral("Fermer"));
    connect(index, &QPushButton::clicked, this, &Gestion_etablissements::Command1_Click);
    connect(ajouter, &QPushButton::clicked, this, &Gestion_etablissements::Cmdadd_Click);
    connect(modifier, &QPushButton::clicked, this, &Gestion_etablissements::Modifier_Click);
    connect(fermer, &QPushButton::clicked, this, &Gestion_etablissements::Fermer_Click);
    // The clicked index is not used: a double click has already made its row current, and
    // codeChoisi() reads that. The name passed on only tells an error report which action failed.
    connect(m_tableau, &QTableView::doubleClicked, this,
            [this] { Modification(QStringLiteral("Tableau_DblClick")); });
    fermerAvecEchap(this, [this] { Fermer_Click(); });

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(index);
    boutons->addWidget(exporter);
    boutons->addStretch();
    boutons->addWidget(ajouter);
    boutons->addWidget(modifier);
    boutons->addWidget(fermer);
    auto* l = new QVBoxLayout(this);
    l->addWidget(m_tableau, 1);
    l->addLayout(boutons);

    // Changes made in the detail form show when the list is active again.
    surActivation(this, [this] { Form_Activate(); });
    // Fills the grid at once, without waiting for a first activation.
    Form_Activate();
}

void Gestion_etablissements::Form_Activate() {
    const QModelIndex courant = m_tableau->currentIndex();
    // The code is kept by value, not the index or row number: a new query resets the model, and
    // the same establishment may come back on another row.
    const QVariant choisi =
        courant.isValid() ? m_modele->index(courant.row(), ColonneCode).data() : QVariant();
    try {
        m_modele->setQuery(Etablissements::liste(m_db));
        // A Qt query model loads large results in batches and counts only the rows loaded so far.
        // Without this loop the search below could miss an establishment further down.
        while (m_modele->canFetchMore())
            m_modele->fetchMore();
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Form_Activate"),
                               Module);
        // After a failed read the titles and the selection are left alone.
        return;
    }
    const QList<Etablissements::ColonneListe>& colonnes = Etablissements::colonnesListe();
    // The titles are set after the query because the model refuses a title for a column it does
    // not have yet.
    for (int i = 0; i < colonnes.size(); ++i)
        m_modele->setHeaderData(i, Qt::Horizontal, colonnes[i].entete);
    m_tableau->resizeColumnsToContents();

    // Starts from the first row, or -1 for an empty list, then looks for the remembered code. With
    // codes 4, 7 and 9 and 7 chosen, row 1 is selected; if 7 has been deleted, row 0 is.
    int ligne = m_modele->rowCount() > 0 ? 0 : -1;
    for (int i = 0; choisi.isValid() && i < m_modele->rowCount(); ++i) {
        if (m_modele->index(i, ColonneCode).data() == choisi)
            ligne = i;
    }
    if (ligne >= 0)
        m_tableau->selectRow(ligne);
}

// Returns an optional so that having no row is kept apart from every possible code value.
std::optional<int> Gestion_etablissements::codeChoisi() {
    const QModelIndex courant = m_tableau->currentIndex();
    if (!courant.isValid()) {
        afficher(information(Titre, QStringLiteral("Choisissez d'abord un établissement dans la "
                                                   "liste.")));
        return std::nullopt;
    }
    // Reads the code column of the current row, whichever cell of the row is current.
    return m_modele->index(courant.row(), ColonneCode).data().toInt();
}

// Shared by the button and the double click. The try block covers the opening function too, so an
// error thrown while the detail form is being opened is reported here under the caller's procedure
// name.
void Gestion_etablissements::Modification(const QString& procedure) {
    try {
        if (const std::optional<int> code = codeChoisi())
            m_ouvrirDetail(*code);
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), procedure, Module);
    }
}

void Gestion_etablissements::Modifier_Click() {
    Modification(QStringLiteral("Modifier_Click"));
}

void Gestion_etablissements::Cmdadd_Click() {
    try {
        // Needs no current row, so it also works on an empty list.
        m_ouvrirDetail(Etablissements::Nouveau);
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Cmdadd_Click"), Module);
    }
}

void Gestion_etablissements::Command1_Click() {
    try {
        const std::optional<int> code = codeChoisi();
        if (!code)
            return;
        // codeChoisi() has just confirmed that there is a current row, so the row number is valid
        // here. The label goes along with the code so that the receiver need not look it up.
        const int ligne = m_tableau->currentIndex().row();
        m_ouvrirIndex(*code, m_modele->index(ligne, ColonneLibelle).data().toString());
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Command1_Click"),
                               Module);
    }
}

void Gestion_etablissements::Fermer_Click() {
    fermerFenetre(this);
}

// Inside the main window, the rows are read again each time the window
// becomes the active child, so that what the detail form saved shows.
