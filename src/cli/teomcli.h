#pragma once

#include <QStringList>
#include <QTextStream>

namespace Commandes {

// generate-teom CHEMIN [--numero TEXTE] [--ligne-libre LIBELLE MONTANT
// [--personne CODE]] [--symbole SYMBOLE]: the year's TEOM invoices for every
// paying occupant subject to the tax, as the window generates them; writes
// how many were made. A year that already has TEOM invoices is refused.
int genererTeom(const QStringList& arguments, QTextStream& sortie);

} // namespace Commandes
