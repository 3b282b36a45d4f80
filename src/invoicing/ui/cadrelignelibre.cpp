/*
 * Lets the user ask for a free line on an invoice, and gives its wording and amount to the caller.
 * The check box drives the visibility of the other widgets through afficherLigne, while an event
 * filter on the amount box reformats it when the focus leaves. Hiding the widgets does not empty
 * them, and the reading methods do not look at the check box, so a caller has to ask demandee()
 * before it uses the wording or the amount.
 */
#include "cadrelignelibre.h"

#include "common/logeraerror.h"
#include "common/moneyformat.h"
#include "common/session.h"
#include "common/ui/decimalentry.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// `aCote` may be null. When given, it is added to the frame's layout, which makes the frame its
// parent and so its owner. `m_sousTotal` stays null unless `avecSousTotal` is true, and the other
// methods rely on that.
CadreLigneLibre::CadreLigneLibre(const QString& nomCase, const QString& texteCase, QWidget* aCote,
                                 bool avecSousTotal, QWidget* parent)
    : QGroupBox(QStringLiteral("Insertion d'une ligne libre dans la facture"), parent),
      m_aCote(aCote) {
    m_demandee = new QCheckBox(texteCase, this);
    m_demandee->setObjectName(nomCase);
    m_libelleEtiquette = new QLabel(QStringLiteral("Libellé de la ligne"), this);
    m_montantEtiquette = new QLabel(QStringLiteral("Montant"), this);
    m_libelle = new QLineEdit(this);
    m_libelle->setObjectName(QStringLiteral("Libelle_ligne"));
    m_montant = new QLineEdit(this);
    m_montant->setObjectName(QStringLiteral("Montant_ligne"));
    m_montant->setAlignment(Qt::AlignRight);
    m_montant->setText(Session::courante().formatMonnaie(0));
    auto* g = new QGridLayout(this);
    g->addWidget(m_demandee, 0, 0);
    if (aCote)
        g->addWidget(aCote, 0, 1, 1, 2);
    g->addWidget(m_libelleEtiquette, 1, 0);
    g->addWidget(m_montantEtiquette, 1, 2);
    g->addWidget(m_libelle, 2, 0, 1, 2);
    g->addWidget(m_montant, 2, 2);
    if (avecSousTotal) {
        m_sousTotal = new QCheckBox(QStringLiteral("Sous-total loyer"), this);
        m_sousTotal->setObjectName(QStringLiteral("Check1"));
        g->addWidget(m_sousTotal, 3, 0);
    }
    connect(m_demandee, &QCheckBox::toggled, this, &CadreLigneLibre::afficherLigne);
    SaisieDecimale::appliquer(m_montant, {SaisieDecimale::Separateur::Session, true, QString()});
    // The filter lets the frame see the box lose the focus without a subclass of QLineEdit.
    m_montant->installEventFilter(this);
    // `toggled` is not emitted for the initial state, so the line is hidden here by a direct call.
    afficherLigne();
}

bool CadreLigneLibre::demandee() const {
    return m_demandee->isChecked();
}

QString CadreLigneLibre::libelle() const {
    return m_libelle->text();
}

// Parses the text afresh at each call, with the separator and currency symbol of the session. Text
// that is no number throws instead of passing for zero.
double CadreLigneLibre::montant() const {
    const Session& s = Session::courante();
    const std::optional<double> v =
        lireNombre(m_montant->text(), s.Separateur_decimal, s.Symbole_monnaie);
    if (!v)
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("Le montant de la ligne libre « %1 » n'est pas un nombre.")
                              .arg(m_montant->text()));
    return *v;
}

std::optional<bool> CadreLigneLibre::sousTotal() const {
    // An absent box is told apart from an unchecked one. Callers must test the value held, since
    // an optional holding false still converts to true.
    if (!m_sousTotal)
        return std::nullopt;
    return m_sousTotal->isChecked();
}

void CadreLigneLibre::afficherLigne() {
    const bool visible = m_demandee->isChecked();
    // The casts give the list a single element type. `m_aCote` and `m_sousTotal` may be null in
    // it, hence the test in the loop.
    for (QWidget* w : {m_aCote, static_cast<QWidget*>(m_libelleEtiquette),
                       static_cast<QWidget*>(m_montantEtiquette), static_cast<QWidget*>(m_libelle),
                       static_cast<QWidget*>(m_montant), static_cast<QWidget*>(m_sousTotal)}) {
        if (w)
            w->setVisible(visible);
    }
}

bool CadreLigneLibre::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == m_montant && evenement->type() == QEvent::FocusOut)
        Montant_ligne_LostFocus();
    // The event is only observed: passing it on lets the amount box do its own handling of the
    // lost focus.
    return QGroupBox::eventFilter(objet, evenement);
}

// Leaving the amount: a number is shown with three decimals, an empty box
// gets its zero back; other text stays for the user to correct.
void CadreLigneLibre::Montant_ligne_LostFocus() {
    const Session& s = Session::courante();
    // Spaces alone count as empty too.
    if (m_montant->text().trimmed().isEmpty()) {
        m_montant->setText(s.formatMonnaie(0));
        return;
    }
    // Reads with the same separator and symbol as montant(), so text left unformatted here is text
    // that montant() would refuse.
    const std::optional<double> v =
        lireNombre(m_montant->text(), s.Separateur_decimal, s.Symbole_monnaie);
    if (v)
        m_montant->setText(s.formatMonnaie3(*v));
}
