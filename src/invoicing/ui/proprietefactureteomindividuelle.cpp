#include "proprietefactureteomindividuelle.h"

#include "cadrelignelibre.h"
#include "cadrenumerotation.h"
#include "dialoguefacture.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "invoicing/facturationteom.h"
#include "invoicing/listepersonnel.h"
#include "invoicing/proprietesfacture.h"

#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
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

    try {
        m_personnes->addItems(Facturation::entreesPersonnel(m_db));
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Form_Load"), Module);
    }
}

// The person selected: the list's current entry alone (which the list
// takes on the focus) is not a choice.
void Propriete_facture_teom_individuelle::Continuer_Click() {
    const qint32 code = personneChoisie(m_personnes);
    if (code <= 0) {
        afficher(information(Titre, QStringLiteral("Choisissez dans la liste la personne à "
                                                   "facturer.")));
        m_personnes->setFocus();
        return;
    }
    if (!m_numerotation->numeroDonne())
        return;
    try {
        // The options take effect only with the invoice they made.
        const Facturation::Proprietes_facture options =
            optionsSaisies(Facturation::Proprietes_teom(), *m_numerotation, *m_ligneLibre, code);
        Declarations::creerFactureTeomIndividuelle(m_db, code, options, QDate::currentDate());
        Facturation::Proprietes_teom() = options;
        Ok = true;
        afficher(information(QStringLiteral("Génération terminée"),
                             QStringLiteral("La facture a bien été générée.")));
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Continuer_Click"),
                               Module);
    }
}
