/*
 * Runs the TEOM window on top of FenetreFactures, without periods: the list is that of the whole
 * year. Generation, individual invoices and activation all end in `rafraichir`, which reloads the
 * grid and turns "Générer" off once there is a row. Deletion works per person and not per invoice.
 * The window adds its own list at the top, whose selected entry decides which report "Imprimer"
 * runs.
 */
#include "facturationteom.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/ui/fenetreenfant.h"
#include "common/ui/progression.h"
#include "invoicing/facturationteom.h"
#include "invoicing/runfactures.h"
#include "invoicing/ui/detailfactureteom.h"
#include "invoicing/ui/proprietefacture.h"
#include "invoicing/ui/proprietefactureteomindividuelle.h"
#include "reports/ui/impression.h"

#include <QDate>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using Nature = ModeleGrille::Nature;

// Report numbers passed to Impression: the first entry of the print list runs 7 and the second
// runs 8.
constexpr int EtatRecapitulatif = 7;
constexpr int EtatFactures = 8;

// The column order must match the query's. "Code personnel" serves for deletion and the hidden
// "Cle" for opening the detail.
FenetreFactures::Description description() {
    FenetreFactures::Description d{
        QStringLiteral("Facturation_teom"),
        QStringLiteral("Facturation de la TEOM"),
        {
            {QStringLiteral("Code personnel"), QStringLiteral("Code personnel")},
            {QStringLiteral("Civilité"), QStringLiteral("Civilité")},
            {QStringLiteral("Nom"), QStringLiteral("Nom")},
            {QStringLiteral("Prénom"), QStringLiteral("Prénom")},
            {QStringLiteral("Numero facture"), QStringLiteral("N° de facture")},
            {QStringLiteral("Date facture"), QStringLiteral("Date facture"), Nature::Date},
            {QStringLiteral("VLB"), QStringLiteral("VLB"), Nature::Montant},
            {QStringLiteral("Taux TEOM"), QStringLiteral("Taux TEOM"), Nature::Nombre},
            {QStringLiteral("Taux frais de role"), QStringLiteral("Taux frais de role"),
             Nature::Nombre},
            {QStringLiteral("Cle"), QString(), Nature::Texte, false},
        },
        {}};
    // Hides the period frame. Its list is never filled here, so the period index stays at 0 and
    // the caption is the one for the whole year.
    d.periodes = false;
    return d;
}

} // namespace

Facturation_teom::Facturation_teom(const QSqlDatabase& db, QWidget* parent)
    : FenetreFactures(db, description(), parent) {
    auto* impression = new QWidget(this);
    m_typeImpression = new QListWidget(impression);
    m_typeImpression->setObjectName(QStringLiteral("Type_impression"));
    m_typeImpression->addItems(
        {QStringLiteral("Impression du récapitulatif"), QStringLiteral("Impression des factures")});
    // Fits exactly two rows plus the frame above and below: rows of 17 pixels with a frame of 1
    // give 36. The entries must already be in the list, as the height is measured on row 0, and a
    // third entry would need another factor.
    m_typeImpression->setFixedHeight(m_typeImpression->sizeHintForRow(0) * 2 +
                                     2 * m_typeImpression->frameWidth());
    auto* l = new QVBoxLayout(impression);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Type d'impression :"), impression));
    l->addWidget(m_typeImpression);
    // The panel joins the top row beside the hidden period frame.
    ajouterEnHaut(impression);

    // Loading and activation share `rafraichir`, so invoices created elsewhere also disable
    // "Générer" when the user comes back to the window. The first call happens inside brancher,
    // after it has created that button.
    brancher({QStringLiteral("Facture_individuelle"), [this] { Generer_Click(); },
              [this] { Facture_individuelle_Click(); }, [this] { Imprimer_Click(); },
              [this] { Supprimer_Click(); }, nullptr, [this] { DataGrid1_DblClick(); },
              [this] { rafraichir(); }, [this] { rafraichir(); }});
}

// The index is ignored, as there is no period to filter on.
QSqlQuery Facturation_teom::lignes(int) {
    return Declarations::listeFacturesTeom(m_db);
}

void Facturation_teom::rafraichir() {
    rafraichir_tableau();
    // The row count is meaningful only after the reload above. Nothing here enables the button
    // again.
    if (modele()->rowCount() > 0)
        boutonGenerer()->setEnabled(false);
}

void Facturation_teom::Generer_Click() {
    // With `true`, persons are counted before the options dialog, so the user is not asked for
    // options when nobody is concerned. The empty last entry leaves the base to show the
    // exception's own text if the year turns out to be invoiced already.
    const std::optional<int> nombre = lancerGeneration(
        {ProprieteFacture::Famille::Teom,
         QStringLiteral("Génération des factures de TEOM"),
         true,
         [this] { return Declarations::personnesSoumises(m_db); },
         QStringLiteral("Il n'y a aucune facture à générer."),
         [this](const std::function<void(int, int)>& progression) {
             return Declarations::genererFacturesTeom(m_db, Facturation::Proprietes_teom(),
                                                      QDate::currentDate(), progression);
         },
         {}});
    if (!nombre) {
        // Another program may have generated the year meanwhile.
        rafraichir();
        return;
    }
    afficher(information(QStringLiteral("Génération terminée"),
                         QStringLiteral("%1 factures ont été générées.").arg(*nombre)));
    rafraichir();
}

void Facturation_teom::Facture_individuelle_Click() {
    Propriete_facture_teom_individuelle dialogue(m_db, this);
    dialogue.exec();
    // `rafraichir` and not a plain reload: a first individual invoice appearing in the list also
    // closes the yearly generation.
    rafraichir();
}

void Facturation_teom::DataGrid1_DblClick() {
    const std::optional<QSqlRecord> ligne = ligneCourante();
    if (!ligne)
        return;
    Detail_facture_teom dialogue(m_db, ligne->value(QStringLiteral("Cle")).toLongLong(), this);
    dialogue.exec();
}

void Facturation_teom::Supprimer_Click() {
    const std::optional<QSqlRecord> ligne = ligneCourante();
    if (!ligne)
        return;
    const qint32 code = ligne->value(QStringLiteral("Code personnel")).toInt();
    // Counted in the database for this person, so that the question announces how many invoices
    // will go and not just the row selected. The last placeholder makes the plural: 1 gives "1
    // facture", 3 gives "3 factures".
    const int nombre = Declarations::nombreFacturesTeom(m_db, code);
    const QString personne = ligne->value(QStringLiteral("Prénom")).toString() + u' ' +
                             ligne->value(QStringLiteral("Nom")).toString();
    if (afficher(question(QStringLiteral("Suppression de factures"),
                          QStringLiteral("Toutes les factures de TEOM de %1 vont être supprimées, "
                                         "factures individuelles comprises (%2 facture%3).\nEtes "
                                         "vous sûr de vouloir les supprimer ?")
                              .arg(personne)
                              .arg(nombre)
                              .arg(nombre > 1 ? QStringLiteral("s") : QString()))) !=
        Message::Reponse::Oui)
        return;
    Declarations::supprimerFacturesTeom(m_db, code);
    // A plain reload is enough: even if the list is now empty, "Générer" keeps its state.
    rafraichir_tableau();
}

// The summary's totals in words are those of the invoices as they stand:
// the report computes them for each establishment when it is printed.
void Facturation_teom::Imprimer_Click() {
    // The entry selected: the current one alone (which the list takes on
    // the focus) is not a choice.
    const QList<QListWidgetItem*> choix = m_typeImpression->selectedItems();
    // No selection becomes -1 and falls into the default branch, which asks for a choice. The
    // cases are row numbers, so they depend on the order in which the constructor adds the
    // entries.
    switch (choix.isEmpty() ? -1 : m_typeImpression->row(choix.first())) {
    case 0:
        Impression(this, m_db, EtatRecapitulatif, QString());
        break;
    case 1:
        Impression(this, m_db, EtatFactures, QString());
        break;
    default:
        afficher(information(windowTitle(),
                             QStringLiteral("Choisissez d'abord le type d'impression dans la "
                                            "liste.")));
        break;
    }
}
