#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// How values are stored: dates as text "yyyy-MM-dd", with " HH:mm:ss" only
// when the time is not midnight, so that text order is date order and a
// date equals the literal #m/d/yyyy# of the same day; yes/no as -1 and 0.
namespace ValeursBase {

QString texteDate(const QDate& date);
QString texteDateHeure(const QDateTime& dateHeure);

// A value bound to a statement, in its stored form.
QVariant versBase(const QVariant& valeur);

// Readers that accept what is stored (and Null, read as an invalid date,
// false or 0).
QDate date(const QVariant& valeur);
QDateTime dateHeure(const QVariant& valeur);
bool booleen(const QVariant& valeur);
double nombre(const QVariant& valeur);

} // namespace ValeursBase
