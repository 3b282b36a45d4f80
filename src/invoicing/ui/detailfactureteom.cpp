/*
 * Shows one T.E.O.M. invoice, read only, in a modal dialog. The constructor creates and places the
 * labels, then passes the database and the key straight to Form_Load, which reads the invoice and
 * fills them. Neither argument is kept, so the dialog cannot reload itself later. A failed read
 * gives a message and leaves the dialog standing.
 */
#include "detailfactureteom.h"

#include "etiquettesdetail.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/session.h"
#include "invoicing/facturationteom.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Names the dialog object and the module in error messages alike.
const QString Module = QStringLiteral("Detail_facture_teom");

} // namespace

Detail_facture_teom::Detail_facture_teom(const QSqlDatabase& db, qint64 cle, QWidget* parent)
    : QDialog(parent) {
    setObjectName(Module);
    setWindowTitle(QStringLiteral("Détail de la facture de T.E.O.M."));
    setModal(true);

    m_nom = etiquetteValeur("Nom", this);
    m_numero = etiquetteValeur("Numero_facture", this);
    m_dateGeneration = etiquetteValeur("Date_generation", this);
    m_montantTeom = etiquetteMontant("Montant_teom", this);
    m_commentaireLibre = etiquetteValeur("Commentaire_ligne_libre", this);
    m_commentaireLibre->setWordWrap(true);
    m_montantLibre = etiquetteMontant("Montant_ligne_libre", this);
    m_aPayer = etiquetteMontant("Montant_a_payer", this);
    // The bold font is taken from the amount's own label and reused for its caption further down.
    QFont gras = m_aPayer->font();
    gras.setBold(true);
    m_aPayer->setFont(gras);

    auto* g = new QGridLayout;
    g->addWidget(m_nom, 0, 0, 1, 2);
    g->addWidget(m_numero, 1, 0, 1, 2);
    g->addWidget(m_dateGeneration, 2, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Montant de la TEOM"), this), 3, 0);
    g->addWidget(m_montantTeom, 3, 1);
    g->addWidget(m_commentaireLibre, 4, 0);
    g->addWidget(m_montantLibre, 4, 1);
    auto* aPayer = new QLabel(QStringLiteral("Montant à payer"), this);
    aPayer->setFont(gras);
    g->addWidget(aPayer, 5, 0);
    g->addWidget(m_aPayer, 5, 1);
    g->setColumnStretch(0, 1);
    // Gives the first amount row some room under the three heading rows.
    g->setRowMinimumHeight(3, 28);

    // The grid has no parent until it is handed over here with the dialog.
    disposerDetail(this, g);
    // Must stay after the creation of the labels, into which it writes.
    Form_Load(db, cle);
}

void Detail_facture_teom::Form_Load(const QSqlDatabase& db, qint64 cle) {
    try {
        // Read in full before a label is touched: a failure leaves them all unfilled.
        const Declarations::DetailFactureTeom f = Declarations::lireDetailFactureTeom(db, cle);
        const Session& s = Session::courante();
        m_nom->setText(f.factureA);
        m_numero->setText(QStringLiteral("Facture n° ") + f.numero);
        m_dateGeneration->setText(QStringLiteral("Créé le ") + Session::formatDate(f.dateFacture));
        m_montantTeom->setText(s.formatMonnaie(f.montantTeom));
        m_commentaireLibre->setText(f.libelleLibre);
        m_montantLibre->setText(s.formatMonnaie(f.montantLibre));
        // No free line: neither an empty wording nor an amount of nothing.
        const bool libre = f.montantLibre != 0 || !f.libelleLibre.trimmed().isEmpty();
        // The wording and the amount appear or vanish together. A wording of spaces with an amount
        // of 0 counts as no line, whereas a real wording with 0 is shown.
        m_commentaireLibre->setVisible(libre);
        m_montantLibre->setVisible(libre);
        // The amount to pay comes ready with the invoice; it is not added up from the two amounts
        // above.
        m_aPayer->setText(s.formatMonnaie(f.aPayer));
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Form_Load"), Module);
    }
}
