#pragma once

#include <QString>

// The value a number takes in a file written for other programs
// (spreadsheet, CSV): what the program means, without the noise of its
// binary form.
//
// - Money: rounded to the cent as the program prints it (halves away from
//   zero on the decimal value): 1069.18994140625 goes out as 1069.19.
// - Whole numbers: unchanged.
// - A value that is exactly a single-precision number (what a SINGLE
//   column or a float computation holds): the shortest decimal that reads
//   back as that single, at most about 7 significant digits; 0.0952f
//   (0.095200002193451 as a double) goes out as 0.0952.
// - Any other value: 15 significant digits, what a double holds exactly in
//   decimal; 0.1 + 0.2 goes out as 0.3, a rate of 0.0952 as 0.0952.
// Values that are not finite come back unchanged.
namespace NombreExporte {

double valeur(double brut, bool monnaie);

// A number as it was entered, for figures printed or shown at their stored
// precision (a rate of 0.0952 stays 0,0952, never 0,095): the shortest
// writing of valeur(brut, false), with `separateurDecimal` as decimal mark
// and no grouping; "#NOMBRE!" for a value that is not finite.
QString texte(double brut, const QString& separateurDecimal);

} // namespace NombreExporte
