/*
 * Turns the raw text bytes and day counts of a Jet row into Qt values. The two decoders are
 * independent and hold no state; neither throws on odd input, texte stopping at an incomplete unit
 * and dateHeure returning an invalid date.
 */
#include "valeursjet.h"

#include <cmath>

namespace ValeursJet {

namespace {

char16_t unite(const unsigned char* p) {
    return char16_t(p[0] | (p[1] << 8));
}

} // namespace

QString texte(QByteArrayView octets) {
    const auto* p = reinterpret_cast<const unsigned char*>(octets.data());
    const qsizetype n = octets.size();
    // An empty text is a value, not Null: keep it apart from a null QString,
    // which the SQL drivers bind as NULL.
    QString s = QStringLiteral("");
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        s.reserve(n - 2);
        // Runs start compressed: after the FF FE mark, 41 00 AC 20 gives "A", then a switch, then
        // U+20AC read as a pair.
        bool compresse = true;
        for (qsizetype i = 2; i < n;) {
            if (p[i] == 0) {
                compresse = !compresse;
                ++i;
            } else if (compresse) {
                s.append(QChar(char16_t(p[i])));
                ++i;
            } else if (i + 1 < n) {
                s.append(QChar(unite(p + i)));
                i += 2;
            } else {
                break;
            }
        }
        return s;
    }
    s.reserve(n / 2);
    for (qsizetype i = 0; i + 1 < n; i += 2)
        s.append(QChar(unite(p + i)));
    return s;
}

QDateTime dateHeure(double jours) {
    constexpr double premierJour = -657434; // 100-01-01
    constexpr double dernierJour = 2958465; // 9999-12-31
    constexpr qint64 msParJour = 86'400'000;
    // Tested first because NaN would pass both range comparisons below.
    if (!std::isfinite(jours))
        return {};
    const double entier = std::trunc(jours);
    if (entier < premierJour || entier > dernierJour)
        return {};
    // The absolute value makes the time count forward from midnight on either side of day zero.
    qint64 ms = std::llround(std::fabs(jours - entier) * msParJour);
    QDate date = QDate(1899, 12, 30).addDays(qint64(entier));
    if (ms >= msParJour) { // rounded up to the next midnight
        ms -= msParJour;
        date = date.addDays(1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

} // namespace ValeursJet
