#pragma once

#include "common/exporttableur.h"
#include "reports/documentetat.h"

#include <QSqlDatabase>
#include <QString>

// A report's data for a spreadsheet: the records its template prints (the
// caller's selection formula and the template's own selection, its
// computed figures, its order), one column per column of the records, the
// columns the template prints as money marked as money; written to a
// spreadsheet file in that format, on a sheet named after the report. Fails
// with LogeraError as composer() does, or when the file cannot be written.
// Returns the number of records written.
namespace Etats {

int exporterLignes(const QSqlDatabase& db, const DemandeEtat& demande, const QString& fichier,
                   ExportTableur::Format format, const QString& dossier = dossierModeles());

} // namespace Etats
