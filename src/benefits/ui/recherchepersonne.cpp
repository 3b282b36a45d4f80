/*
 * Shows a search box over a grid of persons and passes the chosen one to the staff record through
 * the session. remplir() runs the query and fills the grid, first from the constructor and then
 * from Recherche_Click. Double-click, Enter on the grid and the "Afficher" button all end in
 * Modification, which stores the person's code in Personne_courante, closes the window and calls
 * the callback. The callback takes no argument, so the session value has to be set before it runs.
 * Failures travel as LogeraError and are shown by the slots or by remplir() itself.
 */
#include "recherchepersonne.h"
#include "common/ui/exportgrille.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/session.h"
#include "common/ui/fenetreenfant.h"
#include "common/ui/modelegrille.h"
#include "db/sql.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString Module = QStringLiteral("Recherche_personne");

// The typed text is the beginning of a name: its own % and _ are letters.
QString motifDebut(const QString& texte) {
    // The backslash is doubled first, because the next two replacements add backslashes of their
    // own that must stay single. Typing a_b% gives a\_b\%%, where only the last % is a wildcard;
    // this agrees with the ESCAPE clause in remplir(). An empty text gives a lone %, which matches
    // every name that is not null.
    QString t = texte;
    t.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    t.replace(QStringLiteral("%"), QStringLiteral("\\%"));
    t.replace(QStringLiteral("_"), QStringLiteral("\\_"));
    return t + QLatin1Char('%');
}

} // namespace

Recherche_personne::Recherche_personne(const QSqlDatabase& db, std::function<void()> ouvrirFiche,
                                       QWidget* parent)
    : QWidget(parent), m_db(db), m_ouvrirFiche(std::move(ouvrirFiche)) {
    setObjectName(QStringLiteral("Recherche_personne"));
    setWindowTitle(QStringLiteral("Recherche d'une personne"));

    m_nom = new QLineEdit(this);
    m_nom->setObjectName(QStringLiteral("recherche_nom"));
    auto* recherche = new QPushButton(QStringLiteral("Recherche"), this);
    recherche->setObjectName(QStringLiteral("Recherche"));
    recherche->setDefault(true);
    auto* cadre = new QGroupBox(QStringLiteral("Rechercher sur une partie du nom"), this);
    auto* ligne = new QHBoxLayout(cadre);
    ligne->addWidget(m_nom, 1);
    ligne->addWidget(recherche);

    m_modele = new ModeleGrille(this);
    using N = ModeleGrille::Nature;
    // These texts are the column names of the SELECT in remplir(), accents included: a column
    // renamed there has to be renamed here too, or it loses its format.
    for (const char* montant : {"Valeur locative brut", "Dépassement plafond"})
        m_modele->definirNature(QString::fromUtf8(montant), N::Montant);
    for (const char* nombre : {"Abattement", "Radiateur"})
        m_modele->definirNature(QString::fromUtf8(nombre), N::Nombre);
    m_modele->definirNature(QStringLiteral("Début"), N::Date);
    m_modele->definirNature(QStringLiteral("Fin"), N::Date);
    m_grille = new QTableView(this);
    m_grille->setObjectName(QStringLiteral("DataGrid1"));
    m_grille->setModel(m_modele);
    ExportGrille::permettre(m_grille, QStringLiteral("Personnel"));
    m_grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grille->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grille->verticalHeader()->hide();
    m_grille->setAlternatingRowColors(true);
    m_grille->setWordWrap(false);

    auto* ajouter = new QPushButton(QStringLiteral("Ajouter"), this);
    ajouter->setObjectName(QStringLiteral("Ajouter"));
    QPushButton* exporter = ExportGrille::bouton(
        this, [this] { return m_grille; }, QStringLiteral("Personnel"));
    m_afficher = new QPushButton(QStringLiteral("Afficher"), this);
    m_afficher->setObjectName(QStringLiteral("Continuer"));
    auto* fermerBouton = new QPushButton(QStringLiteral("Fermer"), this);
    fermerBouton->setObjectName(QStringLiteral("Fermer"));
    // Enter presses the button that has the focus, "Recherche" in the name.
    for (QPushButton* b : {ajouter, exporter, m_afficher, fermerBouton})
        b->setAutoDefault(true);

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(ajouter);
    boutons->addWidget(exporter);
    boutons->addStretch();
    boutons->addWidget(m_afficher);
    boutons->addWidget(fermerBouton);
    auto* l = new QVBoxLayout(this);
    l->addWidget(cadre);
    l->addWidget(m_grille, 1);
    l->addLayout(boutons);
    setFixedSize(900, 460);

    connect(recherche, &QPushButton::clicked, this, &Recherche_personne::Recherche_Click);
    connect(m_nom, &QLineEdit::returnPressed, this, &Recherche_personne::Recherche_Click);
    connect(m_afficher, &QPushButton::clicked, this, &Recherche_personne::Continuer_Click);
    connect(ajouter, &QPushButton::clicked, this, &Recherche_personne::Ajouter_Click);
    connect(fermerBouton, &QPushButton::clicked, this, &Recherche_personne::Fermer_Click);
    // Modification throws when the grid has no current row, and Qt does not support an exception
    // leaving a slot, so it is caught here, as in Continuer_Click.
    connect(m_grille, &QTableView::doubleClicked, this, [this] {
        try {
            Modification();
        } catch (const LogeraError& e) {
            afficherErreurStandard(e.numero(), e.description(),
                                   QStringLiteral("DataGrid1_DblClick"), Module);
        }
    });
    fermerAvecEchap(this, [this] { Fermer_Click(); });
    // Enter on the grid opens its person, as "Afficher".
    for (const Qt::Key touche : {Qt::Key_Return, Qt::Key_Enter}) {
        // The widget context keeps the shortcut to the moments when the grid itself has the focus,
        // so Enter in the name box still searches. Going through click() also respects the
        // disabled state of "Afficher": on an empty list nothing happens.
        auto* entree = new QShortcut(QKeySequence(touche), m_grille);
        entree->setContext(Qt::WidgetShortcut);
        connect(entree, &QShortcut::activated, m_afficher, &QPushButton::click);
    }
    // Each call places its second control right after its first, so the pairs form a chain and
    // have to stay in this order.
    setTabOrder(m_nom, recherche);
    setTabOrder(recherche, m_grille);
    setTabOrder(m_grille, ajouter);
    setTabOrder(ajouter, exporter);
    setTabOrder(exporter, m_afficher);
    setTabOrder(m_afficher, fermerBouton);

    // The name is still empty, so the window opens on the full list. Recherche_Click would not do
    // here: with a single person in the base it would open the record and close the window during
    // its construction.
    remplir();
    m_nom->setFocus();
}

// Opening at once works because remplir() has already made row 0 current, which Modification
// needs. A failed query counts as 0 and opens nothing.
void Recherche_personne::Recherche_Click() {
    // A single person left is opened at once.
    if (remplir() == 1)
        Continuer_Click();
}

int Recherche_personne::remplir() {
    QSqlQuery q;
    try {
        // The typed text is bound to the ? and never joined to the SQL, so quotes in a name need
        // no care. [Code personnel] has to remain the first column, since Modification reads
        // column 0.
        q = Sql::lecturePourGrille(
            m_db,
            QStringLiteral("SELECT [Code personnel], Civilité, Nom, Prénom, Etablissement, "
                           "Concession, Grade, Insee, [Valeur locative brut], [Dépassement "
                           "plafond], Abattement, Début, Fin, Radiateur FROM Personnel WHERE Nom "
                           "LIKE ? ESCAPE '\\' ORDER BY Nom"),
            {motifDebut(m_nom->text())});
    } catch (const LogeraError& e) {
        // After a failed query the model is not touched: the previous list and the state of
        // "Afficher" stay as they were.
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Recherche_Click"),
                               Module);
        return 0;
    }
    m_modele->setQuery(std::move(q));
    // The model can load its rows in batches, and rowCount() counts only those already loaded.
    // Reading to the end makes the returned number the real one, on which the "single person" test
    // relies.
    while (m_modele->canFetchMore())
        m_modele->fetchMore();
    m_grille->resizeColumnsToContents();
    const int lignes = m_modele->rowCount();
    m_afficher->setEnabled(lignes > 0);
    if (lignes > 0)
        m_grille->selectRow(0);
    return lignes;
}

// Throws error 3021 when no row is current, before anything is changed. Otherwise the index is
// rebuilt on column 0, so the code is read whichever cell of the row was clicked.
void Recherche_personne::Modification() {
    const QModelIndex courant = m_grille->currentIndex();
    if (!courant.isValid())
        throw LogeraError(3021, QStringLiteral("Aucune personne n'est choisie dans la liste."));
    Session::courante().Personne_courante = m_modele->data(m_modele->index(courant.row(), 0));
    fermer();
    m_ouvrirFiche();
}

void Recherche_personne::Continuer_Click() {
    try {
        Modification();
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Continuer_Click"),
                               Module);
    }
}

void Recherche_personne::Ajouter_Click() {
    // The word "Ajout" stands in place of a person's code to ask for a new record. No row is read,
    // so this also works on an empty list.
    Session::courante().Personne_courante = QStringLiteral("Ajout");
    fermer();
    m_ouvrirFiche();
}

void Recherche_personne::Fermer_Click() {
    fermer();
}

void Recherche_personne::fermer() {
    fermerFenetre(this);
}
