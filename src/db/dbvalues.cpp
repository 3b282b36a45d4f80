#include "dbvalues.h"

namespace ValeursBase {

QString texteDate(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString texteDateHeure(const QDateTime& dateHeure) {
    if (dateHeure.time() == QTime(0, 0))
        return texteDate(dateHeure.date());
    return dateHeure.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant versBase(const QVariant& valeur) {
    if (valeur.isNull())
        return valeur;
    switch (valeur.typeId()) {
    case QMetaType::QDate:
        return texteDate(valeur.toDate());
    case QMetaType::QDateTime:
        return texteDateHeure(valeur.toDateTime());
    case QMetaType::Bool:
        return valeur.toBool() ? -1 : 0;
    default:
        return valeur;
    }
}

QDateTime dateHeure(const QVariant& valeur) {
    if (valeur.isNull())
        return {};
    if (valeur.typeId() == QMetaType::QDateTime)
        return valeur.toDateTime();
    if (valeur.typeId() == QMetaType::QDate)
        return valeur.toDate().startOfDay();
    const QString t = valeur.toString().trimmed();
    if (t.size() == 10)
        return QDate::fromString(t, QStringLiteral("yyyy-MM-dd")).startOfDay();
    QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    return dt;
}

QDate date(const QVariant& valeur) {
    return dateHeure(valeur).date();
}

bool booleen(const QVariant& valeur) {
    if (valeur.isNull())
        return false;
    if (valeur.typeId() == QMetaType::Bool)
        return valeur.toBool();
    return valeur.toDouble() != 0.0;
}

double nombre(const QVariant& valeur) {
    return valeur.isNull() ? 0.0 : valeur.toDouble();
}

} // namespace ValeursBase
