/*
 * Creates T.E.O.M. invoices one at a time for a selected person. The constructor builds the list
 * and fills it from the database; each "Continuer" then checks the person and lets
 * creerFactureIndividuelle run the creation with the options it supplies. No period is chosen
 * here, and no question about an existing invoice is asked in this window.
 */
#include "proprietefactureteomindividuelle.h"

#include "dialoguefacture.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "invoicing/facturationteom.h"
#include "invoicing/listepersonnel.h"
#include "invoicing/proprietesfacture.h"

#include <QDate>
#include <QGroupBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

const QString Module = QStringLiteral("Propriete_facture_teom_individuelle");
const QString Titre = QStringLiteral("Propriétés de la facturation individuelle de la T.E.O.M.");

} // namespace

Propriete_facture_teom_individuelle::Propriete_facture_teom_individuelle(const QSqlDatabase& db,
                                                                         QWidget* parent)
    : QDialog(parent), m_db(db) {
    setObjectName(Module);
    setWindowTitle(Titre);
    setModal(true);

    auto* choix = new QGroupBox(QStringLiteral("Choissisez une personne"), this);
    m_personnes = new QListWidget(choix);
    m_personnes->setObjectName(QStringLiteral("Liste_personnel"));
    (new QVBoxLayout(choix))->addWidget(m_personnes);

    m_cadres = disposerFactureIndividuelle(this, choix, false, [this] { Continuer_Click(); });

    try {
        // If the reading fails, the error is shown and the dialog still opens, with an empty list.
        m_personnes->addItems(Facturation::entreesPersonnel(m_db));
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Form_Load"), Module);
    }
}

void Propriete_facture_teom_individuelle::Continuer_Click() {
    const qint32 code = personneExigee(m_personnes, Titre);
    if (code <= 0)
        return;
    // Ok stays true after the first invoice made, whatever later attempts give.
    Ok |= creerFactureIndividuelle(m_cadres, code, Facturation::Proprietes_teom(), Module,
                                   [&](const Facturation::Proprietes_facture& options) {
                                       // The date is taken at each creation, not when the dialog
                                       // opens.
                                       Declarations::creerFactureTeomIndividuelle(
                                           m_db, code, options, QDate::currentDate());
                                       // Reached only when the creation has not thrown, so true
                                       // here stands for an invoice made.
                                       return true;
                                   });
}
