#pragma once

#include <QDate>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

// The named formula values a report receives on each run: whether the rent
// invoice prints its detail and its payment deadline (from the global
// switches), and the dates the contracts print.
namespace Etats {

struct DatesContrat {
    QDate conseil;     // the board meeting that approved the lodging
    QDate proposition; // the proposal of the concession
};

// Report 6: SUPRESSION_SUBREPORT and SUPPRESSION_DELAI_PAIEMENT, true where
// Facture_loyer_detaille or Affiche_delai_paiement is off. Report 17:
// DATE_CA and DATE_PROPOSITION; report 20: DATE_CA, each a quoted
// dd/mm/yyyy text (no entry for a date not given). Other reports: none.
QMap<QString, QString> valeursNommees(const QSqlDatabase& db, int numero,
                                      const DatesContrat& dates = {});

} // namespace Etats
