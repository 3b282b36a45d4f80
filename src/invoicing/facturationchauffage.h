#pragma once

#include "periodes.h"
#include "proprietesfacture.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <optional>

// Heating invoiced apart from rent: one row of [Factures chauffage] charges
// a person for the radiators of one period of the heating's own billing
// interval, at the annual price per radiator. The generation of a period
// for every paying occupant who has radiators, the individual invoice, and
// the list, detail and deletion of the invoices.
namespace Declarations {

// The heating interval, `Constantes`.`Intervalle facturation`: "Mensuel"
// (12 months) or "Trimestriel" (4 quarters); any other value defines no
// period.
std::optional<Facturation::Intervalle> intervalleChauffage(const QString& texte);

// What the heating invoices read of `Constantes`.
struct ReglagesChauffage {
    int annee = 0; // the year invoiced
    std::optional<Facturation::Intervalle> intervalle;
    double tarif = 0;          // `Tarif chauffage`: the annual price of one radiator
    bool parQuinzaine = false; // `Chauffage_prorata`
    // Whether `Tarif chauffage` is filled: an empty price would bill
    // nothing, so no invoice is made then.
    bool tarifRenseigne = false;
};

ReglagesChauffage reglagesChauffage(const QSqlDatabase& db);

// Period `indice` of the heating interval; LogeraError when the interval
// defines no period or the index is not one of its periods.
Facturation::Periode periodeChauffage(const ReglagesChauffage& reglages, int indice);

// The part of a period billed and its heating amount.
struct MontantChauffage {
    QDate debut;
    QDate fin;
    double montant = 0;
};

// The heating of `radiateurs` radiators for period `indice`: the annual
// price of the radiators over 12 (monthly) or 4 (quarterly); when the
// occupancy starts after the period's first day or ends before its last,
// the days billed at the annual price over the days of the year instead.
// With `parQuinzaine` (generation only), the annual price times the
// heating-season fortnights billed over 12. An empty occupancy date leaves
// the period's bound. An occupancy outside the period is refused
// (LogeraError).
MontantChauffage calculChauffage(const ReglagesChauffage& reglages, int indice, double radiateurs,
                                 const QDate& debutOccupation, const QDate& finOccupation,
                                 bool parQuinzaine);

// Whether the period already has heating invoices (generated or individual).
bool periodeChauffageFacturee(const QSqlDatabase& db, int indicePeriode);

// How many persons a run for the period would invoice: no benefit
// (`Attribut` 0), radiators, an occupancy that overlaps the period. None
// when the interval defines no period.
int personnesAChauffer(const QSqlDatabase& db, int indicePeriode);

// In one transaction: creates the period's heating invoices, dated
// `dateFacture`, numbered by `options` in the order of the persons' codes,
// with the free line of `options`. Gives the number of invoices created (0
// when the interval defines no period).
//
// All or nothing: a person who cannot be invoiced throws
// Facturation::FactureImpossible naming him, and no invoice of the run
// stays. Refused before anything is written: a period that already has
// heating invoices (Facturation::DejaFacturee, checked under the run's write
// lock), an index that is not a period of the interval, numbers typed by
// hand that would repeat an existing invoice number (LogeraError).
int genererFacturesChauffage(const QSqlDatabase& db, int indicePeriode,
                             const Facturation::Proprietes_facture& options,
                             const QDate& dateFacture,
                             const std::function<void(int fait, int total)>& progression = {});

// The heating invoice of one person for one period, dated `dateFacture`:
// by days when the occupancy covers part of the period, never by
// fortnights. Numbered by `options` (automatic: the period's next
// individual number); the free line of `options` when it is for him. Gives
// the invoice's key (its row id). With Doublon::Refuse, a person who
// already has a heating invoice for the period (checked under the write
// lock) is refused with Facturation::DejaFacturee. Any refusal or failure
// throws LogeraError and stores nothing.
qint64
creerFactureChauffageIndividuelle(const QSqlDatabase& db, qint32 codePersonnel, int indicePeriode,
                                  const Facturation::Proprietes_facture& options,
                                  const QDate& dateFacture,
                                  Facturation::Doublon doublon = Facturation::Doublon::Accepte);

// Whether the person already has a heating invoice for this period.
bool factureChauffageExiste(const QSqlDatabase& db, qint32 codePersonnel, int indicePeriode);

// Every heating invoice with its person, by period then name; only those of
// one period when `indicePeriode` is not 0; ready for a grid model. The
// column `Cle` is the invoice's key.
QSqlQuery listeFacturesChauffage(const QSqlDatabase& db, int indicePeriode);

// Deletes every heating invoice of the person for the period, generated or
// individual; gives how many.
int supprimerFacturesChauffage(const QSqlDatabase& db, qint32 codePersonnel, int periode);

// One heating invoice as its detail shows it.
struct DetailFactureChauffage {
    QString numero;
    QDate dateFacture;
    // "Facturé à " followed by the person's title, first name and name.
    QString factureA;
    int periode = 0;
    double montant = 0;
    double montantLibre = 0;
    QString libelleLibre;
};

// The invoice of that key; LogeraError when there is none.
DetailFactureChauffage lireFactureChauffage(const QSqlDatabase& db, qint64 cle);

} // namespace Declarations
