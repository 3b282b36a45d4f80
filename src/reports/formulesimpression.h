#pragma once

#include <QString>

// The selection formulas the print options give the report runner: the
// establishment and the kind of staff of the registers and declarations,
// the settled or unsettled rent invoices, the person of a contract, the
// month of invoices and receipts.
namespace FormulesImpression {

// An establishment's name as a quoted text of a formula, between
// apostrophes or double quotes: each one it holds is doubled ("Lycée Jean
// d'Alembert" stays one text).
QString texteCite(const QString& nom, QChar guillemet = u'\'');

// The register of benefits in kind (report 3). Options in the dialog's
// order: 0 every person, 1 C.N.A.S. only, 2 C.O.P. and C.U.S. only.
QString registre(int option, const QString& etablissement);

// Its extract (report 9): the two restricted options do not filter on the
// establishment.
QString extraitRegistre(int option, const QString& etablissement);

// The declaration of benefits in kind (report 4): 0 every person, 1 State,
// 2 Region, 3 Department staff of the establishment.
QString declarationAvantages(int option, const QString& etablissement);

// The summary of rent invoices (report 13): 0 all, 1 settled, 2 unsettled.
QString recapLoyer(int option);

// A contract (17 concession, 20 precarious occupancy) of one person, or of
// everyone when the code is 0.
QString contrat(int numero, qint64 code);

// Invoices or receipts (5 heating, 6 rent invoices, 15 rent receipts) of a
// month from 1 to 12, or of every month for 0.
QString mois(int numero, int mois);

} // namespace FormulesImpression
