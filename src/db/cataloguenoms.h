#pragma once

#include <QString>
#include <QStringList>

// The spelling of every name of the schema: its tables, their columns at
// any version, the saved queries and the names their columns take. The
// program's SQL writes names in any case; a server keeps them as they were
// created, so each is given the spelling the schema created it with.
namespace CatalogueNoms {

// The schema's spellings of `nom` (case ignored), the first one first;
// empty when the schema has no such name. A name has two spellings when
// two tables spell the same column differently ("Fin", "fin").
QStringList orthographes(const QString& nom);

// Whether the schema has a table of that name (case ignored).
bool estTable(const QString& nom);

// How the table `table` spells its column `colonne`; empty when the
// schema has no such table or column.
QString orthographeDans(const QString& table, const QString& colonne);

} // namespace CatalogueNoms
