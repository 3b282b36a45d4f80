#pragma once

#include <QString>
#include <optional>

// Numeric display patterns in the program's notation: '#' an optional digit,
// '0' a required digit, '.' the decimal point (shown as the given separator),
// a space or ',' between integer placeholders groups thousands; text before
// and after the digits is copied as it stands. Halves round away from zero
// on the decimal value, as the amounts were typed. A value that is not
// finite shows "#NOMBRE!".
QString formaterNombre(double valeur, const QString& motif, const QString& separateurDecimal);

// Reads back a number shown with such a pattern or typed by a user: any kind
// of space between digit groups, the separator given or a full stop as
// decimal mark, the given currency symbol after the digits. Empty text or
// text that is not a number gives no value.
std::optional<double> lireNombre(const QString& texte, const QString& separateurDecimal,
                                 const QString& symbole = {});

// Rounds to the given number of decimals, halves away from zero, working on
// the value's 15 significant digits. Infinity and NaN come back unchanged.
double arrondiDecimal(double valeur, int decimales);

// Rounds to the given number of decimals, halves to the even digit, working
// on the value's 15 significant digits.
double arrondiPair(double valeur, int decimales);
