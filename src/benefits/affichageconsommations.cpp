/*
 * Turns the text of a box into a number and numbers back into text, with the decimal separator and
 * currency symbol of the current session at the time of the call. An amount goes through lire for
 * its price, then through texteMontant for display.
 */
#include "affichageconsommations.h"

#include "common/logeraerror.h"
#include "common/moneyformat.h"
#include "common/session.h"

#include <algorithm>
#include <cmath>

namespace AffichageConsommations {

// Nothing is checked: a new index below the old one gives a negative consumption.
double consommation(double ancien, double nouvel) {
    return nouvel - ancien;
}

double lire(const QString& texte, const QString& champ) {
    // Tested before lireNombre, so that a box left blank or holding only spaces does not throw.
    if (texte.trimmed().isEmpty())
        return 0;
    const Session& s = Session::courante();
    const std::optional<double> v = lireNombre(texte, s.Separateur_decimal, s.Symbole_monnaie);
    if (!v)
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("« %1 » n'est pas un nombre (%2).").arg(texte, champ));
    // Beyond a thousand milliards no amount, index or count makes sense, and
    // a single-precision column could not hold it.
    if (!std::isfinite(*v) || std::fabs(*v) >= PlusGrandeSaisie)
        throw LogeraError(
            NumeroErreur::SaisieInvalide,
            QStringLiteral("« %1 » dépasse les limites admises (%2).").arg(texte, champ));
    return *v;
}

double montant(double consommation, const QString& prixAffiche) {
    // The narrowing shows in the result: a price of 0.15 becomes about 0.150000006, so 1000 units
    // give about 150.000006. A blank price makes the amount 0.
    const float prix = static_cast<float>(lire(prixAffiche, QStringLiteral("prix unitaire")));
    return consommation * prix;
}

QString texteMontant(double montant, bool affichageEuro) {
    const Session& s = Session::courante();
    if (affichageEuro)
        return s.formatMonnaie3(montant);
    // Rounded like the total, without the symbol, so that the lines add up
    // to it.
    return formaterNombre(montant, QStringLiteral("# ##0.000"), s.Separateur_decimal);
}

QString texteIndex(double index) {
    return formaterNombre(index, QStringLiteral("# ##0.000"),
                          Session::courante().Separateur_decimal);
}

QString texteConsommation(double consommation) {
    return formaterNombre(consommation, QStringLiteral("# ### ###.000"),
                          Session::courante().Separateur_decimal);
}

QString textePrix(double prix) {
    return Session::courante().formatMonnaie(prix);
}

} // namespace AffichageConsommations
