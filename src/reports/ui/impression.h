#pragma once

#include "reports/valeursnommees.h"

#include <QSqlDatabase>
#include <QString>

class QWidget;

// Runs a report: reads its records under the selection formula, pours them
// into its template with the run's named values, and opens the preview
// (ApercuEtat) on its first page, titled as the report table says, whole on
// the main window's screen, from which the user prints (the print dialog
// opens on the printer chosen in the printer set-up), saves a PDF
// ("Enregistrer en PDF") or exports the records. Over a modal dialog the
// preview is modal too, so that the dialog stays as it was for the next
// printout; elsewhere it is a window of its own and the call returns once
// it is open. The report is dated `dateEdition` (today when none is given):
// the day its figures are seen from, and the day the PDF is named after. A
// failure (a number outside the table, a missing or wrong template, a
// formula that does not parse, a database error) shows the standard error
// box and opens nothing.
void Impression(QWidget* parent, const QSqlDatabase& db, int numero, const QString& formule,
                const Etats::DatesContrat& dates = {}, const QDate& dateEdition = {});
