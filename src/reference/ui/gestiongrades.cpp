/*
 * Edits the grades in a model held in memory: typed cells and removed rows stay there until
 * enregistrer() hands the whole list to the shared save, which also recalculates the persons.
 * charger() fills the model at opening and again after each successful save. Text in an open cell
 * editor is not yet in the model, so deleting, saving and closing first end the edit with
 * terminerSaisie(). Closing then asks the model whether anything is unsaved.
 */
#include "gestiongrades.h"
#include "common/ui/exportgrille.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/ui/decimalentry.h"
#include "common/ui/fenetreenfant.h"
#include "common/ui/saisiegrille.h"
#include "reference/grades.h"
#include "reference/ui/enregistrementfenetre.h"
#include "reference/ui/modelegrades.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <iterator>

namespace {

const QString Module = QStringLiteral("Gestion_grades");
const QString Titre = QStringLiteral("Gestion des codes grades");

void erreur(const LogeraError& e, const QString& procedure) {
    afficherErreurStandard(e.numero(), e.description(), procedure, Module);
}

// In an amount cell a typed full stop becomes the session's decimal
// separator; a text cell takes no more than the table keeps.
class DelegueGrades : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Adjusts the editor that Qt chooses for the cell's value. An editor that is not a line edit,
    // such as the spin box Qt gives for an integer, is returned as it is.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editeur = QStyledItemDelegate::createEditor(parent, option, index);
        auto* ligne = qobject_cast<QLineEdit*>(editeur);
        if (!ligne)
            return editeur;
        // The column number indexes Grades::colonnes() directly, so the model must show its
        // columns in that same order.
        switch (Grades::colonnes()[index.column()].nature) {
        case Grades::Colonne::Nature::Montant:
            SaisieDecimale::appliquer(ligne);
            break;
        case Grades::Colonne::Nature::Texte:
            ligne->setMaxLength(Grades::LongueurTexteMaximum);
            break;
        case Grades::Colonne::Nature::Code:
            break;
        }
        return editeur;
    }
};

} // namespace

QSize Gestion_grades::sizeHint() const {
    return QSize(880, 400);
}

Gestion_grades::Gestion_grades(const QSqlDatabase& db, QWidget* parent)
    : QWidget(parent), m_db(db) {
    setObjectName(QStringLiteral("Gestion_grades"));
    setWindowTitle(Titre);

    m_modele = new ModeleGrades(this);
    m_tableau = new QTableView(this);
    m_tableau->setObjectName(QStringLiteral("Tableau"));
    m_tableau->setModel(m_modele);
    ExportGrille::permettre(m_tableau, QStringLiteral("Grades"));
    // A view does not take ownership of its delegate; giving it the table as parent makes it go
    // away with the table.
    m_tableau->setItemDelegate(new DelegueGrades(m_tableau));
    m_tableau->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableau->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableau->setWordWrap(false);
    QHeaderView* entetes = m_tableau->horizontalHeader();
    entetes->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    entetes->setStretchLastSection(true);
    // Leaves room for titles wrapped on two lines: with a line spacing of 16 pixels the header is
    // at least 2 * 16 + 8 = 40 high.
    entetes->setMinimumHeight(2 * fontMetrics().lineSpacing() + 8);
    const int largeurs[] = {80, 60, 240, 170, 170};
    for (int i = 0; i < static_cast<int>(std::size(largeurs)); ++i)
        m_tableau->setColumnWidth(i, largeurs[i]);

    auto* avis = new QLabel(QStringLiteral("Le montant attribué est déterminé par le département "
                                           "pour les collèges et la région pour les lycées."),
                            this);
    avis->setObjectName(QStringLiteral("Label1"));
    avis->setWordWrap(true);

    auto* supprimer = new QPushButton(QStringLiteral("Supprimer"), this);
    supprimer->setObjectName(QStringLiteral("Cmddel"));
    QPushButton* exporter = ExportGrille::bouton(
        this, [this] { return m_tableau; }, QStringLiteral("Grades"));
    auto* enregistrer = new QPushButton(QStringLiteral("Enregistrer"), this);
    enregistrer->setObjectName(QStringLiteral("Modifier"));
    auto* fermer = new QPushButton(QStringLiteral("Fermer"), this);
    fermer->setObjectName(QStringLiteral("Fermer"));
    connect(supprimer, &QPushButton::clicked, this, &Gestion_grades::Cmddel_Click);
    connect(enregistrer, &QPushButton::clicked, this, &Gestion_grades::Modifier_Click);
    connect(fermer, &QPushButton::clicked, this, &Gestion_grades::Fermer_Click);
    // Escape in a cell being edited drops that edit, as everywhere in a grid.
    fermerAvecEchap(this, [this] {
        // Passing false drops the edit under way. Only when the call returns false does Escape go
        // on to close the window.
        if (!terminerSaisie(m_tableau, false))
            Fermer_Click();
    });

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(supprimer);
    boutons->addWidget(exporter);
    boutons->addStretch();
    boutons->addWidget(enregistrer);
    boutons->addWidget(fermer);
    auto* l = new QVBoxLayout(this);
    l->addWidget(m_tableau, 1);
    l->addWidget(avis);
    l->addLayout(boutons);

    // Each call places its second widget right after the first, so the pairs have to be chained in
    // the order wanted.
    setTabOrder(m_tableau, supprimer);
    setTabOrder(supprimer, exporter);
    setTabOrder(exporter, enregistrer);
    setTabOrder(enregistrer, fermer);
    charger();
}

void Gestion_grades::charger() {
    try {
        // The rows are read before the model is touched: if the read throws, the grid keeps what
        // it had. Such an error is reported as Form_Load, even for the reading that follows a
        // save.
        m_modele->definirLignes(Grades::lire(m_db));
    } catch (const LogeraError& e) {
        erreur(e, QStringLiteral("Form_Load"));
    }
}

void Gestion_grades::Cmddel_Click() {
    // Ends the edit and keeps its text before the current row is looked at.
    terminerSaisie(m_tableau, true);
    const int ligne = m_tableau->currentIndex().row();
    // The row is -1 when no cell is current, and a row at or past the end of the list has no grade
    // behind it; in both cases there is nothing to remove.
    if (ligne < 0 || ligne >= m_modele->lignes().size())
        return;
    // A line without a codeLu is removed with no check against the database. Otherwise
    // verifierSuppression() refuses by throwing, and the row stays in the grid.
    const std::optional<qint64> code = m_modele->lignes().at(ligne).codeLu;
    try {
        if (code)
            Grades::verifierSuppression(m_db, *code);
    } catch (const LogeraError& e) {
        erreur(e, QStringLiteral("Cmddel_Click"));
        return;
    }
    // Takes the row out of the model only. The window writes grades to the database in
    // enregistrer() alone, so closing without saving abandons the removal.
    m_modele->retirer(ligne);
}

// Saves, then reads the grades back so that the window holds nothing
// unsaved; a refusal leaves the grid as the user left it.
bool Gestion_grades::enregistrer() {
    // Must come before the list is copied, or the cell still being typed would be left out of the
    // save.
    terminerSaisie(m_tableau, true);
    // A copy made before the call, so what is written is the grid as it stood at this moment. The
    // function below captures it by reference, and it lives until the call has returned.
    const QList<Grades::LigneGrade> lignes = m_modele->lignes();
    if (!Reference::enregistrerEtRecalculer(
            this, m_db, [&] { Grades::enregistrer(m_db, lignes); },
            QStringLiteral("Modifier_Click"), Module))
        return false;
    charger();
    return true;
}

void Gestion_grades::Modifier_Click() {
    // Closes only after a successful save; a refusal has already been shown and the user can
    // correct the grid.
    if (enregistrer())
        Fermer_Click();
}

void Gestion_grades::Fermer_Click() {
    fermerFenetre(this);
}

// Nothing typed is lost without the user saying so.
void Gestion_grades::closeEvent(QCloseEvent* evenement) {
    // An open cell is ended first so that its text counts when modifie() is asked.
    terminerSaisie(m_tableau, true);
    // The save is offered as a function, and the window closes only if this call returns true;
    // otherwise the event is ignored and the grid stays.
    if (fermetureApresQuestion(m_modele->modifie(), Titre, [this] { return enregistrer(); }))
        evenement->accept();
    else
        evenement->ignore();
}
