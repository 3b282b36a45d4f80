/*
 * Runs the rent invoices window on top of FenetreFactures, which reloads the grid through `lignes`
 * and reports errors raised by the actions. Generation works on one chosen period, goes through
 * lancerGeneration, and can lead straight to printing. Payment, detail and deletion identify the
 * invoice by "Numero Auto" from the current row. Both printing paths meet in `imprimer`, which
 * turns the period index into a report filter, 0 meaning the whole year.
 */
#include "facturationloyer.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/ui/fenetreenfant.h"
#include "common/ui/progression.h"
#include "db/sql.h"
#include "invoicing/facturesloyer.h"
#include "invoicing/generationloyer.h"
#include "invoicing/periodes.h"
#include "invoicing/runfactures.h"
#include "invoicing/ui/detailfactureloyer.h"
#include "invoicing/ui/proprietefacture.h"
#include "invoicing/ui/proprietefactureloyerindividuelle.h"
#include "reports/ui/impression.h"
#include "reports/ui/optionsimpression.h"

#include <QComboBox>
#include <QDate>
#include <QTableView>

namespace {

using Nature = ModeleGrille::Nature;

// The entries must keep the query's column order, as titles are set by position. "Numero Auto" is
// hidden but required: it is the key used to open and delete an invoice. The last list names the
// summed fields, each of which must match a column's field name for its total to be shown.
FenetreFactures::Description description() {
    return {QStringLiteral("Facturation_loyer"),
            QStringLiteral("Facturation du loyer"),
            {
                {QStringLiteral("code personnel"), QStringLiteral("Code personnel")},
                {QStringLiteral("Nom"), QStringLiteral("Nom")},
                {QStringLiteral("Prénom"), QStringLiteral("Prénom")},
                {QStringLiteral("Numero facture"), QStringLiteral("N°  de facture")},
                {QStringLiteral("Mois"), QStringLiteral("Période"), Nature::Nombre},
                {QStringLiteral("Total"), QStringLiteral("Total"), Nature::Montant},
                {QStringLiteral("Solde"), QStringLiteral("Solde dû"), Nature::Montant},
                {QStringLiteral("Regle"), QStringLiteral("Réglé"), Nature::Booleen},
                {QStringLiteral("Numero Auto"), QString(), Nature::Texte, false},
            },
            {QStringLiteral("Total"), QStringLiteral("Solde")}};
}

} // namespace

Facturation_loyer::Facturation_loyer(const QSqlDatabase& db, QWidget* parent)
    : FenetreFactures(db, description(), parent) {
    // Reglement_Click is given twice, once for the "Réglement" button and once for the double
    // click on a row, so both open the same dialog. brancher also performs the first load, which
    // is why it is called here, where `lignes` can already be reached.
    brancher(
        {QStringLiteral("Facture_indivudelle"), [this] { Generer_Click(); },
         [this] { Facture_indivudelle_Click(); }, [this] { Imprimer_Click(); },
         [this] { Supprimer_Click(); }, [this] { Reglement_Click(); },
         [this] { Reglement_Click(); },
         // The periods follow the rent's billing interval.
         [this] {
             // The interval is read when the window loads and not on later activations, so a
             // change in `constantes` shows in the period list when the window is next opened.
             definirPeriodes(Facturation::intervalle(
                 Sql::valeur(m_db, QStringLiteral("Select Intervalle_facturation from constantes"))
                     .toString()));
             rafraichir_tableau();
         },
         // Each time the window is the active child again, it shows the
         // whole year.
         [this] {
             listeMois()->setCurrentIndex(0);
             rafraichir_tableau();
         }});
}

QSqlQuery Facturation_loyer::lignes(int indice) {
    return Declarations::listeFacturesLoyer(m_db, indice);
}

void Facturation_loyer::Generer_Click() {
    const int indice = indicePeriode();
    const QString periode = libellePeriode();
    if (indice == 0) {
        afficher(information(QStringLiteral("Attention"),
                             QStringLiteral("Vous ne pouvez pas générer toutes les factures de "
                                            "l'année, vous devez d'abord choisir une période.")));
        return;
    }
    // Only gives the message. Showing the period is left to the two places below that follow it,
    // so that the list is loaded once in each case.
    const auto dejaGeneree = [&] {
        afficher(information(QStringLiteral("Génération de factures"),
                             QStringLiteral("Les factures pour la période de ") + periode +
                                 QStringLiteral(" ont déjà été générées.")));
    };
    if (Declarations::periodeFacturee(m_db, indice)) {
        dejaGeneree();
        montrerPeriode(indice, QStringLiteral("Factures pour la période de ") + periode);
        return;
    }
    // The persons are counted after the options are accepted, because of the `false`. The options
    // record is fetched inside the lambda, once that dialog has closed.
    const std::optional<int> nombre = lancerGeneration(
        {ProprieteFacture::Famille::Loyer, QStringLiteral("Génération des factures de loyer"),
         false, [&] { return Declarations::personnesAFacturer(m_db, indice); },
         QStringLiteral("Il n'y a aucune facture à générer pour ce mois-ci."),
         [&](const std::function<void(int, int)>& progression) {
             return Declarations::genererFacturesLoyer(
                 m_db, indice, Facturation::Proprietes_loyer(), QDate::currentDate(), progression);
         },
         dejaGeneree});
    // Reached on a cancelled dialog, on nobody to invoice and on a failed generation alike. In
    // each case the list is reloaded for the chosen period, which also brings in invoices created
    // elsewhere in the meantime.
    if (!nombre) {
        montrerPeriode(indice, QStringLiteral("Factures pour la période de ") + periode);
        return;
    }
    // Reloading before the question lets the user see the new invoices in the grid while deciding
    // whether to print them.
    rafraichir_tableau();
    if (afficher({Message::Icone::Question,
                  Message::Boutons::OuiNon,
                  QStringLiteral("Génération terminée"),
                  QStringLiteral("%1 factures ont été générées.\nSouhaitez vous les visualiser et "
                                 "éventuellement les imprimer ?")
                      .arg(*nombre),
                  {}}) == Message::Reponse::Oui)
        imprimer(indice);
}

void Facturation_loyer::Facture_indivudelle_Click() {
    Propriete_facture_loyer_individuelle dialogue(m_db, this);
    dialogue.exec();
    rafraichir_tableau();
}

void Facturation_loyer::Reglement_Click() {
    const std::optional<QSqlRecord> ligne = ligneCourante();
    if (!ligne)
        return;
    Detail_facture_loyer dialogue(m_db, ligne->value(QStringLiteral("Numero Auto")).toLongLong(),
                                  this);
    dialogue.exec();
    // A payment can change the balance and the settled mark, so the row is read again; the base
    // puts the selection back on the same line.
    rafraichir_tableau();
}

void Facturation_loyer::Supprimer_Click() {
    const std::optional<QSqlRecord> ligne = ligneCourante();
    if (!ligne)
        return;
    // The question shows the invoice number the user knows, while the deletion goes by the
    // internal key. Unlike the heating window, a single invoice is removed and not everything the
    // person has for the period.
    if (afficher(question(QStringLiteral("Suppression d'une facture"),
                          QStringLiteral("Etes vous sûr de vouloir supprimer la facture n° %1 ?")
                              .arg(ligne->value(QStringLiteral("Numero facture")).toString()))) !=
        Message::Reponse::Oui)
        return;
    Declarations::supprimerFactureLoyer(m_db,
                                        ligne->value(QStringLiteral("Numero Auto")).toLongLong());
    rafraichir_tableau();
}

void Facturation_loyer::Imprimer_Click() {
    imprimer(indicePeriode());
}

void Facturation_loyer::imprimer(int indice) {
    // The user picks the kind of print in a modal dialog, and its Type_impression is read once it
    // has closed; 0 means nothing is to be printed.
    Etat_type_impression type(this);
    type.exec();
    if (type.Type_impression == 0)
        return;
    // The filter has to name the data source of the report being run. With type 15 and index 3 it
    // becomes "{Etat_quittance_loyer.Mois}=3"; with another type and the same index,
    // "{Etat_facture_loyer.Mois}=3". Index 0 sends no filter, so the period does not restrict the
    // report.
    const QString source = type.Type_impression == 15 ? QStringLiteral("Etat_quittance_loyer")
                                                      : QStringLiteral("Etat_facture_loyer");
    Impression(this, m_db, type.Type_impression,
               indice == 0 ? QString() : QStringLiteral("{%1.Mois}=%2").arg(source).arg(indice));
}
