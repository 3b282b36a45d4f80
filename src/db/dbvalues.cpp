#include "dbvalues.h"

#include <cmath>
#include <limits>

namespace ValeursBase {

namespace {

// Writes `n` as `chiffres` digits, zeros first, at `texte`.
QChar* chiffres(QChar* texte, int n, int nombre) {
    for (int i = nombre - 1; i >= 0; --i, n /= 10)
        texte[i] = QChar(u'0' + n % 10);
    return texte + nombre;
}

} // namespace

// Written digit by digit: the bulk copies store tens of thousands of dates,
// and a format pattern would be read again for each one.
QString texteDate(const QDate& date) {
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    int annee = 0, mois = 0, jour = 0;
    date.getDate(&annee, &mois, &jour);
    QString texte(10, u'-');
    QChar* c = chiffres(texte.data(), annee, 4) + 1;
    c = chiffres(c, mois, 2) + 1;
    chiffres(c, jour, 2);
    return texte;
}

QString texteDateHeure(const QDateTime& dateHeure) {
    const QTime heure = dateHeure.time();
    if (heure == QTime(0, 0))
        return texteDate(dateHeure.date());
    QString texte = texteDate(dateHeure.date()) + QStringLiteral(" 00:00:00");
    QChar* c = texte.data() + texte.size() - 8;
    c = chiffres(c, heure.hour(), 2) + 1;
    c = chiffres(c, heure.minute(), 2) + 1;
    chiffres(c, heure.second(), 2);
    return texte;
}

QVariant versBase(const QVariant& valeur) {
    if (valeur.isNull())
        return valeur;
    // A date that is not one (an empty date box) is stored as Null, never
    // as an empty text, which a server's date column refuses.
    switch (valeur.typeId()) {
    case QMetaType::QDate:
        return valeur.toDate().isValid() ? QVariant(texteDate(valeur.toDate())) : QVariant();
    case QMetaType::QDateTime:
        return valeur.toDateTime().isValid() ? QVariant(texteDateHeure(valeur.toDateTime()))
                                             : QVariant();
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

namespace {

// The whole number written by `longueur` ASCII digits from `debut`; -1
// when one is not a digit.
int chiffres(const QString& t, qsizetype debut, qsizetype longueur) {
    int n = 0;
    for (qsizetype i = debut; i < debut + longueur; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

} // namespace

QDate date(const QVariant& valeur) {
    // Stored dates start "yyyy-MM-dd": read them straight, without the cost
    // of a local date and time (a time-zone look-up for each value).
    if (valeur.typeId() == QMetaType::QString) {
        const QString t = valeur.toString();
        if (t.size() >= 10 && t[4] == u'-' && t[7] == u'-') {
            const int annee = chiffres(t, 0, 4), mois = chiffres(t, 5, 2), jour = chiffres(t, 8, 2);
            if (annee >= 0 && mois >= 0 && jour >= 0 && QDate::isValid(annee, mois, jour))
                return QDate(annee, mois, jour);
        }
    }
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

NombreIllisible::NombreIllisible(const QString& texte)
    : LogeraError(NumeroErreur::SaisieInvalide,
                  QStringLiteral("« %1 » n'est pas un nombre.").arg(texte)),
      m_texte(texte) {}

LogeraError NombreIllisible::nomme(const QString& champ, const QString& personne) const {
    QString texte = QStringLiteral("%1 : « %2 » n'est pas un nombre").arg(champ, m_texte);
    if (!personne.isEmpty())
        texte += QStringLiteral(" pour %1").arg(personne);
    return LogeraError(numero(), texte + QLatin1Char('.'));
}

std::optional<double> nombreLu(const QVariant& valeur, bool simple) {
    if (valeur.isNull() || !valeur.isValid())
        return std::nullopt;
    switch (valeur.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool: {
        const double v = valeur.toDouble();
        const double limite =
            simple ? double(std::numeric_limits<float>::max()) : std::numeric_limits<double>::max();
        if (!std::isfinite(v) || std::abs(v) > limite)
            throw NombreIllisible(QString::number(v));
        return v;
    }
    default:
        throw NombreIllisible(valeur.toString());
    }
}

} // namespace ValeursBase
