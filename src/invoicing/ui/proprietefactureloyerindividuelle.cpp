/*
 * Creates rent invoices one at a time for a person and a month, with a rent the user may change.
 * Selecting another person or month recalculates the rent and puts it in the box; "Continuer"
 * takes the text of that box, not the calculated value. The creation runs in a callback given to
 * creerFactureIndividuelle, after a question when the month already has an invoice. The signals
 * are connected after the first filling, so that loading does not set off the handlers.
 */
#include "proprietefactureloyerindividuelle.h"

#include "dialoguefacture.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/moneyformat.h"
#include "common/session.h"
#include "common/ui/decimalentry.h"
#include "invoicing/factureindividuelle.h"
#include "invoicing/listepersonnel.h"
#include "invoicing/proprietesfacture.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <cmath>

namespace {

const QString Module = QStringLiteral("Propriete_facture_loyer_individuelle");
const QString Titre = QStringLiteral("Propriétés de la facturation individuelle du loyer");

// A single-precision amount as the user reads it: its seven significant
// digits at most, no grouping, the session's decimal separator.
QString texteSimplePrecision(float valeur) {
    // Counts the digits before the separator, at least 1 and at most 7; what is left of the seven
    // goes to the decimals. For 543.2, v goes 543.2, 54.32, 5.432 and entiers ends at 3, so the
    // format is "0.####" and the box shows 543.2 without the float's rounding noise. The limit of
    // 7 also keeps the count of "#" from going negative.
    int entiers = 1;
    for (double v = std::fabs(static_cast<double>(valeur)); v >= 10 && entiers < 7; v /= 10)
        ++entiers;
    return formaterNombre(static_cast<double>(valeur),
                          QStringLiteral("0.") + QString(7 - entiers, u'#'),
                          Session::courante().Separateur_decimal);
}

} // namespace

Propriete_facture_loyer_individuelle::Propriete_facture_loyer_individuelle(const QSqlDatabase& db,
                                                                           QWidget* parent)
    : QDialog(parent), m_db(db) {
    setObjectName(Module);
    setWindowTitle(Titre);
    setModal(true);

    auto* choix = new QGroupBox(QStringLiteral("Choissisez une personne"), this);
    m_personnes = new QListWidget(choix);
    m_personnes->setObjectName(QStringLiteral("Liste_personnel"));
    m_loyer = new QLineEdit(choix);
    m_loyer->setObjectName(QStringLiteral("Montant_loyer"));
    m_loyer->setAlignment(Qt::AlignRight);
    m_mois = new QListWidget(choix);
    m_mois->setObjectName(QStringLiteral("Liste_mois"));
    auto* g = new QGridLayout(choix);
    g->addWidget(m_personnes, 0, 0, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("Montant du loyer"), choix), 0, 1);
    g->addWidget(m_loyer, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Mois"), choix), 2, 1);
    g->addWidget(m_mois, 3, 1);
    g->setColumnStretch(0, 2);
    g->setColumnStretch(1, 1);

    m_cadres = disposerFactureIndividuelle(this, choix, true, [this] { Continuer_Click(); });

    // The rent box always takes a comma for a typed full stop.
    SaisieDecimale::appliquer(m_loyer, {SaisieDecimale::Separateur::Virgule, true, QString()});
    // Runs before the two connections below: its setCurrentRow(0) would otherwise start
    // Liste_mois_Click while the persons are not yet loaded.
    Form_Load();
    // Each list is followed by the signal that matches how it is read: the selection for the
    // person, the current row for the month.
    connect(m_personnes, &QListWidget::itemSelectionChanged, this,
            &Propriete_facture_loyer_individuelle::Liste_personnel_Click);
    connect(m_mois, &QListWidget::currentRowChanged, this,
            &Propriete_facture_loyer_individuelle::Liste_mois_Click);
}

void Propriete_facture_loyer_individuelle::Form_Load() {
    // Leaves out the entry at index 0 of Nom_mois and takes the next twelve, so that row 0 is
    // month 1, as moisChoisi expects.
    m_mois->addItems(Session::courante().Nom_mois.mid(1, 12));
    m_mois->setCurrentRow(0);
    try {
        m_personnes->addItems(Facturation::entreesPersonnel(m_db));
        // Called directly because no handler is connected yet to show the first rent.
        afficherLoyer();
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Form_Load"), Module);
    }
}

// The person selected: the list's current entry alone (which the list
// takes on the focus) is not a choice.
int Propriete_facture_loyer_individuelle::moisChoisi() const {
    // Row 2 gives month 3; with no current row, Qt's -1 gives 0.
    return m_mois->currentRow() + 1;
}

// Replaces whatever the box holds, including an amount typed by the user, so a change of person or
// month discards it. Errors are left to the callers, which report them under their own procedure
// names.
void Propriete_facture_loyer_individuelle::afficherLoyer() {
    m_loyer->setText(texteSimplePrecision(
        Declarations::Calcul_loyer_porata(m_db, personneChoisie(m_personnes), moisChoisi())));
}

void Propriete_facture_loyer_individuelle::Liste_personnel_Click() {
    try {
        afficherLoyer();
    } catch (const LogeraError& e) {
        // Clears the rent of the former person, which would otherwise stay in the box beside the
        // new selection and could be billed.
        m_loyer->setText(QStringLiteral("0"));
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Liste_personnel_Click"),
                               Module);
    }
}

void Propriete_facture_loyer_individuelle::Liste_mois_Click() {
    try {
        afficherLoyer();
    } catch (const LogeraError& e) {
        // Same reset as for the person, here against the rent of the former month.
        m_loyer->setText(QStringLiteral("0"));
        afficher(erreurAncienne(e.numero(), e.description(), QStringLiteral("Liste_mois_Click"),
                                Module, true));
    }
}

void Propriete_facture_loyer_individuelle::Continuer_Click() {
    const qint32 code = personneExigee(m_personnes, Titre);
    if (code <= 0)
        return;
    const int mois = moisChoisi();
    // The |= keeps an earlier success when this attempt creates nothing. The callback holds code
    // and mois by reference, so it must not be kept beyond this call.
    Ok |= creerFactureIndividuelle(
        m_cadres, code, Facturation::Proprietes_loyer(), Module,
        [&](const Facturation::Proprietes_facture& options) {
            const bool existe = Declarations::factureExistePourLeMois(m_db, code, mois);
            if (existe &&
                afficher(question(Titre, QStringLiteral("%1 a déjà une facture de loyer pour ce "
                                                        "mois-ci (%2).\nVoulez-vous en créer une "
                                                        "autre ?")
                                             .arg(m_personnes->selectedItems().first()->text(),
                                                  m_mois->currentItem()->text()))) !=
                    Message::Reponse::Oui)
                return false;
            // The rent is passed as the text in the box, so a changed amount takes the place of
            // the prorated one. A duplicate is accepted only after the user's yes to the question
            // above.
            Declarations::creerFactureLoyerIndividuelle(
                m_db, code, mois, m_loyer->text(), options, QDate::currentDate(),
                existe ? Facturation::Doublon::Accepte : Facturation::Doublon::Refuse);
            return true;
        });
}
