#pragma once

#include <QString>

// Makes large Access (Jet 4) working files of the oldest schema version for
// the import benchmarks, from a small one. libmdb cannot give a table a new
// page, so the rows are written here, page by page.
namespace FabriqueAccess {

// Writes at `destination` a copy of the Access working file `source` with
// `personnes` persons in all. Each person added is a copy of one already
// there under a new code (the table's next AutoNumber values), with a copy
// of a meter row, a rent invoice for every month of the year, a heating
// invoice for every period the file bills and a TEOM invoice, all of them
// in his name. Each invoice family numbers its series on from the file's
// highest number ("<month>-<n>", "<period>-<n>", "<n>"), so that every
// invoice number stays unique.
//
// The rows are added in new data pages at the end of the file, which enter
// their table's map of used pages and its row count: libmdb and the tools
// built on it read them all. The indexes are not rebuilt, as no reader of
// these files walks them.
//
// LogeraError when the source cannot be read, already has more persons, or
// stores its rows in a way this does not write (an overflow row, a row
// lacking a column), or when the destination cannot be written.
QString agrandir(const QString& source, const QString& destination, int personnes);

} // namespace FabriqueAccess
