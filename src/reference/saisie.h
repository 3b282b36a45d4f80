#pragma once

#include <QString>

// Numbers typed in the boxes of the settings windows and of the command
// line, read before anything is written: a value the box cannot take is
// refused with a message that names the box.
namespace Saisie {

enum class Signe { Positif, Quelconque };

// A number in the session's notation (grouped digits, decimal comma or
// full stop, the currency symbol after the digits); an empty box reads as
// 0. Text that is not a number, a negative value where `signe` is Positif
// or a value no column can hold throws LogeraError naming the box.
double nombre(const QString& texte, const QString& libelle, Signe signe = Signe::Positif);

// A whole number from `minimum` to `maximum`; an empty box reads as 0
// (refused when 0 is outside the range).
int entier(const QString& texte, const QString& libelle, int minimum, int maximum);

} // namespace Saisie
