#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <array>
#include <optional>

// What the benefit computations read besides the person: the grades'
// heating allowances, the prices and switches of Constantes and the scale
// of Declaration_fiscale, read once for a whole run. Null stays Null: a
// computation that needs a missing value fails on it.
struct AllocationGrade {
    std::optional<double> collectif;
    std::optional<double> individuel;
};

struct DonneesReference {
    int annee = 0; // the working year
    QHash<qint64, AllocationGrade> grades;
    std::optional<double> tarifChauffage;
    bool chauffageProrata = false;
    std::optional<double> forfait;
    double forfaitAnnuelEvaluation = 0;
    // Monthly scale amounts in single precision, brackets 1 to 8 (index 0
    // unused): one-room dwelling, and per room.
    std::array<std::optional<float>, 9> baremePiece1{};
    std::array<std::optional<float>, 9> baremePieceX{};

    static DonneesReference charger(const QSqlDatabase& db);

    // Days of the working year: 365, or 366 in a leap year.
    int joursAnnee() const;
};
