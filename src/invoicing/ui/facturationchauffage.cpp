/*
 * Runs the heating invoices window on top of FenetreFactures, which owns the grid, the period list
 * and the buttons. The constructor hands over the columns and the actions, and the base calls back
 * into `lignes` each time it reloads. The period index links everything: 0 stands for the whole
 * year, and other values select one period of the heating interval. Generation refuses index 0,
 * checks that the period is not invoiced yet, then leaves the options dialog, the count and the
 * progress to lancerGeneration. Detail and deletion work on the current row, using fields of its
 * record that the grid may hide.
 */
#include "facturationchauffage.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/ui/fenetreenfant.h"
#include "common/ui/progression.h"
#include "db/sql.h"
#include "invoicing/facturationchauffage.h"
#include "invoicing/runfactures.h"
#include "invoicing/ui/detailfacturechauffage.h"
#include "invoicing/ui/proprietefacture.h"
#include "invoicing/ui/proprietefacturechauffageindividuelle.h"
#include "reports/formulesimpression.h"
#include "reports/ui/impression.h"

#include <QComboBox>
#include <QDate>
#include <QTableView>

namespace {

using Nature = ModeleGrille::Nature;

// The entries must follow the column order of the query behind `lignes`, because the base sets
// titles and visibility by position. "Code personnel" and "Cle" are hidden yet must stay in the
// query: deletion reads the first and the detail dialog the second. No column is summed under the
// grid.
FenetreFactures::Description description() {
    return {
        QStringLiteral("Facturation_chauffage"),
        QStringLiteral("Facturation du chauffage"),
        {
            {QStringLiteral("Code personnel"), QString(), Nature::Texte, false},
            {QStringLiteral("Civilité"), QStringLiteral("Civilité")},
            {QStringLiteral("Nom"), QStringLiteral("Nom")},
            {QStringLiteral("Prénom"), QStringLiteral("Prénom")},
            {QStringLiteral("Date facture"), QStringLiteral("Date"), Nature::Date},
            {QStringLiteral("Nombre radiateur"), QStringLiteral("Nbre radiateur"), Nature::Nombre},
            {QStringLiteral("Somme annuelle"), QStringLiteral("Somme annuelle"), Nature::Montant},
            {QStringLiteral("Fin"), QStringLiteral("Fin"), Nature::Date},
            {QStringLiteral("Début"), QStringLiteral("Début"), Nature::Date},
            {QStringLiteral("Periode"), QStringLiteral("Periode"), Nature::Nombre},
            {QStringLiteral("Numero facture"), QString(), Nature::Texte, false},
            {QStringLiteral("Cle"), QString(), Nature::Texte, false},
        },
        {},
        QStringLiteral("Factures pour la période de ")};
}

// The name of a period of the heating interval, its index when the
// interval defines no period.
QString nomPeriode(const QSqlDatabase& db, int indice) {
    // The range is tested because a stored index need not fit the interval now in force: with four
    // periods in the year, index 2 gives that period's label while index 5 is shown as "5".
    const std::optional<Facturation::Intervalle> intervalle =
        Declarations::reglagesChauffage(db).intervalle;
    return intervalle && indice >= 1 && indice <= Facturation::nombrePeriodes(*intervalle)
               ? Facturation::libellePeriode(*intervalle, indice)
               : QString::number(indice);
}

} // namespace

Facturation_chauffage::Facturation_chauffage(const QSqlDatabase& db, QWidget* parent)
    : FenetreFactures(db, description(), parent) {
    // brancher loads the list at once and so calls `lignes`. It has to run from this constructor,
    // since a virtual call made during the base constructor would not reach the override. The
    // nullptr leaves out the "Réglement" button.
    brancher({QStringLiteral("Facture_individuelle"), [this] { Generer_Click(); },
              [this] { Facture_individuelle_Click(); }, [this] { Imprimer_Click(); },
              [this] { Supprimer_Click(); }, nullptr, [this] { DataGrid1_DblClick(); },
              // The periods follow the heating's interval: quarters when it is
              // quarterly, months otherwise.
              [this] {
                  // An empty optional never equals a value, so a missing interval falls back to
                  // months, as does any interval other than the quarterly one. The list must be
                  // filled before the reload, which reads its current index.
                  definirPeriodes(Declarations::reglagesChauffage(m_db).intervalle ==
                                          Facturation::Intervalle::Trimestriel
                                      ? Facturation::Intervalle::Trimestriel
                                      : Facturation::Intervalle::Mensuel);
                  rafraichir_tableau();
              },
              // Each time the window is the active child again, it shows the
              // whole year.
              [this] {
                  // Setting the index from code does not emit `activated`, the signal the base
                  // listens to, hence the explicit reload.
                  listeMois()->setCurrentIndex(0);
                  rafraichir_tableau();
              }});
}

QSqlQuery Facturation_chauffage::lignes(int indice) {
    return Declarations::listeFacturesChauffage(m_db, indice);
}

void Facturation_chauffage::Generer_Click() {
    const int indice = indicePeriode();
    const QString periode = libellePeriode();
    if (indice == 0) {
        afficher(information(QStringLiteral("Attention"),
                             QStringLiteral("Vous ne pouvez pas générer toutes les factures de "
                                            "l'année, vous devez d'abord choisir un mois.")));
        return;
    }
    // Serves two moments: the check just below, and a period found already invoiced while
    // generation is running. It captures locals by reference, which works because lancerGeneration
    // calls it before returning.
    const auto dejaGeneree = [&] {
        afficher(information(QStringLiteral("Génération de factures"),
                             QStringLiteral("Les factures pour la periode de ") + periode +
                                 QStringLiteral(" ont déjà été générées.")));
        montrerPeriode(indice, QStringLiteral("Factures pour la période de ") + periode);
    };
    // Testing first spares the user the options dialog for a period that is already done.
    if (Declarations::periodeChauffageFacturee(m_db, indice)) {
        dejaGeneree();
        return;
    }
    // The `false` makes the count of persons wait until the options are accepted.
    // Proprietes_chauffage() is called inside the lambda, hence after the options dialog has
    // closed and not when this description is built.
    const std::optional<int> nombre =
        lancerGeneration({ProprieteFacture::Famille::Chauffage,
                          QStringLiteral("Génération des factures de chauffage"), false,
                          [&] { return Declarations::personnesAChauffer(m_db, indice); },
                          QStringLiteral("Il n'y a aucune facture à générer pour ce mois-ci."),
                          [&](const std::function<void(int, int)>& progression) {
                              return Declarations::genererFacturesChauffage(
                                  m_db, indice, Facturation::Proprietes_chauffage(),
                                  QDate::currentDate(), progression);
                          },
                          dejaGeneree});
    // No number means the user cancelled or has already been told why nothing was made, so nothing
    // more is said.
    if (!nombre)
        return;
    afficher(information(QStringLiteral("Génération terminée"),
                         QStringLiteral("%1 factures ont été générées.").arg(*nombre)));
    rafraichir_tableau();
}

void Facturation_chauffage::Facture_individuelle_Click() {
    Propriete_facture_chauffage_individuelle dialogue(m_db, this);
    dialogue.exec();
    // Reloads whatever the dialog's outcome, as its result is not looked at.
    rafraichir_tableau();
}

void Facturation_chauffage::DataGrid1_DblClick() {
    const std::optional<QSqlRecord> ligne = ligneCourante();
    if (!ligne)
        return;
    // The detail is opened by "Cle", which identifies the one invoice; the list is not reloaded
    // afterwards.
    Detail_facture_chauffage dialogue(m_db, ligne->value(QStringLiteral("Cle")).toLongLong(), this);
    dialogue.exec();
}

// Every heating invoice of the row's person for the row's period goes,
// individual ones included: the question says so.
void Facturation_chauffage::Supprimer_Click() {
    const std::optional<QSqlRecord> ligne = ligneCourante();
    if (!ligne)
        return;
    const qint32 code = ligne->value(QStringLiteral("Code personnel")).toInt();
    // The period comes from the row and not from the period list, which may stand on "Tous" while
    // the row belongs to one period.
    const int periode = ligne->value(QStringLiteral("Periode")).toInt();
    // The three values go into a single arg call, which replaces them in one pass, so a name
    // containing "%3" would not be taken for a placeholder. Any answer other than Oui leaves the
    // invoices in place.
    if (afficher(question(
            QStringLiteral("Suppression de factures"),
            QStringLiteral("Toutes les factures de chauffage de %1 %2 pour la période de %3 vont "
                           "être supprimées.\nEtes vous sûr de vouloir les supprimer ?")
                .arg(ligne->value(QStringLiteral("Prénom")).toString(),
                     ligne->value(QStringLiteral("Nom")).toString(), nomPeriode(m_db, periode)))) !=
        Message::Reponse::Oui)
        return;
    Declarations::supprimerFacturesChauffage(m_db, code, periode);
    rafraichir_tableau();
}

// Report 5, for the period chosen or, under "Tous", the whole year.
void Facturation_chauffage::Imprimer_Click() {
    Impression(this, m_db, 5, FormulesImpression::mois(5, indicePeriode()));
}
