/*
 * Rounds, shows and reads back decimal numbers by working on their digits as text rather than on
 * the binary value. arrondir does the digit rounding for both the display and the two rounding
 * functions; those first try dejaArrondi, which spares values that need no rounding, and turn the
 * digits back into a double with versNombre. lireNombre is independent of them and accepts what
 * formaterNombre writes with ordinary money patterns.
 */
#include "moneyformat.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace {

// The digits of a rounded absolute value; the sign is left to the caller.
struct Chiffres {
    std::string entiers; // without leading zeros, may be empty
    std::string decimales;
};

// |valeur| written in decimal with `decimales` places, rounded on its 15
// significant digits (so 1.005 is a half, as typed): halves away from zero,
// or to the even digit.
Chiffres arrondir(double valeur, int decimales, bool demiPair = false) {
    // 15 significant digits, whatever the C library's locale: d.dddddddddddddde±xx.
    char tampon[32];
    // Needs a finite value, since infinity and NaN have no exponent to find below. 1.005 is
    // written "1.00500000000000e+00".
    const auto ecrit = std::to_chars(tampon, tampon + sizeof tampon, std::fabs(valeur),
                                     std::chars_format::scientific, 14);
    const std::string s(tampon, ecrit.ptr);
    const auto e = s.find('e');
    const int exposant = std::stoi(s.substr(e + 1));
    // Drops the point: 1.005 becomes "100500000000000", with longueurEntiere telling that one
    // digit stands before the point.
    std::string chiffres = s.substr(0, 1) + s.substr(2, e - 2);
    int longueurEntiere = exposant + 1;
    if (longueurEntiere <= 0) {
        // Below 1, zeros are put in front so that one integer digit exists: 0.05 has exponent -2,
        // gets two zeros and reads "005...", that is 0.05.
        chiffres.insert(0, static_cast<size_t>(1 - longueurEntiere), '0');
        longueurEntiere = 1;
    }
    const size_t coupe = static_cast<size_t>(longueurEntiere + decimales);
    // Guarantees a digit at index coupe, the one that decides the rounding, even for large values
    // or many decimals.
    if (chiffres.size() < coupe + 1)
        chiffres.append(coupe + 1 - chiffres.size(), '0');
    std::string garde = chiffres.substr(0, coupe);
    bool monter = chiffres[coupe] >= '5';
    // An exact half needs a 5 followed only by zeros. To two places, 2.345 keeps the even 4 and
    // gives 2.34, while 2.3451 still goes up to 2.35.
    if (demiPair && chiffres[coupe] == '5' &&
        chiffres.find_first_not_of('0', coupe + 1) == std::string::npos) {
        const char precedent = garde.empty() ? '0' : garde.back();
        monter = (precedent - '0') % 2 == 1;
    }
    if (monter) {
        // Carries leftwards through the nines. 9.995 to two places keeps "999", which turns into
        // "000"; the 1 then put in front makes "1000" with two integer digits, so 10.00.
        int i = static_cast<int>(garde.size()) - 1;
        for (; i >= 0; --i) {
            if (garde[static_cast<size_t>(i)] == '9') {
                garde[static_cast<size_t>(i)] = '0';
            } else {
                ++garde[static_cast<size_t>(i)];
                break;
            }
        }
        if (i < 0) {
            garde.insert(garde.begin(), '1');
            ++longueurEntiere;
        }
    }
    Chiffres r;
    r.entiers = garde.substr(0, static_cast<size_t>(longueurEntiere));
    r.decimales = garde.substr(static_cast<size_t>(longueurEntiere));
    const auto premier = r.entiers.find_first_not_of('0');
    r.entiers = premier == std::string::npos ? std::string() : r.entiers.substr(premier);
    return r;
}

bool estPlaceChiffre(QChar c) {
    return c == u'#' || c == u'0';
}

} // namespace

namespace {

double versNombre(const Chiffres& c, double signe) {
    // The added "0" leaves a digit after the point even when no decimals are kept: 12 is read from
    // "12.0". from_chars ignores the locale.
    const std::string texte =
        (c.entiers.empty() ? std::string("0") : c.entiers) + "." + c.decimales + "0";
    double nombre = 0;
    std::from_chars(texte.data(), texte.data() + texte.size(), nombre);
    return signe < 0 ? -nombre : nombre;
}

// The value when it has already no more than `decimales` places (to a
// millionth of its last one): no rounding to make, halves or not.
std::optional<double> dejaArrondi(double valeur, int decimales) {
    const double echelle = std::pow(10.0, decimales);
    const double entier = std::round(valeur * echelle);
    // To two places, 12.34 scales to 1234 and comes straight back, while 1.005 scales to about
    // 100.5 and goes on to arrondir. Scaled values from 1e13 up are left to arrondir as well.
    if (std::fabs(valeur * echelle) < 1e13 && std::fabs(valeur * echelle - entier) < 1e-6)
        return entier / echelle;
    return std::nullopt;
}

} // namespace

double arrondiDecimal(double valeur, int decimales) {
    if (!std::isfinite(valeur))
        return valeur;
    if (const std::optional<double> v = dejaArrondi(valeur, decimales))
        return *v;
    // 2.345 to two places gives 2.35 here and 2.34 in arrondiPair.
    return versNombre(arrondir(valeur, decimales), valeur);
}

double arrondiPair(double valeur, int decimales) {
    if (!std::isfinite(valeur))
        return valeur;
    if (const std::optional<double> v = dejaArrondi(valeur, decimales))
        return *v;
    return versNombre(arrondir(valeur, decimales, true), valeur);
}

// Splits the pattern into prefix, number section and suffix, then fills the section. With "#
// ##0.00 €" and a comma, 1234.5 gives digits "1234" and "50", is grouped as "1 234" and ends as "1
// 234,50 €".
QString formaterNombre(double valeur, const QString& motif, const QString& separateurDecimal) {
    // What a spreadsheet shows for a value that is not a number.
    if (!std::isfinite(valeur))
        return QStringLiteral("#NOMBRE!");
    qsizetype debut = -1, fin = -1;
    for (qsizetype i = 0; i < motif.size(); ++i) {
        if (estPlaceChiffre(motif[i])) {
            if (debut < 0)
                debut = i;
            fin = i;
        }
    }
    // Without a placeholder the pattern itself is the result, whatever the value.
    if (debut < 0)
        return motif;
    // A decimal point right before the first placeholder belongs to the number.
    if (debut > 0 && motif[debut - 1] == u'.')
        --debut;
    const QString prefixe = motif.left(debut);
    const QString section = motif.mid(debut, fin - debut + 1);
    const QString suffixe = motif.mid(fin + 1);

    const qsizetype point = section.indexOf(u'.');
    const QString partieEntiere = point < 0 ? section : section.left(point);
    const QString partieDecimale = point < 0 ? QString() : section.mid(point + 1);

    const int minEntiers = static_cast<int>(partieEntiere.count(u'0'));
    const bool groupe = partieEntiere.contains(u' ') || partieEntiere.contains(u',');
    const int maxDecimales =
        static_cast<int>(partieDecimale.count(u'0') + partieDecimale.count(u'#'));
    const int minDecimales = static_cast<int>(partieDecimale.count(u'0'));

    Chiffres c = arrondir(valeur, maxDecimales);
    // Only decimals asked for by '#' may go: with "0.0#", 1.5 is rounded to "50" and shown as
    // "1,5". The size test also keeps back() off an empty string.
    while (static_cast<int>(c.decimales.size()) > minDecimales && c.decimales.back() == '0')
        c.decimales.pop_back();
    QString entiers = QString::fromStdString(c.entiers);
    if (entiers.size() < minEntiers)
        entiers = QString(minEntiers - entiers.size(), u'0') + entiers;
    if (groupe) {
        // Going from right to left keeps the positions still to visit valid; stopping at 0 avoids
        // a leading space on "123".
        for (qsizetype i = entiers.size() - 3; i > 0; i -= 3)
            entiers.insert(i, u' ');
    }
    QString nombre = entiers;
    if (!c.decimales.empty())
        nombre += separateurDecimal + QString::fromStdString(c.decimales);
    // Tested on the rounded digits, so -0.004 with two decimals shows "0,00" without a minus sign.
    // Otherwise the sign goes before the prefix.
    const bool nul = c.entiers.empty() && c.decimales.find_first_not_of('0') == std::string::npos;
    const QString signe = (valeur < 0 && !nul) ? QStringLiteral("-") : QString();
    return signe + prefixe + nombre + suffixe;
}

// "-1 234,50 €" loses its symbol, then its spaces, then its sign; "1234,50" is normalised to
// "1234.50" and the result is -1234.5.
std::optional<double> lireNombre(const QString& texte, const QString& separateurDecimal,
                                 const QString& symbole) {
    QString t = texte.trimmed();
    if (!symbole.isEmpty() && t.endsWith(symbole))
        t.chop(symbole.size());
    QString compact;
    compact.reserve(t.size());
    for (QChar c : t) {
        if (!c.isSpace())
            compact += c;
    }
    bool negatif = false;
    // One sign is taken off; a second one is refused by the loop below.
    if (compact.startsWith(u'-') || compact.startsWith(u'+')) {
        negatif = compact.startsWith(u'-');
        compact.remove(0, 1);
    }
    if (compact.isEmpty())
        return std::nullopt;
    QString normalise;
    bool virgule = false;
    for (QChar c : compact) {
        // isDigit also accepts the digits of other scripts, hence the ASCII limit.
        if (c.isDigit() && c.unicode() < 128) {
            normalise += c;
        } else if ((separateurDecimal.size() == 1 && c == separateurDecimal[0]) || c == u'.' ||
                   c == u',') {
            // A second mark is refused, so a comma cannot group thousands: "1,234.50" gives no
            // value.
            if (virgule)
                return std::nullopt;
            virgule = true;
            normalise += u'.';
        } else {
            return std::nullopt;
        }
    }
    if (normalise == QStringLiteral("."))
        return std::nullopt;
    bool ok = false;
    const double v = normalise.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return negatif ? -v : v;
}
