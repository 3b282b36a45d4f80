#pragma once

#include "benefits/recalcul.h"
#include "db/instructionrepetee.h"

#include "adresseappartement.h"
#include "periodes.h"
#include "proprietesfacture.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <optional>

// The rent invoice of one person for one billing period of the working
// year: prorated rent and garage, charges line (provision, services
// consumed, or on the last invoice of the occupancy the regularisation of
// the charges), heating line, free line, totals and total in words, payment
// deadline and the dwelling's address, stored as one row of
// [Factures loyer].
//
// The working year is the session's `annee_en_cours`; when no session was
// loaded (it is 0, as on the command line) it is `Constantes`.`Annee_en_cours`.
// The regularisation wording and the words use the session's money format
// and currency symbol.
namespace Declarations {

// Whether a charges line is the regularisation of an occupancy's charges
// (its wording begins as the invoice writes it), not a provision.
bool estRegularisationCharges(const QString& libelleCharge);

// The year invoiced: the session's working year, or the `Annee_en_cours`
// of this `Constantes` row when no session was loaded.
int anneeFacturee(const QSqlRecord& constantes);

// One row of [Factures loyer] as an invoice is created.
struct LigneFactureLoyer {
    QString numero;
    QDate date;
    QVariant personne;
    double loyer = 0;
    double garage = 0;
    QDate debut;
    QDate fin;
    int mois = 0;
    QDate dateLimite;
    Facturation::LigneLibre libre;
    QVariant libelleCharge;
    double montantCharge = 0;
    QString libelleChauffage;
    double montantChauffage = 0;
    double total = 0; // also the balance due at creation
    QString lettres;
    Facturation::AdresseAppartement adresse;
};

// What every rent invoice of a run reads once: the settings row, the year
// and interval invoiced, the invoice date and its payment deadline; and the
// statement that stores the invoices. Live for one run, inside the caller's
// transaction.
class FacturationLoyer {
public:
    FacturationLoyer(const QSqlDatabase& db, const QDate& dateFacture);

    Facturation::Intervalle intervalle() const { return m_intervalle; }
    int annee() const { return m_annee; }
    const QSqlRecord& constantes() const { return m_constantes; }

    // The invoice of one staff row for one period of the interval, computed
    // from the person's `Avance charge total` as it stands. The occupancy
    // must overlap the period. Throws LogeraError (naming the person where a
    // value of his row is at fault).
    LigneFactureLoyer calculer(const QSqlRecord& personne, int indicePeriode,
                               const QString& numeroFacture,
                               const Facturation::Proprietes_facture& options) const;

    // The individual invoice of one person for month `mois`: the rent typed
    // by the user, the full provision on charges and garage rent, the heating
    // of one month, no regularisation.
    LigneFactureLoyer calculerIndividuelle(const QSqlRecord& personne, int mois, double loyer,
                                           const QString& numeroFacture,
                                           const Facturation::Proprietes_facture& options) const;

    // Stores the invoice; gives its counter (`Numero Auto`).
    qint64 ecrire(const LigneFactureLoyer& ligne);

private:
    // Number, dates, free line, deadline and address: what both kinds share.
    LigneFactureLoyer entete(const QSqlRecord& personne, const Facturation::Periode& periode,
                             int mois, const QString& numeroFacture,
                             const Facturation::Proprietes_facture& options) const;
    void totaliser(LigneFactureLoyer& l, const QSqlRecord& personne) const;

    QSqlDatabase m_db;
    QSqlRecord m_constantes;
    int m_annee = 0;
    Facturation::Intervalle m_intervalle = Facturation::Intervalle::Mensuel;
    QDate m_dateFacture;
    QDate m_dateLimite;
    // The settings each invoice looks at, read once.
    bool m_regularisation = false;     // the last invoice regularises the charges
    bool m_facturerPrestation = false; // the charges are the services consumed
    bool m_chauffageDissocie = false;  // the heating is a line of its own
    InstructionRepetee m_insertion;
    mutable Facturation::AdressesAppartement m_adresses;
    mutable Declarations::PrestationsReelles m_prestations;
};

// Computes and stores the invoice dated `dateFacture`; gives its counter
// (`Numero Auto`), or no value when no staff row has this code. The
// person's `Avance charge total` is first brought up to date from his rent
// invoices, so that a regularisation is made against the charges invoiced
// until now, whoever calls. The person's occupancy must overlap the period.
// Any failure throws LogeraError and stores no invoice (the refreshed total,
// being right, stays).
std::optional<qint64> creerFactureLoyer(const QSqlDatabase& db, qint32 codePersonnel,
                                        int indicePeriode, const QString& numeroFacture,
                                        const Facturation::Proprietes_facture& options,
                                        const QDate& dateFacture);

// Whether the person already has a rent invoice for this period index.
bool factureLoyerExiste(const QSqlDatabase& db, qint32 codePersonnel, int indicePeriode);

// The same dated today; true when the row was stored. A failure shows the
// box "Erreur<n> (<description>) dans la procédure Creation_facture_loyer -
// Module Declarations" and gives false; an unknown person gives false
// without a message.
bool Creation_facture_loyer(
    const QSqlDatabase& db, qint32 codePersonnel, int indicePeriode, const QString& numeroFacture,
    const Facturation::Proprietes_facture& options = Facturation::Proprietes_loyer());

} // namespace Declarations
