#pragma once

#include "proprietesfacture.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>

// The refunds of the household-waste collection tax (TEOM), asked once a
// year of the paying occupants subject to it: half of the dwelling's gross
// rental value times the TEOM rate, plus the collection fees on that tax.
// A TEOM invoice has no period: it covers the working year.
//
// [Factures TEOM] has no key column: an invoice is designated by its
// SQLite rowid, which the list gives under "Cle".
namespace Declarations {

// t × (V ÷ 2) × f + t × (V ÷ 2): V the gross rental value, t the TEOM
// rate, f the rate of the collection fees. Not rounded.
double montantTeom(double valeurLocativeBrut, double tauxTeom, double tauxFraisRole);

// Whether the year has TEOM invoices (generated or individual).
bool teomFacturee(const QSqlDatabase& db);

// How many persons a generation would invoice: the paying occupants
// (`Attribut` 0) subject to the tax (`soumis_teom`).
int personnesSoumises(const QSqlDatabase& db);

// In one transaction: one invoice dated `dateFacture` for each person
// subject to the tax, in the order of their codes, numbered by `options`
// (automatic: 1, 2 …). Gives the number of invoices created.
//
// All or nothing: a person who cannot be invoiced (no gross rental value)
// throws Facturation::FactureImpossible naming him, and no invoice of the
// run stays. Refused before anything is written: a year that already has
// TEOM invoices (Facturation::DejaFacturee, checked under the run's write
// lock), numbers typed by hand that would repeat an existing invoice number
// (LogeraError).
int genererFacturesTeom(const QSqlDatabase& db, const Facturation::Proprietes_facture& options,
                        const QDate& dateFacture,
                        const std::function<void(int fait, int total)>& progression = {});

// The invoice of one person, whether subject to the tax or not, dated
// `dateFacture`, numbered by `options` (automatic: one more than the
// greatest existing number). Gives the invoice's key. A code no staff row
// has, or a missing gross rental value, throws LogeraError and stores
// nothing.
qint64 creerFactureTeomIndividuelle(const QSqlDatabase& db, qint32 codePersonnel,
                                    const Facturation::Proprietes_facture& options,
                                    const QDate& dateFacture);

// Every TEOM invoice with its person, by name; ready for a grid model.
QSqlQuery listeFacturesTeom(const QSqlDatabase& db);

// How many TEOM invoices the person has.
int nombreFacturesTeom(const QSqlDatabase& db, qint32 codePersonnel);

// Deletes every TEOM invoice of the person, individual ones included;
// gives how many. LogeraError when he has none.
int supprimerFacturesTeom(const QSqlDatabase& db, qint32 codePersonnel);

// One invoice as its detail shows it.
struct DetailFactureTeom {
    QString factureA; // "Facturé à " civility, first name and name
    QString numero;
    QDate dateFacture;
    double montantTeom = 0;
    double montantLibre = 0;
    QString libelleLibre;
    double aPayer = 0; // the free line and the TEOM amount
};

// The invoice of that key; LogeraError when there is none.
DetailFactureTeom lireDetailFactureTeom(const QSqlDatabase& db, qint64 cle);

// What the occupants of one establishment's dwellings are asked to refund.
struct TotalTeomEtablissement {
    qint64 codeEtablissement = 0;
    QString numero;
    double montantTeom = 0;
    double montantLibre = 0;
    // Each sum rounded to 2 decimals, added, in words.
    QString lettres;
};

// One entry per establishment whose staff have TEOM invoices, by number.
QList<TotalTeomEtablissement> recapitulatifTeom(const QSqlDatabase& db);

} // namespace Declarations
