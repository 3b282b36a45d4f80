#pragma once

#include <QStringList>
#include <QTextStream>

namespace Commandes {

// pay CHEMIN --facture NUMERO_AUTO (--regle | --acompte MONTANT) [--mode TEXTE]
// [--date JJ/MM/AAAA]: records the payment of a rent invoice as its detail
// window does, and writes the invoice's number and the balance due. What is
// not given (means, date, deadline, notes) stays as recorded.
int payer(const QStringList& arguments, QTextStream& sortie);

} // namespace Commandes
