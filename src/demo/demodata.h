#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <functional>

// Realistic demonstration data for a new database: establishments, grades,
// housed staff with their dwellings, meter readings and prices, constants
// and general meter indexes. About six persons in ten are housed by
// necessity of service, the others pay a rent (some of them the TEOM);
// some arrive or leave during the year. The same seed always gives the
// same data.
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

// The whole demonstration: generer, the recalculation of every staff
// record, the year's rent invoices of the paying occupants up to
// `aujourdhui` with their payments (in one transaction), then the
// charge-advance totals.
void creer(const QSqlDatabase& db, const Options& options,
           const QDate& aujourdhui = QDate::currentDate());

} // namespace DonneesDemo
