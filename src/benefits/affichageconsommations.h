#pragma once

#include <QString>

// Consumptions and amounts of the meter readings as the staff record shows
// them while they are typed.
namespace AffichageConsommations {

double consommation(double ancien, double nouvel);

// Consumption × the unit price as displayed (two decimals), the price taken
// in single precision. The price text ends with the currency symbol; text
// that is not a number throws LogeraError.
double montant(double consommation, const QString& prixAffiche);

// An electricity or gas amount: the money pattern when the currency is shown,
// otherwise the same number without the symbol ("1 500,000"), rounded like
// the total so that the lines add up to it.
QString texteMontant(double montant, bool affichageEuro);

QString texteIndex(double index);               // "# ##0.000"
QString texteConsommation(double consommation); // "# ### ###.000"
QString textePrix(double prix);                 // two decimals and the symbol

// The largest magnitude a box of the record accepts (a thousand milliards).
constexpr double PlusGrandeSaisie = 1e12;

// Reads a number from a box of the record, with or without the currency
// symbol; empty text reads as 0; other text, or a number of
// PlusGrandeSaisie or more, throws LogeraError naming the field.
double lire(const QString& texte, const QString& champ);

} // namespace AffichageConsommations
