/*
 * Turns a raw double into the number a reader expects by writing it in short decimal form and
 * reading those digits back. valeur() settles the number; texte() starts from its result and only
 * adds the writing, so both agree on the digits.
 */
#include "nombreexporte.h"

#include "common/moneyformat.h"

#include <charconv>
#include <cmath>

namespace NombreExporte {

namespace {

// Reads back the digits written into `tampon` up to `fin`.
double relire(const char* tampon, const char* fin) {
    double r = 0;
    std::from_chars(tampon, fin, r);
    return r;
}

} // namespace

double valeur(double brut, bool monnaie) {
    if (!std::isfinite(brut))
        return brut;
    if (monnaie)
        return arrondiDecimal(brut, 2);
    // Leaving here also keeps the cast below in range: a finite double too large for a float is
    // always whole.
    if (brut == std::trunc(brut))
        return brut;
    char tampon[64];
    const auto simple = static_cast<float>(brut);
    if (static_cast<double>(simple) == brut) {
        const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, simple);
        return erreur == std::errc() ? relire(tampon, fin) : brut;
    }
    const auto [fin, erreur] =
        std::to_chars(tampon, tampon + sizeof tampon, brut, std::chars_format::general, 15);
    return erreur == std::errc() ? relire(tampon, fin) : brut;
}

QString texte(double brut, const QString& separateurDecimal) {
    if (!std::isfinite(brut))
        return QStringLiteral("#NOMBRE!");
    // The largest double needs 309 digits in fixed form, so 400 characters hold it with its sign.
    char tampon[400];
    const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, valeur(brut, false),
                                             std::chars_format::fixed);
    if (erreur != std::errc())
        return QStringLiteral("#NOMBRE!");
    return QString::fromLatin1(tampon, fin - tampon).replace(u'.', separateurDecimal);
}

} // namespace NombreExporte
