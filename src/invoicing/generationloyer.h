#pragma once

#include "proprietesfacture.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// The generation of one billing period's rent invoices for every paying
// occupant: the persons whose benefit (`Attribut`) is 0 and whose occupancy
// overlaps the period.
namespace Declarations {

// Whether the period already has rent invoices (generated or individual).
bool periodeFacturee(const QSqlDatabase& db, int indicePeriode);

// How many persons a run for the period would invoice.
int personnesAFacturer(const QSqlDatabase& db, int indicePeriode);

// In one transaction: brings every person's `Avance charge total` up to
// date, then creates the period's invoices, dated `dateFacture`, numbered by
// `options` in the order of the persons' codes, each exactly as a single
// rent invoice is made. Gives the number of invoices created.
//
// All or nothing: a person who cannot be invoiced throws Facturation::FactureImpossible
// naming him, and no invoice of the run stays. Refused before anything is
// written: a period that already has rent invoices (Facturation::DejaFacturee,
// checked under the run's write lock), an index that is not a period of the
// interval, numbers typed by hand that would repeat an existing invoice
// number (LogeraError).
int genererFacturesLoyer(const QSqlDatabase& db, int indicePeriode,
                         const Facturation::Proprietes_facture& options, const QDate& dateFacture,
                         const std::function<void(int fait, int total)>& progression = {});

} // namespace Declarations
