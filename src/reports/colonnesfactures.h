#pragma once

#include "reports/lignesetat.h"

#include <QSqlDatabase>

// What the printed invoices and receipts need beyond the columns of their
// record source, read from the tables so that every document prints the
// same letterhead, addressee and figures.
namespace Etats {

// On the receipts' source: "Montant recu" and its words "Montant recu
// lettre", the money received on the invoice (the whole total when it is
// settled, the deposits paid otherwise). On the heating invoices' source
// and on the TEOM invoices: the occupant's dwelling address
// (Adresse_appartement, _complement, _cp, _ville) by the invoices' address
// rule; on the TEOM invoices also the occupant (Civilité, Nom, Prénom,
// Numero appartement), his establishment's letterhead, bank and signatories,
// and the working year. A column the source already has is left as it is.
void ajouterColonnesFactures(const QSqlDatabase& db, const QString& source, LignesEtat& lignes);

} // namespace Etats
