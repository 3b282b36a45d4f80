#include "proprietefacturechauffageindividuelle.h"

#include "cadrelignelibre.h"
#include "cadrenumerotation.h"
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
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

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

    m_numerotation = new CadreNumerotation(this);
    m_ligneLibre = new CadreLigneLibre(QStringLiteral("Insere_ligne_libre"),
                                       QStringLiteral("Inserer une ligne libre supplémentaire"),
                                       nullptr, false, this);

    QHBoxLayout* boutons = boutonsContinuerFermer(
        this, [this] { Continuer_Click(); }, [this] { reject(); });

    auto* l = new QVBoxLayout(this);
    l->addWidget(choix, 1);
    l->addWidget(m_numerotation);
    l->addWidget(m_ligneLibre);
    l->addLayout(boutons);

    Form_Load();
}

// The periods of the heating interval: quarters when it is quarterly,
// months otherwise. None is chosen beforehand, so that the period billed is
// always the user's choice.
void Propriete_facture_chauffage_individuelle::Form_Load() {
    try {
        const bool trimestriel = Declarations::reglagesChauffage(m_db).intervalle ==
                                 Facturation::Intervalle::Trimestriel;
        const Facturation::Intervalle intervalle =
            trimestriel ? Facturation::Intervalle::Trimestriel : Facturation::Intervalle::Mensuel;
        if (trimestriel)
            m_etiquettePeriode->setText(QStringLiteral("Trimestre"));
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
    return choisies.isEmpty() ? 0 : m_periodes->row(choisies.first()) + 1;
}

void Propriete_facture_chauffage_individuelle::Continuer_Click() {
    const qint32 code = personneChoisie(m_personnes);
    if (code <= 0) {
        afficher(information(Titre, QStringLiteral("Choisissez dans la liste la personne à "
                                                   "facturer.")));
        m_personnes->setFocus();
        return;
    }
    const int periode = periodeChoisie();
    if (periode == 0) {
        afficher(information(Titre, QStringLiteral("Choisissez la période à facturer.")));
        m_periodes->setFocus();
        return;
    }
    if (!m_numerotation->numeroDonne())
        return;
    try {
        // The options take effect only with the invoice they made.
        const Facturation::Proprietes_facture options = optionsSaisies(
            Facturation::Proprietes_chauffage(), *m_numerotation, *m_ligneLibre, code);
        if (Declarations::factureChauffageExiste(m_db, code, periode) &&
            afficher(question(Titre, QStringLiteral("%1 a déjà une facture de chauffage pour "
                                                    "cette période (%2).\nVoulez-vous en créer "
                                                    "une autre ?")
                                         .arg(m_personnes->selectedItems().first()->text(),
                                              m_periodes->selectedItems().first()->text()))) !=
                Message::Reponse::Oui)
            return;
        Declarations::creerFactureChauffageIndividuelle(m_db, code, periode, options,
                                                        QDate::currentDate());
        Facturation::Proprietes_chauffage() = options;
        Ok = true;
        afficher(information(QStringLiteral("Génération terminée"),
                             QStringLiteral("La facture a bien été générée.")));
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Continuer_Click"),
                               Module);
    }
}
