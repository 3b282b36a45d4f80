#pragma once

// The years the program works with, wherever a year is typed, read or
// stored as the working year.
namespace Annees {

constexpr int Premiere = 1900;
constexpr int Derniere = 9999;

constexpr bool valide(double annee) {
    return annee >= Premiere && annee <= Derniere &&
           annee == static_cast<double>(static_cast<int>(annee));
}

} // namespace Annees
