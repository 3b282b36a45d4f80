/*
 * Shows the modal dialog that collects the numbering and the optional free line before a
 * generation. The family given to the constructor fixes the window's texts and the options record
 * the dialog refers to. Nothing is written to that record while the user edits; "Continuer" copies
 * the boxes into it, sets Ok and closes. A LogeraError raised on that button goes to the standard
 * error box and leaves the dialog open.
 */
#include "proprietefacture.h"

#include "cadrelignelibre.h"
#include "cadrenumerotation.h"
#include "dialoguefacture.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "invoicing/listepersonnel.h"
#include "invoicing/recherchecode.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

struct Description {
    const char* nom;
    const char* titre;
};

// Rent leaves the switch by its break and takes the final return, which also gives the function a
// value for a family without a case.
Description description(ProprieteFacture::Famille f) {
    switch (f) {
    case ProprieteFacture::Famille::Chauffage:
        return {"Propriete_facture_chauffage", "Propriétés de la facturation du chauffage"};
    case ProprieteFacture::Famille::Teom:
        return {"Propriete_facture_teom", "Propriétés de la facturation de la T.E.O.M."};
    case ProprieteFacture::Famille::Loyer:
        break;
    }
    return {"Propriete_facture_loyer", "Propriétés de la facturation du loyer"};
}

// Gives a reference, not a copy: what Continuer_Click assigns through m_proprietes lands in the
// family's own record and stays there after the dialog is gone.
Facturation::Proprietes_facture& proprietes(ProprieteFacture::Famille f) {
    switch (f) {
    case ProprieteFacture::Famille::Chauffage:
        return Facturation::Proprietes_chauffage();
    case ProprieteFacture::Famille::Teom:
        return Facturation::Proprietes_teom();
    case ProprieteFacture::Famille::Loyer:
        break;
    }
    return Facturation::Proprietes_loyer();
}

} // namespace

ProprieteFacture::ProprieteFacture(const QSqlDatabase& db, Famille famille, QWidget* parent)
    : QDialog(parent), m_db(db), m_famille(famille),
      m_module(QString::fromLatin1(description(famille).nom)), m_proprietes(proprietes(famille)) {
    setObjectName(m_module);
    setWindowTitle(QString::fromUtf8(description(famille).titre));
    setModal(true);

    m_numerotation = new CadreNumerotation(this);
    m_personnes = new QComboBox;
    m_personnes->setObjectName(QStringLiteral("Liste_personnel"));
    m_ligneLibre = new CadreLigneLibre(QStringLiteral("Insertion"),
                                       QStringLiteral("Insertion d'une ligne libre pour :"),
                                       m_personnes, famille == Famille::Loyer, this);

    QHBoxLayout* boutons = boutonsContinuerFermer(
        this, [this] { Continuer_Click(); }, [this] { Fermer_Click(); });

    auto* l = new QVBoxLayout(this);
    l->addWidget(m_numerotation);
    l->addWidget(m_ligneLibre);
    l->addLayout(boutons);

    // Comes last because it fills m_personnes, which has to exist by then.
    Form_Load();
}

void ProprieteFacture::Form_Load() {
    try {
        // Continuer_Click gets the code back from the entry's text through recherche_code, so this
        // entry carries its 0 in the text. It is added before the query and therefore remains when
        // reading the persons fails.
        m_personnes->addItem(QStringLiteral("Tout le monde (0)"));
        m_personnes->addItems(Facturation::entreesPersonnel(m_db));
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Form_Load"), m_module);
    }
}

void ProprieteFacture::Continuer_Click() {
    // Without its number no invoice could be numbered: the dialog stays open
    // on the box to fill in.
    if (!m_numerotation->numeroDonne())
        return;
    try {
        // Read everything first: a wrong amount changes no option.
        std::optional<double> montant;
        if (m_ligneLibre->demandee())
            montant = m_ligneLibre->montant();
        m_proprietes.Numerotation_automatique = m_numerotation->automatique();
        // With automatic numbering, Numero_manuel keeps the value it had.
        if (!m_numerotation->automatique())
            m_proprietes.Numero_manuel = m_numerotation->numeroSaisi();
        m_proprietes.Ligne_libre_demandee = m_ligneLibre->demandee();
        // Without a free line, the label, amount and person code keep their former values; the
        // flag set just above is what says that no line is asked for.
        if (montant) {
            m_proprietes.Libelle_ligne_saisi = m_ligneLibre->libelle();
            m_proprietes.Montant_ligne_saisi = *montant;
            m_proprietes.Code_personne_ligne =
                Facturation::recherche_code(m_personnes->currentText()).toInt();
            // An empty optional leaves Sous_total_loyer as it was.
            if (const std::optional<bool> sousTotal = m_ligneLibre->sousTotal())
                m_proprietes.Sous_total_loyer = *sousTotal;
        }
        Ok = true;
        accept();
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Continuer_Click"),
                               m_module);
    }
}

void ProprieteFacture::Fermer_Click() {
    Ok = false;
    reject();
}
