#pragma once

#include <QString>

// The spelling of every name of the schema: its tables, their columns at
// any version, the saved queries and the names their columns take. The
// program's SQL writes names in any case; a server keeps them as they were
// created, so each is given the spelling the schema created it with.
namespace CatalogueNoms {

// The schema's spelling of `nom` (case ignored); empty when the schema has
// no such name.
QString orthographe(const QString& nom);

} // namespace CatalogueNoms
