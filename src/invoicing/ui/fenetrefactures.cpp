/*
 * Provides the common body of the invoice windows: a period list, a caption, a read-only grid, a
 * line of totals and a row of buttons. The derived class describes its columns, then calls
 * brancher with its actions, which creates the buttons and performs the first load. Each load goes
 * through `charger`, which asks the derived `lignes` for a query and rebuilds caption, headers and
 * totals. Actions run inside `traiter`, which turns a LogeraError into the standard error box.
 * lancerGeneration holds the sequence shared by the yearly or periodic generations and tells its
 * caller whether invoices were made.
 */
#include "fenetrefactures.h"
#include "common/ui/exportgrille.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/moneyformat.h"
#include "common/session.h"
#include "common/ui/fenetreenfant.h"
#include "common/ui/progression.h"
#include "db/dbvalues.h"
#include "invoicing/runfactures.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

FenetreFactures::FenetreFactures(const QSqlDatabase& db, Description description, QWidget* parent)
    : QWidget(parent), m_db(db), m_description(std::move(description)) {
    setObjectName(m_description.nom);
    setWindowTitle(m_description.titre);

    m_cadre = new QGroupBox(this);
    m_cadre->setObjectName(QStringLiteral("Frame1"));
    m_listeMois = new QComboBox(m_cadre);
    m_listeMois->setObjectName(QStringLiteral("Liste_mois"));
    (new QVBoxLayout(m_cadre))->addWidget(m_listeMois);

    m_legende = new QLabel(this);
    m_legende->setObjectName(QStringLiteral("Legende"));
    QFont gras = m_legende->font();
    gras.setBold(true);
    m_legende->setFont(gras);

    m_modele = new ModeleGrille(this);
    m_grille = new QTableView(this);
    m_grille->setObjectName(QStringLiteral("DataGrid1"));
    m_grille->setModel(m_modele);
    ExportGrille::permettre(m_grille, description.titre);
    m_grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grille->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grille->verticalHeader()->hide();
    m_grille->horizontalHeader()->setStretchLastSection(true);
    // Natures are tied to field names and set once for the window's life, whereas titles are set
    // by position at each load.
    for (const Colonne& c : std::as_const(m_description.colonnes))
        m_modele->definirNature(c.champ, c.nature);

    m_totaux = new QLabel(this);
    m_totaux->setObjectName(QStringLiteral("Totaux"));
    m_totaux->setAlignment(Qt::AlignRight);

    m_cadre->setVisible(m_description.periodes);

    m_boutons = new QHBoxLayout;
    m_haut = new QHBoxLayout;
    m_haut->addWidget(m_cadre);
    // This stretch must remain the last item of the row: ajouterEnHaut inserts just before it.
    m_haut->addStretch();
    auto* l = new QVBoxLayout(this);
    l->addLayout(m_haut);
    l->addWidget(m_legende);
    l->addWidget(m_grille, 1);
    l->addWidget(m_totaux);
    l->addLayout(m_boutons);

    // `activated` fires on a choice by the user and not when the index is changed from code.
    // Filling the list or returning to "Tous" therefore triggers no query by itself, and callers
    // reload explicitly.
    connect(m_listeMois, &QComboBox::activated, this, [this] {
        traiter(QStringLiteral("Liste_mois_Click"), [this] { rafraichir_tableau(); });
    });
}

QSize FenetreFactures::sizeHint() const {
    return QSize(860, 520);
}

void FenetreFactures::definirPeriodes(Facturation::Intervalle intervalle) {
    m_cadre->setTitle(intervalle == Facturation::Intervalle::Mensuel
                          ? QStringLiteral("Mois de facturation")
                      : intervalle == Facturation::Intervalle::Bimestriel
                          ? QStringLiteral("Bimestre de facturation")
                          : QStringLiteral("Trimestre de facturation"));
    m_listeMois->clear();
    // "Tous" takes position 0 so that a position in the list is also the period's index: position
    // 3 is period 3. The first item added to an empty list becomes current, which leaves the
    // window on the whole year.
    m_listeMois->addItem(QStringLiteral("Tous"));
    for (int i = 1; i <= Facturation::nombrePeriodes(intervalle); ++i)
        m_listeMois->addItem(Facturation::libellePeriode(intervalle, i));
}

// Must be called once, from the derived constructor, as it ends by loading through the virtual
// `lignes`. The actions other than `reglement` are called without a test and have to be set.
// "Générer" is created first because the loading action may already want to disable it.
void FenetreFactures::brancher(const Actions& a) {
    m_generer = ajouterBouton(QStringLiteral("Générer"), QStringLiteral("Generer"),
                              QStringLiteral("Generer_Click"), a.generer);
    ajouterBouton(QStringLiteral("Facture individuelle"), a.nomIndividuelle,
                  a.nomIndividuelle + QStringLiteral("_Click"), a.individuelle);
    ajouterBouton(QStringLiteral("Imprimer"), QStringLiteral("Imprimer"),
                  QStringLiteral("Imprimer_Click "), a.imprimer);
    ajouterBouton(QStringLiteral("Supprimer"), QStringLiteral("Supprimer"),
                  QStringLiteral("Supprimer_Click"), a.supprimer);
    if (a.reglement)
        ajouterBouton(QStringLiteral("Réglement"), QStringLiteral("Reglement"),
                      QStringLiteral("Reglement_Click"), a.reglement);
    m_boutons->addWidget(ExportGrille::bouton(
        this, [this] { return m_grille; }, m_description.titre));
    ajouterBouton(QStringLiteral("Fermer"), QStringLiteral("Fermer"),
                  QStringLiteral("Fermer_Click"), [this] { fermerFenetre(this); });
    fermerAvecEchap(this, [this] { fermerFenetre(this); });
    // The action is copied into the connection, since `a` may be a temporary that is gone once
    // brancher returns. The same holds for `activer` below.
    connect(m_grille, &QTableView::doubleClicked, this,
            [this, detail = a.detail] { traiter(QStringLiteral("DataGrid1_DblClick"), detail); });
    // Going through `traiter` means a failed first load shows an error and still leaves a window
    // that can be closed or reloaded on activation.
    traiter(QStringLiteral("Form_Load"), a.charger);
    surActivation(
        this, [this, activer = a.activer] { traiter(QStringLiteral("Form_Activate"), activer); });
}

// Returns the number of invoices made, or nothing when the user cancels, when nobody is to be
// invoiced, or when one of the two expected exceptions has been reported. Other exceptions go up
// to `traiter`, so this is meant to be called from an action.
std::optional<int> FenetreFactures::lancerGeneration(const Generation& g) {
    const auto personnes = [&] {
        if (g.compter() >= 1)
            return true;
        afficher(information(QStringLiteral("Attention"), g.aucune));
        return false;
    };
    if (g.compterDAbord && !personnes())
        return std::nullopt;
    ProprieteFacture proprietes(m_db, g.famille, this);
    proprietes.exec();
    // The order of the tests matters: a cancelled dialog stops here without counting, so no
    // message about missing persons follows a cancellation.
    if (!proprietes.Ok || (!g.compterDAbord && !personnes()))
        return std::nullopt;
    try {
        // Declared inside the try block, the progress object is destroyed before a handler runs,
        // and so before any message box opens.
        ProgressionTravail progression(this, g.titre);
        progression.etape(g.titre + QStringLiteral("..."));
        return g.generer(progression.rappel());
    } catch (const Facturation::FactureImpossible& e) {
        // The text promises that no invoice was created, so `generer` must leave nothing behind
        // when it throws this exception.
        afficherErreurStandard(e.numero(),
                               e.cause + QStringLiteral("\nAucune facture n'a été créée."),
                               QStringLiteral("Generer_Click"), objectName(), e.personne);
        return std::nullopt;
    } catch (const Facturation::DejaFacturee& e) {
        // The window may supply its own reaction, such as showing the period concerned; without
        // one the exception's description is displayed.
        if (g.dejaGeneree)
            g.dejaGeneree();
        else
            afficher(information(QStringLiteral("Génération de factures"), e.description()));
        return std::nullopt;
    }
}

void FenetreFactures::ajouterEnHaut(QWidget* widget) {
    // With the frame and the stretch alone the count is 2, so the widget goes to position 1,
    // between them. Later widgets line up to its right.
    m_haut->insertWidget(m_haut->count() - 1, widget);
}

QPushButton* FenetreFactures::ajouterBouton(const QString& texte, const QString& nom,
                                            const QString& procedure,
                                            const std::function<void()>& action) {
    auto* b = new QPushButton(texte, this);
    b->setObjectName(nom);
    connect(b, &QPushButton::clicked, this,
            [this, procedure, action] { traiter(procedure, action); });
    m_boutons->addWidget(b);
    return b;
}

int FenetreFactures::indicePeriode() const {
    // A list without entries has index -1, which is brought back to 0, the whole year.
    return std::max(m_listeMois->currentIndex(), 0);
}

QString FenetreFactures::libellePeriode() const {
    return m_listeMois->currentText();
}

void FenetreFactures::rafraichir_tableau() {
    const int indice = indicePeriode();
    charger(indice, indice == 0 ? QStringLiteral("Toutes les factures de l'année")
                                : m_description.legendePeriode + libellePeriode());
}

void FenetreFactures::montrerPeriode(int indice, const QString& legende) {
    // Loads the given period without moving the period list. The next rafraichir_tableau goes back
    // to what that list shows.
    charger(indice, legende);
}

void FenetreFactures::charger(int indice, const QString& legende) {
    // The line the user was on stays current (after a payment, a deletion).
    const int ligne = std::max(m_grille->currentIndex().row(), 0);
    // The current row is read above, before this line, because replacing the query resets the
    // model and loses the selection.
    m_modele->setQuery(lignes(indice));
    // Entry i of the description is applied to column i of the query, so both must keep the same
    // order. This comes after the query because a header can be set only for a column that exists.
    for (int i = 0; i < m_description.colonnes.size(); ++i) {
        const Colonne& c = m_description.colonnes[i];
        m_modele->setHeaderData(i, Qt::Horizontal, c.entete);
        m_grille->setColumnHidden(i, !c.visible);
    }
    m_grille->resizeColumnsToContents();
    m_legende->setText(legende);
    // The number of invoices and the sums of the amount columns, each
    // amount counted to the cent as the grid shows it.
    QStringList totaux = {QStringLiteral("%1 facture%2")
                              .arg(m_modele->rowCount())
                              .arg(m_modele->rowCount() > 1 ? QStringLiteral("s") : QString())};
    for (const QString& champ : std::as_const(m_description.totaux)) {
        const int colonne = m_modele->record().indexOf(champ);
        // Rounding comes before adding: two amounts of 10.004 count as 10.00 each and give 20.00,
        // where rounding their sum would give 20.01 and disagree with the rows.
        double somme = 0;
        for (int r = 0; r < m_modele->rowCount(); ++r)
            somme += arrondiDecimal(ValeursBase::nombre(m_modele->record(r).value(colonne)), 2);
        // The total borrows the title of its column; a summed field that matches no column is left
        // out of the line.
        for (const Colonne& c : std::as_const(m_description.colonnes))
            if (c.champ == champ)
                totaux << QStringLiteral("%1 : %2").arg(c.entete,
                                                        Session::courante().formatMonnaie(somme));
    }
    m_totaux->setText(totaux.join(QStringLiteral("    ")));
    // The position is kept, not the invoice. If row 4, the last of five, is deleted, min(4, 3)
    // selects the new last row. A first load selects row 0, and an empty list selects nothing.
    if (m_modele->rowCount() > 0)
        m_grille->selectRow(std::min(ligne, m_modele->rowCount() - 1));
}

// Tells the user when no row is current, so callers simply return on an empty result. The record
// is returned by value and stays usable after the grid is reloaded.
std::optional<QSqlRecord> FenetreFactures::ligneCourante() {
    const int ligne = m_grille->currentIndex().row();
    if (ligne < 0 || ligne >= m_modele->rowCount()) {
        afficher(information(m_description.titre,
                             QStringLiteral("Choisissez d'abord une facture dans la liste.")));
        return std::nullopt;
    }
    return m_modele->record(ligne);
}

void FenetreFactures::traiter(const QString& procedure, const std::function<void()>& action) {
    // Exceptions must not travel through Qt's event loop, so signal handlers stop them here.
    // `procedure` only serves to name the action in the error box. Types other than LogeraError
    // are not caught.
    try {
        action();
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), procedure, m_description.nom);
    }
}
