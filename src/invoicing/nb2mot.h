#pragma once

#include <QString>

// Amounts written out in French words for the invoices ("mille deux cent
// trente-quatre Euros et cinquante-six Centimes"), in the traditional
// spelling: hyphens below one hundred, "et" in 21, 31 … 71; "quatre-vingts"
// and "deux cents" … take their plural mark when they end the number or
// stand before "millions" or "milliards", which are nouns ("deux cents
// millions deux cent mille deux cents"); neither takes it before "mille".
namespace Declarations {

// The text being built, word by word: words are separated by one space,
// except the plural mark "s" and the hyphen "-", which stick to the word
// before them, and the word after a hyphen, which sticks to it.
class Redaction {
public:
    void Ajoute(const QString& mot);
    const QString& texte() const { return m_texte; }

private:
    QString m_texte;
};

// The word of a small number: 1 to 16 and 20 have their own word ("un" …
// "seize", "vingt"), 30, 40, 50 and 60 give the tens ("trente" …
// "soixante"). Any other value has no word and throws LogeraError.
QString Equivalent(int valeur);

// Appends the words of the whole number written by `chiffres` (decimal
// digits): "zéro " and the currency word for 0, nothing for an empty text.
// Numbers of a thousand milliards or more have no scale word and throw
// LogeraError, as does a text that is not made of digits.
void TraduireEntier(const QString& chiffres, const QString& monnaie, Redaction& redaction);

// "Dinar" for the currency symbol "DZD", "Euro" for any other.
QString motMonnaie(const QString& symboleMonnaie);

// The amount in words with its currency word; the hundredths are
// "Centimes", the digits beyond the second decimal are ignored. "et" joins
// a positive integer part and its cents. Throws LogeraError for amounts of
// a thousand milliards or more and for values that are not numbers.
QString montantEnLettres(double montant, const QString& symboleMonnaie);

// The same with the session's currency symbol; an error is shown in a box
// without icon or title naming "Nb2Mot du module : Declarations" and gives
// an empty text.
QString Nb2Mot(double montant);

} // namespace Declarations
