/*
 * Runs the option dialogs from a model: names, radio captions, two flags and the action for "OK".
 * The constructor turns the model into widgets, the first show fills the establishment list if
 * there is one, and "OK" passes the checked index and the establishment's name to the action. Each
 * factory function describes one report's dialog, its captions in the order its formula function
 * numbers the options. Etat_type_impression uses the same mechanism to record a choice instead of
 * printing.
 */
#include "optionsimpression.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "db/sql.h"
#include "reports/formulesimpression.h"
#include "reports/ui/cadresimpression.h"
#include "reports/ui/impression.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString TitreOptions = QStringLiteral("Options d'impression");

// A caption's position is the option number given to the formula: 0 for everyone, then 1 and 2.
// Reordering them changes what gets selected.
QStringList optionsPersonnes() {
    return {QStringLiteral("Afficher toutes les personnes"),
            QStringLiteral("Afficher seulement les C.N.A.S."),
            QStringLiteral("Afficher seulement les C.O.P. et C.U.S.")};
}

// The action of a dialog that runs one report with the formula built from
// its options.
OptionsImpression::Action imprimer(int numero,
                                   QString (*formule)(int option, const QString& etablissement)) {
    // The number and the function pointer are copied into the lambda, as it runs long after this
    // function has returned. The dialog clicked comes in as a parameter and serves as the
    // preview's parent.
    return [numero, formule](OptionsImpression& d, int option, const QString& etablissement) {
        Impression(&d, d.base(), numero, formule(option, etablissement));
    };
}

} // namespace

// The model is copied, so a temporary from one of the factories can be passed.
OptionsImpression::OptionsImpression(const Modele& modele, const QSqlDatabase& db, QWidget* parent)
    : QDialog(parent), m_modele(modele), m_db(db), m_options(new QButtonGroup(this)) {
    setObjectName(modele.nom);
    setWindowTitle(modele.titre);
    setModal(true);
    auto* disposition = new QVBoxLayout(this);

    auto* cadre = new QGroupBox(modele.cadre, this);
    auto* colonne = new QVBoxLayout(cadre);
    // Object names count from 1 and button ids from 0: the third choice is "Option3" but reaches
    // the action as 2.
    for (qsizetype i = 0; i < modele.options.size(); ++i) {
        auto* bouton = new QRadioButton(modele.options[i], cadre);
        bouton->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        // One choice is checked from the start, so checkedId() does not give -1 in a dialog that
        // has options.
        bouton->setChecked(i == 0);
        m_options->addButton(bouton, static_cast<int>(i));
        colonne->addWidget(bouton);
    }
    disposition->addWidget(cadre);

    // Without this flag the pointer stays null; showEvent and OKButton_Click test it before using
    // the list.
    if (modele.etablissement) {
        m_etablissements = CadresImpression::liste(QStringLiteral("Liste_etablissement"));
        CadresImpression::placerDansUnCadre(disposition, QStringLiteral("Etablissement"),
                                            m_etablissements);
    }
    connect(CadresImpression::boutonsOkAnnuler(this, disposition), &QPushButton::clicked, this,
            &OptionsImpression::OKButton_Click);
}

void OptionsImpression::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_etablissements && !m_rempli) {
        // Set before filling, so that neither a later show nor one arriving while the error box is
        // open adds the names a second time.
        m_rempli = true;
        remplirEtablissements();
    }
}

// The establishments in the table's order, the first one shown. An empty
// table is reported in the older box of the activation step; "OK" then
// prints for an empty name.
void OptionsImpression::remplirEtablissements() {
    try {
        QSqlQuery q = Sql::executer(
            m_db,
            QStringLiteral("SELECT Libelle FROM Etablissement ORDER BY [Code établissement]"));
        while (Sql::suivant(q))
            m_etablissements->addItem(q.value(0).toString());
        // Thrown inside the try so that an empty table and a failed query end in the same handler.
        if (m_etablissements->count() == 0)
            throw LogeraError(3021, QStringLiteral("Aucun enregistrement en cours."));
        m_etablissements->setCurrentIndex(0);
    } catch (const LogeraError& e) {
        afficher(erreurAncienne(e.numero(), e.description(), QStringLiteral("Form_Activate"),
                                m_modele.nom, true));
    }
}

// The action runs before accept(), while the dialog is still open and modal; this is how
// Impression finds it as the active modal widget and opens its preview over it. A dialog whose
// model does not keep it open closes after the action returns.
void OptionsImpression::OKButton_Click() {
    const int option = m_options->checkedId();
    // A dialog without the list passes an empty name, which the actions of those dialogs ignore.
    const QString etablissement = m_etablissements ? m_etablissements->currentText() : QString();
    if (m_modele.action)
        m_modele.action(*this, option, etablissement);
    if (!m_modele.resteOuvert)
        accept();
}

// Report 3. Both flags are set: the dialog offers the establishments and stays open after "OK" for
// another printout.
OptionsImpression::Modele OptionsImpression::Etat_registre_prestation() {
    return {QStringLiteral("Etat_registre_prestation"),
            TitreOptions,
            QStringLiteral("Registre des prestations en nature"),
            optionsPersonnes(),
            true,
            true,
            imprimer(3, &FormulesImpression::registre)};
}

// Report 9, with the same choices as the register but its own formula function.
OptionsImpression::Modele OptionsImpression::Etat_extrait_registre_prestation() {
    return {QStringLiteral("Etat_extrait_registre_prestation"),
            TitreOptions,
            QStringLiteral("Extrait du registre des prestations en nature"),
            optionsPersonnes(),
            true,
            true,
            imprimer(9, &FormulesImpression::extraitRegistre)};
}

// Report 4. It has four choices, so declarationAvantages receives options from 0 to 3.
OptionsImpression::Modele OptionsImpression::Etat_declaration_avantage_nature() {
    return {QStringLiteral("Etat_declaration_avantage_nature"),
            TitreOptions,
            QStringLiteral("Déclarations des avantages en nature"),
            {QStringLiteral("Afficher toutes les personnes"),
             QStringLiteral("Afficher seulement les personnes d'Etat"),
             QStringLiteral("Afficher seulement les personnels de la Région"),
             QStringLiteral("Afficher seulement les personnels du Département")},
            true,
            true,
            imprimer(4, &FormulesImpression::declarationAvantages)};
}

// Report 13. Its formula depends on the option alone, so recapLoyer does not fit the signature
// imprimer expects and the action is written out here.
OptionsImpression::Modele OptionsImpression::Etat_recap_loyer() {
    return {QStringLiteral("Etat_recap_loyer"),
            TitreOptions,
            QStringLiteral("Etat récapitulatif des factures de loyer"),
            {QStringLiteral("Afficher toutes les factures"),
             QStringLiteral("Afficher seulement les factures reglées"),
             QStringLiteral("Afficher seulement les factures non réglées")},
            false,
            true,
            [](OptionsImpression& d, int option, const QString&) {
                Impression(&d, d.base(), 13, FormulesImpression::recapLoyer(option));
            }};
}

// Both flags are off: there is no establishment list and "OK" closes the dialog. That is why an
// empty database handle is enough, as the one query of the base class fills that list. The caller
// reads Type_impression once the dialog has been accepted.
Etat_type_impression::Etat_type_impression(QWidget* parent)
    : OptionsImpression({QStringLiteral("Etat_type_impression"),
                         QStringLiteral("Type d'impression"),
                         QStringLiteral("Choissisez le type d'impression souhaité"),
                         {QStringLiteral("Impression des factures"),
                          QStringLiteral("Impression des quittances de loyer")},
                         false,
                         false,
                         [](OptionsImpression& d, int option, const QString&) {
                             // The cast holds because this model is given to the base part of an
                             // Etat_type_impression, and OKButton_Click passes that same object.
                             // The second choice, option 1, stores 15 and the first stores 6.
                             static_cast<Etat_type_impression&>(d).Type_impression =
                                 option == 1 ? 15 : 6;
                         }},
                        QSqlDatabase(), parent) {}
