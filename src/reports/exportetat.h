#pragma once

#include "common/exporttableur.h"

#include <QSqlDatabase>
#include <QString>

// A report's data for a spreadsheet: the records of its source that the
// selection formula selects (an empty one selects every record), in the
// source's order, written to a spreadsheet file in that format. A number
// outside 1 to 20, a formula that does not parse or a failed write throw
// LogeraError.
namespace Etats {

void exporterLignes(const QSqlDatabase& db, int numero, const QString& formule,
                    const QString& fichier, ExportTableur::Format format);

} // namespace Etats
