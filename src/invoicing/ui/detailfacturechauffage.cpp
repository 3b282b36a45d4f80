/*
 * Shows one heating invoice in a modal dialog without changing it. The constructor creates the
 * labels and places them, then Form_Load reads the invoice once by its key and writes the
 * formatted values into them. A failed read is reported in a message and does not leave the
 * constructor, so the dialog still exists, with its labels not filled from the invoice.
 */
#include "detailfacturechauffage.h"
#include "etiquettesdetail.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/session.h"
#include "invoicing/facturationchauffage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Serves both as the dialog's object name and as the module named in error messages.
const QString Module = QStringLiteral("Detail_facture_chauffage");

} // namespace

Detail_facture_chauffage::Detail_facture_chauffage(const QSqlDatabase& db, qint64 cle,
                                                   QWidget* parent)
    : QDialog(parent), m_db(db), m_cle(cle) {
    setObjectName(Module);
    setWindowTitle(QStringLiteral("Détail de la facture de chauffage"));
    setModal(true);

    m_nom = etiquetteValeur("Nom", this);
    m_numero = etiquetteValeur("Numero_facture", this);
    m_dateGeneration = etiquetteValeur("Date_generation", this);
    m_periode = etiquetteValeur("Periode", this);
    m_montant = etiquetteMontant("Montant_chauffage", this);
    m_libelleLibre = etiquetteValeur("Commentaire_ligne_libre", this);
    m_libelleLibre->setWordWrap(true);
    m_montantLibre = etiquetteMontant("Montant_ligne_libre", this);
    m_aPayer = etiquetteMontant("Montant_a_payer", this);
    // One bold copy of the label's font serves both the amount to pay and its caption, so the two
    // match.
    QFont gras = m_aPayer->font();
    gras.setBold(true);
    m_aPayer->setFont(gras);
    auto* aPayer = new QLabel(QStringLiteral("Montant à payer"), this);
    aPayer->setFont(gras);

    // Created without a parent, then handed to disposerDetail once it is filled.
    auto* g = new QGridLayout;
    g->addWidget(m_nom, 0, 0, 1, 2);
    g->addWidget(m_numero, 1, 0, 1, 2);
    g->addWidget(m_dateGeneration, 2, 0, 1, 2);
    g->addWidget(m_periode, 3, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Montant du chauffage"), this), 4, 0);
    g->addWidget(m_montant, 4, 1);
    g->addWidget(m_libelleLibre, 5, 0);
    g->addWidget(m_montantLibre, 5, 1);
    g->addWidget(aPayer, 6, 0);
    g->addWidget(m_aPayer, 6, 1);
    g->setColumnStretch(0, 1);
    // Row 4 is the first of the amounts: the extra height sets it apart from the heading.
    g->setRowMinimumHeight(4, 28);

    disposerDetail(this, g);
    // Comes last because it writes into labels that must all exist by then.
    Form_Load();
}

void Detail_facture_chauffage::Form_Load() {
    try {
        // The whole invoice is read before the first label is written, so a failure here never
        // leaves a half-filled dialog.
        const Declarations::DetailFactureChauffage f =
            Declarations::lireFactureChauffage(m_db, m_cle);
        const Session& s = Session::courante();
        m_nom->setText(f.factureA);
        m_numero->setText(QStringLiteral("Facture n° ") + f.numero);
        m_dateGeneration->setText(QStringLiteral("Créé le ") + Session::formatDate(f.dateFacture));
        m_periode->setText(QStringLiteral("Pour la période %1").arg(f.periode));
        m_montant->setText(s.formatMonnaie(f.montant));
        m_montantLibre->setText(s.formatMonnaie(f.montantLibre));
        m_libelleLibre->setText(f.libelleLibre);
        // An invoice without a free line does not show one.
        const bool ligneLibre = f.montantLibre != 0 || !f.libelleLibre.isEmpty();
        // Either part is enough to show both: a wording with an amount of 0 appears, and so does
        // an amount of -5 without wording.
        m_libelleLibre->setVisible(ligneLibre);
        m_montantLibre->setVisible(ligneLibre);
        // The sum is made here from the two amounts: 120 of heating and a free line of -20 give
        // 100 to pay.
        m_aPayer->setText(s.formatMonnaie(f.montantLibre + f.montant));
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Form_Load"), Module);
    }
}
