#pragma once

#include "common/logeraerror.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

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

// A value of a number column that is not a number: SQLite lets such a
// column hold text ("1 650"), and a value read in single precision may be
// infinite. Error 13; the reader names the field and the person.
class NombreIllisible : public LogeraError {
public:
    explicit NombreIllisible(const QString& texte);
    // "Icc : « 1 650 » n'est pas un nombre pour DUPONT Jean (code 37)."
    LogeraError nomme(const QString& champ, const QString& personne = {}) const;

private:
    QString m_texte;
};

// The number a number column holds, Null as nullopt; anything else throws
// NombreIllisible. `simple`: the column is single precision, so a value
// beyond its range is not a number either.
std::optional<double> nombreLu(const QVariant& valeur, bool simple = false);

} // namespace ValeursBase
