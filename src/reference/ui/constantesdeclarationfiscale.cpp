/*
 * Builds the window of the tax declaration settings, fills it and saves what was changed. One
 * list, DeclarationFiscale::champs(), drives the creation of the boxes, the loading, the reading
 * back and the tab order. Each entry ties a control name, the key of m_boites, to a database
 * column, the key of the values read and written. m_lues holds the texts shown after loading or
 * saving, and both the save and the closing compare the boxes with it.
 */
#include "constantesdeclarationfiscale.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/session.h"
#include "common/ui/decimalentry.h"
#include "common/ui/fenetreenfant.h"
#include "db/dbvalues.h"
#include "reference/declarationfiscale.h"
#include "reference/parametres.h"
#include "reference/ui/enregistrementfenetre.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

const QString Module = QStringLiteral("Constantes_declaration_fiscale");
const QString Titre = QStringLiteral("Paramètres de la déclaration fiscale");

// The plafond is typed as it stands; every other box takes the amount
// conventions.
const QString Plafond = QStringLiteral("Text18");

// A centred bold heading for the scale. font() gives a copy, so the bold copy has to be set back
// on the label.
QLabel* entete(const QString& texte, QWidget* parent) {
    auto* l = new QLabel(texte, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

Constantes_declaration_fiscale::Constantes_declaration_fiscale(const QSqlDatabase& db,
                                                               QWidget* parent)
    : QWidget(parent), m_db(db) {
    setObjectName(QStringLiteral("Constantes_declaration_fiscale"));
    setWindowTitle(Titre);

    // The boxes are created before any layout because the two frames fetch them by control name.
    // champs() has to supply each name used below, as a missing one would give a null widget.
    for (const DeclarationFiscale::Champ& c : DeclarationFiscale::champs()) {
        auto* b = new QLineEdit(this);
        b->setObjectName(c.controle);
        b->setAlignment(Qt::AlignRight);
        b->setFixedWidth(110);
        if (c.controle != Plafond)
            SaisieDecimale::appliquer(b, {SaisieDecimale::Separateur::Session, true,
                                          Session::courante().formatMonnaie(0)});
        m_boites.insert(c.controle, b);
    }

    auto* ancien = new QGroupBox(QStringLiteral("Ancien mode de calcul"), this);
    auto* grilleAncien = new QGridLayout(ancien);
    auto* forfait = new QLabel(QStringLiteral("Forfait déterminé par l'URSSAF"), this);
    auto* precision =
        new QLabel(QStringLiteral("(Valeur locative + prestations accessoires)"), this);
    // The two lines of this caption share one grid cell, without spacing, so that they read as a
    // single label beside the box.
    auto* pile = new QVBoxLayout;
    pile->setSpacing(0);
    pile->addWidget(forfait);
    pile->addWidget(precision);
    grilleAncien->addLayout(pile, 0, 0);
    grilleAncien->addWidget(m_boites.value(QStringLiteral("Ancien_forfait")), 0, 1);
    grilleAncien->addWidget(new QLabel(QStringLiteral("Forfait annuel d'évaluation"), this), 1, 0);
    grilleAncien->addWidget(m_boites.value(QStringLiteral("Text17")), 1, 1);
    grilleAncien->addWidget(
        new QLabel(QStringLiteral("Plafond annuel de la sécurité sociale"), this), 2, 0);
    grilleAncien->addWidget(m_boites.value(Plafond), 2, 1);
    grilleAncien->setColumnStretch(0, 1);

    auto* nouveau = new QGroupBox(QStringLiteral("Nouveau mode de calcul"), this);
    auto* bareme = new QGridLayout(nouveau);
    bareme->addWidget(entete(QStringLiteral("Tranche de salaire"), this), 0, 0);
    bareme->addWidget(entete(QStringLiteral("Logement comprenant 1 pièce"), this), 0, 1);
    bareme->addWidget(entete(QStringLiteral("Logement comprenant plusieurs pièces"), this), 0, 2);
    // Row n pairs Text n, for one room, with Text n+8, for several rooms: row 3 shows the third
    // bracket, at index 2, with Text3 and Text11. tranches() must therefore hold at least eight
    // captions.
    for (int n = 1; n <= 8; ++n) {
        bareme->addWidget(new QLabel(DeclarationFiscale::tranches().at(n - 1), this), n, 0);
        bareme->addWidget(m_boites.value(QStringLiteral("Text%1").arg(n)), n, 1, Qt::AlignCenter);
        bareme->addWidget(m_boites.value(QStringLiteral("Text%1").arg(n + 8)), n, 2,
                          Qt::AlignCenter);
    }
    bareme->setColumnMinimumWidth(1, 150);
    bareme->setColumnMinimumWidth(2, 150);

    auto* enregistrer = new QPushButton(QStringLiteral("Enregistrer"), this);
    enregistrer->setObjectName(QStringLiteral("Enregistrer"));
    // Qt acts on a default button inside a QDialog. This window is a plain QWidget, so the
    // shortcuts below are what make Enter work from any box.
    enregistrer->setDefault(true);
    enregistrer->setAutoDefault(true);
    auto* fermer = new QPushButton(QStringLiteral("Fermer"), this);
    fermer->setObjectName(QStringLiteral("Fermer"));
    connect(enregistrer, &QPushButton::clicked, this,
            &Constantes_declaration_fiscale::Enregistrer_Click);
    connect(fermer, &QPushButton::clicked, this, &Constantes_declaration_fiscale::Fermer_Click);
    // "Enregistrer" answers both Enter and Escape.
    for (const Qt::Key touche : {Qt::Key_Return, Qt::Key_Enter}) {
        // Return and the keypad's Enter are separate keys in Qt, hence one shortcut for each.
        auto* raccourci = new QShortcut(QKeySequence(touche), this);
        // Limits the shortcut to the focus being in this window or its children. The default
        // context would cover the whole top-level window, other child windows included.
        raccourci->setContext(Qt::WidgetWithChildrenShortcut);
        connect(raccourci, &QShortcut::activated, enregistrer, &QPushButton::click);
    }
    fermerAvecEchap(this, [enregistrer] { enregistrer->click(); });

    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(enregistrer);
    boutons->addWidget(fermer);
    auto* l = new QVBoxLayout(this);
    l->addWidget(ancien);
    l->addWidget(nouveau);
    l->addLayout(boutons);

    // Tab follows the order of champs(), then goes to the two buttons. Each call links a pair, so
    // the previous box is carried from one turn to the next.
    QWidget* precedent = nullptr;
    for (const DeclarationFiscale::Champ& c : DeclarationFiscale::champs()) {
        if (precedent)
            setTabOrder(precedent, m_boites.value(c.controle));
        precedent = m_boites.value(c.controle);
    }
    setTabOrder(precedent, enregistrer);
    setTabOrder(enregistrer, fermer);

    // Needs every box in place; the size is fixed afterwards.
    charger();
    setFixedSize(sizeHint());
}

// A Null column is shown as an empty box, which keeps it distinct from a stored 0. If reading
// fails, the error is shown and the snapshot is still taken, so the boxes as they stand do not
// count as changes.
void Constantes_declaration_fiscale::charger() {
    try {
        const QHash<QString, QVariant> v = DeclarationFiscale::lire(m_db);
        for (const DeclarationFiscale::Champ& c : DeclarationFiscale::champs()) {
            const QVariant valeur = v.value(c.parametre.colonne);
            m_boites.value(c.controle)
                ->setText(valeur.isNull()
                              ? QString()
                              : Session::courante().formatNombre(ValeursBase::nombre(valeur)));
        }
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Form_Load"), Module);
    }
    m_lues = saisies();
}

// Passes from control names to column names, the keys that DeclarationFiscale::lire uses too. The
// texts are returned as typed, without any check.
QHash<QString, QVariant> Constantes_declaration_fiscale::saisies() const {
    QHash<QString, QVariant> s;
    for (const DeclarationFiscale::Champ& c : DeclarationFiscale::champs())
        s.insert(c.parametre.colonne, m_boites.value(c.controle)->text());
    return s;
}

QHash<QString, QVariant> Constantes_declaration_fiscale::changements() const {
    return Parametres::changements(saisies(), m_lues);
}

// On a refusal the snapshot is left alone, so the edits still count as unsaved and the window
// stays open. After a success it is renewed before the closing, which then finds no change.
bool Constantes_declaration_fiscale::Enregistrer_Click() {
    const QHash<QString, QVariant> c = changements();
    if (!Reference::enregistrerEtRecalculer(
            this, m_db, [&] { DeclarationFiscale::ecrire(m_db, c); },
            QStringLiteral("Enregistrer_Click"), Module))
        return false;
    m_lues = saisies();
    fermerFenetre(this);
    return true;
}

void Constantes_declaration_fiscale::Fermer_Click() {
    fermerFenetre(this);
}

// Closing by any route ends here. The save action returns false when it is refused, and the window
// remains open whenever the helper returns false.
void Constantes_declaration_fiscale::closeEvent(QCloseEvent* evenement) {
    if (fermetureApresQuestion(!changements().isEmpty(), Titre,
                               [this] { return Enregistrer_Click(); }))
        evenement->accept();
    else
        evenement->ignore();
}
