#pragma once

#include "proprietesfacture.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// The rent invoice made for one person and one month of the working year,
// with the rent the user typed.
namespace Declarations {

// The person's `Loyer` prorated over the days of month `mois` that the
// occupancy covers: n × (Loyer ÷ N), the division first, in single
// precision; 0 for a code or a month of 0 or less, and for an occupancy
// outside the month. A code no staff row has, a missing `Début` or `Fin`,
// or a month beyond 12 throws LogeraError.
float Calcul_loyer_porata(const QSqlDatabase& db, qint32 codePersonnel, int mois);

// Creates the invoice of month `mois` (1 … 12, whatever the billing
// interval) for the person, dated `dateFacture`: the rent as typed (the
// session's notation; text that is not a number, or a negative amount, is
// refused naming "Montant du loyer"), the full provision on charges and
// garage rent, the heating of one month, the free line of `options`.
// Numbered by `options` (automatic: the month's next individual number).
// Gives the invoice's `Numero Auto`. With Doublon::Refuse, a person who
// already has a rent invoice billing days of the month (checked under the
// write lock) is refused with Facturation::DejaFacturee. Any refusal or
// failure throws LogeraError and stores nothing.
qint64 creerFactureLoyerIndividuelle(const QSqlDatabase& db, qint32 codePersonnel, int mois,
                                     const QString& loyerTexte,
                                     const Facturation::Proprietes_facture& options,
                                     const QDate& dateFacture,
                                     Facturation::Doublon doublon = Facturation::Doublon::Accepte);

// Whether one of the person's rent invoices already bills days of month
// `mois` of the working year, whatever the interval it was made for.
bool factureExistePourLeMois(const QSqlDatabase& db, qint32 codePersonnel, int mois);

} // namespace Declarations
