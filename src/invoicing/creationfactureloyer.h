#pragma once

#include "proprietesfacture.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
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

// The year invoiced: the session's working year, or the `Annee_en_cours`
// of this `Constantes` row when no session was loaded.
int anneeFacturee(const QSqlRecord& constantes);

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
