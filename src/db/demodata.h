#pragma once

#include <QSqlDatabase>
#include <functional>

// Realistic demonstration data for a new database: establishments, grades,
// housed staff with their dwellings, meter readings and prices, constants
// and general meter indexes. The same seed always gives the same data.
namespace DonneesDemo {

struct Options {
    int personnes = 60;
    int annee = 0; // working year; 0 for the year written in Constantes
    quint32 graine = 20240901;
};

// Fills a database made by CreationBase, in one transaction. `progression`
// receives the number of persons written so far.
void generer(const QSqlDatabase& db, const Options& options,
             const std::function<void(int)>& progression = {});

} // namespace DonneesDemo
