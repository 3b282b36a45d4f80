/*
 * Creates heating invoices one at a time for a selected person and period. The constructor builds
 * the lists and fills them from the database; each "Continuer" then checks the person, checks the
 * period, and hands creerFactureIndividuelle a callback that asks about an existing invoice before
 * creating another. The row of the period list stands for the period number, so the filling order
 * and periodeChoisie depend on each other.
 */
#include "proprietefacturechauffageindividuelle.h"

#include "dialoguefacture.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "invoicing/facturationchauffage.h"
#include "invoicing/listepersonnel.h"
#include "invoicing/periodes.h"
#include "invoicing/proprietesfacture.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

namespace {

const QString Module = QStringLiteral("Propriete_facture_chauffage_individuelle");
const QString Titre = QStringLiteral("Propriétés de la facturation individuelle du chauffage");

} // namespace

Propriete_facture_chauffage_individuelle::Propriete_facture_chauffage_individuelle(
    const QSqlDatabase& db, QWidget* parent)
    : QDialog(parent), m_db(db) {
    setObjectName(Module);
    setWindowTitle(Titre);
    setModal(true);

    auto* choix = new QGroupBox(QStringLiteral("Choissisez une personne"), this);
    m_personnes = new QListWidget(choix);
    m_personnes->setObjectName(QStringLiteral("Liste_personnel"));
    m_etiquettePeriode = new QLabel(QStringLiteral("Période"), choix);
    m_periodes = new QListWidget(choix);
    m_periodes->setObjectName(QStringLiteral("Liste_mois"));
    auto* g = new QGridLayout(choix);
    g->addWidget(m_personnes, 0, 0, 2, 1);
    g->addWidget(m_etiquettePeriode, 0, 1);
    g->addWidget(m_periodes, 1, 1);
    g->setColumnStretch(0, 2);
    g->setColumnStretch(1, 1);

    m_cadres = disposerFactureIndividuelle(this, choix, false, [this] { Continuer_Click(); });

    Form_Load();
}

// The periods of the heating interval: quarters when it is quarterly,
// months otherwise. None is chosen beforehand, so that the period billed is
// always the user's choice.
void Propriete_facture_chauffage_individuelle::Form_Load() {
    try {
        // Any interval other than quarterly is brought down to monthly, so the list has the
        // periods of one of these two intervals. Reading the settings first means that a failure
        // here leaves both lists empty.
        const bool trimestriel = Declarations::reglagesChauffage(m_db).intervalle ==
                                 Facturation::Intervalle::Trimestriel;
        const Facturation::Intervalle intervalle =
            trimestriel ? Facturation::Intervalle::Trimestriel : Facturation::Intervalle::Mensuel;
        if (trimestriel)
            m_etiquettePeriode->setText(QStringLiteral("Trimestre"));
        // Periods are numbered from 1 and added in order, so period i sits on row i - 1; sorting
        // the list or adding a heading entry would shift the period billed.
        for (int i = 1; i <= Facturation::nombrePeriodes(intervalle); ++i)
            m_periodes->addItem(Facturation::libellePeriode(intervalle, i));
        m_personnes->addItems(Facturation::entreesPersonnel(m_db));
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Form_Load"), Module);
    }
}

// The person and the period selected: a list's current entry alone (which
// the list takes on the focus) is not a choice.
int Propriete_facture_chauffage_individuelle::periodeChoisie() const {
    const QList<QListWidgetItem*> choisies = m_periodes->selectedItems();
    // Undoes the offset of Form_Load: with the third entry selected, row 2 gives period 3. The 0
    // for an empty selection cannot be confused with a real period.
    return choisies.isEmpty() ? 0 : m_periodes->row(choisies.first()) + 1;
}

void Propriete_facture_chauffage_individuelle::Continuer_Click() {
    const qint32 code = personneExigee(m_personnes, Titre);
    if (code <= 0)
        return;
    const int periode = periodeChoisie();
    if (periode == 0) {
        afficher(information(Titre, QStringLiteral("Choisissez la période à facturer.")));
        m_periodes->setFocus();
        return;
    }
    // The |= keeps Ok true once one invoice was made, even if a later attempt in the same opening
    // is declined or fails.
    Ok |= creerFactureIndividuelle(
        m_cadres, code, Facturation::Proprietes_chauffage(), Module,
        [&](const Facturation::Proprietes_facture& options) {
            const bool existe = Declarations::factureChauffageExiste(m_db, code, periode);
            // The question is asked only when an invoice exists, and any answer but Oui gives up
            // without creating. The period's selectedItems().first() relies on the test for 0
            // above. Both texts go into one arg call, so a "%2" inside a person's entry would not
            // be replaced in turn.
            if (existe && afficher(question(
                              Titre, QStringLiteral("%1 a déjà une facture de chauffage pour cette "
                                                    "période (%2).\nVoulez-vous en créer une "
                                                    "autre ?")
                                         .arg(m_personnes->selectedItems().first()->text(),
                                              m_periodes->selectedItems().first()->text()))) !=
                              Message::Reponse::Oui)
                return false;
            // Accepte is passed only after the user has agreed to a second invoice; otherwise the
            // creation itself is told to refuse a duplicate.
            Declarations::creerFactureChauffageIndividuelle(
                m_db, code, periode, options, QDate::currentDate(),
                existe ? Facturation::Doublon::Accepte : Facturation::Doublon::Refuse);
            return true;
        });
}
