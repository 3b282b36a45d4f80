/*
 * Turns the text of a box into a number, or throws a LogeraError that names the box. Both readers
 * share one path: entier calls nombre for the notation and the size limit, then adds its own
 * range. refuser does not return, so the code after each check can count on it having passed.
 */
#include "saisie.h"

#include "common/logeraerror.h"
#include "common/moneyformat.h"
#include "common/session.h"

#include <cmath>

namespace Saisie {

namespace {

// Beyond a thousand milliards no amount, index or count makes sense, and a
// single-precision column could not hold it.
constexpr double PlusGrandeSaisie = 1e12;

[[noreturn]] void refuser(const QString& libelle, const QString& motif) {
    throw LogeraError(NumeroErreur::SaisieInvalide, QStringLiteral("%1 : %2").arg(libelle, motif));
}

} // namespace

double nombre(const QString& texte, const QString& libelle, Signe signe) {
    if (texte.trimmed().isEmpty())
        return 0;
    const Session& s = Session::courante();
    const std::optional<double> v = lireNombre(texte, s.Separateur_decimal, s.Symbole_monnaie);
    if (!v)
        refuser(libelle, QStringLiteral("« %1 » n'est pas un nombre.").arg(texte.trimmed()));
    if (!std::isfinite(*v) || std::fabs(*v) >= PlusGrandeSaisie)
        refuser(libelle,
                QStringLiteral("« %1 » dépasse les limites admises.").arg(texte.trimmed()));
    if (signe == Signe::Positif && *v < 0)
        refuser(libelle, QStringLiteral("« %1 » est refusé, la valeur ne peut pas être négative.")
                             .arg(texte.trimmed()));
    return *v;
}

int entier(const QString& texte, const QString& libelle, int minimum, int maximum) {
    // The sign is left open here so that -3, for a range of 0 to 31, is refused with the message
    // that gives the range.
    const double v = nombre(texte, libelle, Signe::Quelconque);
    if (v != std::floor(v) || v < minimum || v > maximum)
        refuser(libelle, QStringLiteral("« %1 » est refusé, il faut un nombre entier de %2 à %3.")
                             .arg(texte.trimmed().isEmpty() ? QStringLiteral("0") : texte.trimmed())
                             .arg(minimum)
                             .arg(maximum));
    // The value is whole and between two int bounds by now, so the cast loses nothing.
    return static_cast<int>(v);
}

} // namespace Saisie
