/*
 * Builds the table that ties each printing entry to the code that runs it. Small factories for
 * direct reports, option dialogs and contract dialogs return a Commande whose lambda keeps its
 * settings and receives the window and database when called. Where a document needs the advances,
 * the lambda recalculates them first and gives up if that run is interrupted.
 */
#include "commandesetats.h"

#include "benefits/recalcul.h"
#include "common/ui/progression.h"
#include "reports/tableetats.h"
#include "reports/ui/etatcontrat.h"
#include "reports/ui/impression.h"
#include "reports/ui/optionsimpression.h"

namespace CommandesEtats {

namespace {

// Stores on every person the charges of their rent invoices; false when the
// run stopped on a person (the box naming them has been shown): the
// document would print stale advances, so it is not printed.
bool calculerAvances(QWidget* fenetre, const QSqlDatabase& db) {
    ProgressionTravail progression(fenetre, QStringLiteral("Calcul des avances sur charges"));
    progression.etape(QStringLiteral("Calcul des avances sur charges..."));
    return !Declarations::Calcul_avance_charge_total(db, progression.rappel()).interrompu;
}

Commande etat(const char* nom, int numero, const QString& formule = {}) {
    // The number and formula are captured by value because the lambda stays in the table long
    // after this call has returned.
    return {nom, [numero, formule](QWidget* fenetre, const QSqlDatabase& db) {
                // The order of the test matters: the calculation stores its results, so it must
                // run only for reports that avancesAvant selects.
                if (Etats::avancesAvant(numero) && !calculerAvances(fenetre, db))
                    return;
                Impression(fenetre, db, numero, formule);
            }};
}

// No report number is known here, unlike in etat(), so the table itself says through avances
// whether to recalculate: true for Edition3 and Edition5, false by default for Edition4 and
// M_Etat_recap_loyer.
Commande options(const char* nom, OptionsImpression::Modele (*modele)(), bool avances = false) {
    return {nom, [modele, avances](QWidget* fenetre, const QSqlDatabase& db) {
                if (avances && !calculerAvances(fenetre, db))
                    return;
                // The model is built anew at each run, and exec() holds the dialog on the stack
                // until the user closes it.
                OptionsImpression dialogue(modele(), db, fenetre);
                dialogue.exec();
            }};
}

Commande contrat(const char* nom, EtatContrat::Genre genre) {
    return {nom, [genre](QWidget* fenetre, const QSqlDatabase& db) {
                EtatContrat dialogue(genre, db, fenetre);
                dialogue.exec();
            }};
}

} // namespace

const QList<Commande>& commandes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<Commande> liste = {
        etat("M_impression_personnels", 16),
        etat("Edition1", 1),
        etat("Edition2", 2),
        options("Edition3", &OptionsImpression::Etat_registre_prestation, true),
        options("Edition5", &OptionsImpression::Etat_extrait_registre_prestation, true),
        contrat("Edition6", EtatContrat::Genre::Concession),
        options("Edition4", &OptionsImpression::Etat_declaration_avantage_nature),
        etat("avantages_nature_individuelle", 19),
        etat("Relevé_compteur", 10),
        options("M_Etat_recap_loyer", &OptionsImpression::Etat_recap_loyer),
        etat("M_facture_personne", 14),
        contrat("M_impression_cop", EtatContrat::Genre::OccupationPrecaire),
        etat("Facturation_charge", 18,
             QStringLiteral("{Decompte_des_prestations_servies.Attribut}<=0")),
    };
    return liste;
}

} // namespace CommandesEtats
