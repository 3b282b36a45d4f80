/*
 * Lets the user edit the login accounts in a grid, together with the check box that asks for a
 * login at start-up. Grid edits stay in ModeleComptes until enregistrer writes them with the check
 * box and reads everything back through charger. Deleting an account that has a code is different:
 * it goes to the database at once. modifie compares the window with what was last read, and
 * closeEvent uses it to decide whether unsaved work is at stake.
 */
#include "gestionutilisateurs.h"
#include "common/ui/exportgrille.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/ui/fenetreenfant.h"
#include "common/ui/saisiegrille.h"
#include "shell/comptesutilisateurs.h"
#include "shell/ui/modelecomptes.h"
#include "shell/ui/saisiemotdepasse.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString Module = QStringLiteral("Gestion_utilisateurs");

// Shows a caught error in the standard box, with the name of the procedure it is reported under
// and this module's name.
void erreur(const LogeraError& e, const QString& procedure) {
    afficherErreurStandard(e.numero(), e.description(), procedure, Module);
}

// Passwords are typed hidden in the grid; the box opens empty, and left
// empty it keeps the password the account has.
class DelegueMotDePasse : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class picks the editor from the type of the cell's edit value. ModeleComptes gives
    // a string there, which yields a line edit; another kind of editor would be returned unmasked,
    // hence the test.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editeur = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* ligne = qobject_cast<QLineEdit*>(editeur)) {
            masquerMotDePasse(ligne);
            ligne->setPlaceholderText(QStringLiteral("Nouveau mot de passe"));
        }
        return editeur;
    }
};

} // namespace

QSize Gestion_utilisateurs::sizeHint() const {
    return QSize(520, 360);
}

Gestion_utilisateurs::Gestion_utilisateurs(const QSqlDatabase& db, QWidget* parent)
    : QWidget(parent), m_db(db) {
    setObjectName(QStringLiteral("Gestion_utilisateurs"));
    setWindowTitle(QStringLiteral("Gestion des utilisateurs"));

    m_modele = new ModeleComptes(this);
    m_tableau = new QTableView(this);
    m_tableau->setObjectName(QStringLiteral("Tableau"));
    m_tableau->setModel(m_modele);
    // The view does not take ownership of a column delegate, so the delegate is given this window
    // as its parent.
    m_tableau->setItemDelegateForColumn(ModeleComptes::Password, new DelegueMotDePasse(this));
    m_tableau->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableau->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableau->horizontalHeader()->setStretchLastSection(true);
    m_tableau->setColumnWidth(ModeleComptes::Code, 60);
    m_tableau->setColumnWidth(ModeleComptes::Nom, 200);

    m_login = new QCheckBox(
        QStringLiteral("Demander le nom et le mot de passe au démarrage du logiciel"), this);
    m_login->setObjectName(QStringLiteral("Login"));

    auto* avis = new QLabel(QStringLiteral("Attention, le logiciel fait la différence entre les "
                                           "majuscules et les minuscules pour le nom et le mot de "
                                           "passe !"),
                            this);
    avis->setObjectName(QStringLiteral("Label1"));
    avis->setWordWrap(true);
    avis->setStyleSheet(QStringLiteral("color: #8a2b06;"));

    auto* supprimer = new QPushButton(QStringLiteral("Supprimer"), this);
    supprimer->setObjectName(QStringLiteral("Supprimer"));
    m_supprimerMotDePasse = new QPushButton(QStringLiteral("Supprimer le mot de passe"), this);
    m_supprimerMotDePasse->setObjectName(QStringLiteral("Supprimer_mot_de_passe"));
    QPushButton* exporter =
        ExportGrille::bouton(this, [this] { return m_tableau; }, QStringLiteral("Utilisateurs"),
                             {ModeleComptes::Password});
    auto* enregistrer = new QPushButton(QStringLiteral("Enregistrer"), this);
    enregistrer->setObjectName(QStringLiteral("Appliquer"));
    auto* fermer = new QPushButton(QStringLiteral("Fermer"), this);
    fermer->setObjectName(QStringLiteral("Fermer"));
    connect(supprimer, &QPushButton::clicked, this, &Gestion_utilisateurs::Supprimer_Click);
    connect(m_supprimerMotDePasse, &QPushButton::clicked, this,
            &Gestion_utilisateurs::Supprimer_mot_de_passe_Click);
    connect(enregistrer, &QPushButton::clicked, this, &Gestion_utilisateurs::Appliquer_Click);
    connect(fermer, &QPushButton::clicked, this, &Gestion_utilisateurs::Fermer_Click);
    // Escape in a cell being edited drops that edit, as everywhere in a grid.
    fermerAvecEchap(this, [this] {
        if (!terminerSaisie(m_tableau, false))
            Fermer_Click();
    });

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(supprimer);
    boutons->addWidget(m_supprimerMotDePasse);
    boutons->addWidget(exporter);
    boutons->addStretch();
    boutons->addWidget(enregistrer);
    boutons->addWidget(fermer);

    auto* l = new QVBoxLayout(this);
    l->addWidget(m_tableau, 1);
    l->addWidget(m_login);
    l->addWidget(avis);
    l->addLayout(boutons);

    // Tab follows the order on screen: grid, check box, then the buttons from left to right. A new
    // control has to be inserted into this chain.
    setTabOrder(m_tableau, m_login);
    setTabOrder(m_login, supprimer);
    setTabOrder(supprimer, m_supprimerMotDePasse);
    setTabOrder(m_supprimerMotDePasse, exporter);
    setTabOrder(exporter, enregistrer);
    setTabOrder(enregistrer, fermer);

    // The same action on the grid's context menu (a right click makes the row
    // under the pointer current).
    m_tableau->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* retrait = new QAction(m_supprimerMotDePasse->text(), m_tableau);
    retrait->setObjectName(QStringLiteral("Menu_supprimer_mot_de_passe"));
    m_tableau->addAction(retrait);
    connect(retrait, &QAction::triggered, this,
            &Gestion_utilisateurs::Supprimer_mot_de_passe_Click);
    // Exported without the password column, whatever it shows.
    ExportGrille::permettre(m_tableau, QStringLiteral("Utilisateurs"), {ModeleComptes::Password});
    // Keeps the button and the menu entry in the same state: enabled only while the current row is
    // an account with a password.
    auto actualiser = [this, retrait] {
        const bool possible = ligneAvecMotDePasse() >= 0;
        m_supprimerMotDePasse->setEnabled(possible);
        retrait->setEnabled(possible);
    };
    // Each signal covers a case the others miss. dataChanged tells of a password typed or removed
    // on the same row. A reset clears the current index without currentChanged. On a removal, the
    // current index moves while the list still holds the old row, so the state is worked out again
    // once the row has gone.
    connect(m_tableau->selectionModel(), &QItemSelectionModel::currentChanged, this, actualiser);
    connect(m_modele, &QAbstractItemModel::dataChanged, this, actualiser);
    connect(m_modele, &QAbstractItemModel::modelReset, this, actualiser);
    connect(m_modele, &QAbstractItemModel::rowsRemoved, this, actualiser);
    // Comes after the connections, so that the model reset it causes also sets the first state of
    // the button and the menu entry.
    charger();
}

// Reads the accounts and the login switch, and makes them the reference for modifie:
// definirComptes clears the model's changed flag, and m_loginLu keeps the switch as stored. An
// error is reported here and does not reach the caller.
void Gestion_utilisateurs::charger() {
    try {
        m_modele->definirComptes(ComptesUtilisateurs::charger(m_db));
        m_loginLu = ComptesUtilisateurs::connexionDemandee(m_db);
        m_login->setChecked(m_loginLu);
    } catch (const LogeraError& e) {
        erreur(e, QStringLiteral("Form_Activate"));
    }
}

// Ticking the check box and unticking it again counts as no change, since its state is compared
// with the one read.
bool Gestion_utilisateurs::modifie() const {
    return m_modele->modifie() || m_login->isChecked() != m_loginLu;
}

// The blank last row is not an account and is left alone. With 3 accounts, rows 0 to 2 can be
// deleted and row 3 returns here.
void Gestion_utilisateurs::Supprimer_Click() {
    const int ligne = m_tableau->currentIndex().row();
    if (ligne < 0 || ligne >= m_modele->comptes().size())
        return;
    const ComptesUtilisateurs::Compte compte = m_modele->comptes().at(ligne);
    try {
        // An account without a code has not been saved yet, so it only leaves the grid. For the
        // others, the login switch counts as on if it is either stored or ticked on screen.
        if (compte.code.isValid() && !compte.code.isNull())
            ComptesUtilisateurs::supprimer(m_db, compte.code, m_loginLu || m_login->isChecked());
        // Comes after the database call: if that throws, the row stays in the grid.
        m_modele->retirer(ligne);
    } catch (const LogeraError& e) {
        erreur(e, QStringLiteral("Supprimer_Click"));
    }
}

// With no current cell the row is -1, and on the blank last row it equals the number of accounts;
// both give -1.
int Gestion_utilisateurs::ligneAvecMotDePasse() const {
    const int ligne = m_tableau->currentIndex().row();
    const bool compte = ligne >= 0 && ligne < m_modele->comptes().size();
    return compte && m_modele->comptes().at(ligne).aUnMotDePasse() ? ligne : -1;
}

// Shared by the button and the context menu. The row is looked up again here, so a call with no
// suitable row does nothing.
void Gestion_utilisateurs::Supprimer_mot_de_passe_Click() {
    const int ligne = ligneAvecMotDePasse();
    if (ligne < 0)
        return;
    const QString texte = QStringLiteral("Supprimer le mot de passe du compte « %1 » ? Une fois "
                                         "les modifications enregistrées, ce compte ne pourra "
                                         "plus ouvrir de session.")
                              .arg(m_modele->comptes().at(ligne).nom);
    // Any answer other than Oui leaves the password as it is. Oui changes the model only;
    // enregistrer writes it.
    if (afficher(question(QStringLiteral("Gestion des utilisateurs"), texte)) ==
        Message::Reponse::Oui)
        m_modele->retirerMotDePasse(ligne);
}

// Saves, then reads the accounts back so that new ones get their codes and
// the window holds nothing unsaved.
bool Gestion_utilisateurs::enregistrer() {
    try {
        // If this throws, the method returns false without reloading, so what the user typed stays
        // in the grid.
        ComptesUtilisateurs::enregistrer(m_db, m_modele->comptes(), m_login->isChecked());
    } catch (const LogeraError& e) {
        erreur(e, QStringLiteral("Appliquer_Click"));
        return false;
    }
    charger();
    return true;
}

// The window closes only after a successful save. By then charger has reset the reference values,
// so modifie finds nothing left to ask about.
void Gestion_utilisateurs::Appliquer_Click() {
    if (enregistrer())
        Fermer_Click();
}

void Gestion_utilisateurs::Fermer_Click() {
    fermerFenetre(this);
}

// Nothing typed is lost without the user saying so.
void Gestion_utilisateurs::closeEvent(QCloseEvent* evenement) {
    // The save is passed as a function, to be run if the answer calls for it. A false result
    // ignores the event, and the window stays open with its edits.
    if (fermetureApresQuestion(modifie(), QStringLiteral("Gestion des utilisateurs"),
                               [this] { return enregistrer(); }))
        evenement->accept();
    else
        evenement->ignore();
}
