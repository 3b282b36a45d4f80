/*
 * Makes invoice numbers in two ways. A generation run derives them from the period index and the
 * caller's rank, without looking at the database. An individual invoice gets one more than the
 * greatest number already stored for its month, or in the whole table for TEOM. A number typed by
 * hand first passes through numeroSaisi, which refuses a blank one; a run then counts on from it,
 * and an individual invoice takes it unchanged.
 */
#include "numerotation.h"

#include "common/logeraerror.h"
#include "db/sql.h"

#include <QSqlQuery>
#include <limits>
#include <optional>

namespace Facturation {

namespace {

// A whole number written with digits only (blanks around it allowed), small
// enough to be followed by the next one.
std::optional<qint64> nombreEntier(const QString& texte) {
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // toLongLong would accept a sign, so "-5" and "+5" are ruled out here first.
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // More digits than a qint64 can hold give no number; the greatest value is refused too,
    // because numeroIndividuel adds 1 to the result.
    if (!ok || n == std::numeric_limits<qint64>::max())
        return std::nullopt;
    return n;
}

// Teom must be dealt with before the call: whatever is not Loyer gives the heating table.
QString table(FamilleFacture famille) {
    return famille == FamilleFacture::Loyer ? QStringLiteral("[Factures loyer]")
                                            : QStringLiteral("[Factures chauffage]");
}

} // namespace

namespace {

// A number typed by hand, refused when there is none.
QString numeroSaisi(const QString& numero) {
    const QString n = numero.trimmed();
    if (n.isEmpty())
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("Le numéro de facture saisi est vide : tapez un numéro, "
                                         "ou choisissez la numérotation automatique."));
    return n;
}

} // namespace

QString numeroManuelSuivant(const QString& numero, int rang) {
    const QString premier = numeroSaisi(numero);
    int chiffres = 0;
    // isDigit also accepts the digits of other scripts; the test below 128 keeps to 0 … 9, the
    // ones nombreEntier reads.
    while (chiffres < premier.size() && premier.at(premier.size() - 1 - chiffres).isDigit() &&
           premier.at(premier.size() - 1 - chiffres).unicode() < 128)
        ++chiffres;
    // "A007" with rang 3 has chiffres 3 and fin 7, so "A" is followed by 7 + 3 - 1 = 9 on three
    // places: "A009". The width is a minimum: after "A999" comes "A1000".
    const std::optional<qint64> fin = nombreEntier(premier.right(chiffres));
    if (!fin)
        return QStringLiteral("%1-%2").arg(premier).arg(rang);
    if (*fin > std::numeric_limits<qint64>::max() - (rang - 1))
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("Le numéro « %1 » ne peut pas être suivi de %2 autres "
                                         "numéros : choisissez un premier numéro plus petit.")
                              .arg(premier)
                              .arg(rang - 1));
    // The digits keep their width: "007" is followed by "008".
    return premier.left(premier.size() - chiffres) +
           QStringLiteral("%1").arg(*fin + rang - 1, chiffres, 10, QLatin1Char('0'));
}

QString numeroGeneration(const Proprietes_facture& options, FamilleFacture famille,
                         int indicePeriode, int rang) {
    if (!options.Numerotation_automatique)
        return numeroManuelSuivant(options.Numero_manuel, rang);
    if (famille == FamilleFacture::Teom)
        return QString::number(rang);
    return QStringLiteral("%1-%2").arg(indicePeriode).arg(rang);
}

QString numeroIndividuel(const QSqlDatabase& db, const Proprietes_facture& options,
                         FamilleFacture famille, int mois) {
    if (!options.Numerotation_automatique) {
        // Called only to refuse a blank number; the text returned keeps the blanks typed around
        // it.
        numeroSaisi(options.Numero_manuel);
        return options.Numero_manuel;
    }
    qint64 plusGrand = 0;
    if (famille == FamilleFacture::Teom) {
        QSqlQuery q =
            Sql::executer(db, QStringLiteral("SELECT [Numero facture] FROM [Factures TEOM]"));
        // The greatest is sought among numbers, because as texts "9" would come after "10". An
        // entry that is not a whole number counts as 0.
        while (Sql::suivant(q))
            plusGrand = std::max(plusGrand, nombreEntier(q.value(0).toString()).value_or(0));
        return QString::number(plusGrand + 1);
    }
    // The hyphen keeps month 1 from also matching the numbers of months 10 to 12.
    const QString prefixe = QString::number(mois) + u'-';
    QSqlQuery q = Sql::executer(db,
                                QStringLiteral("SELECT [Numero facture] FROM %1 WHERE [Numero "
                                               "facture] Like ?")
                                    .arg(table(famille)),
                                {prefixe + u'%'});
    // For month 3, the numbers "3-9", "3-12" and "3-7b" count as 9, 12 and 0, which gives "3-13".
    while (Sql::suivant(q))
        plusGrand = std::max(plusGrand,
                             nombreEntier(q.value(0).toString().mid(prefixe.size())).value_or(0));
    return prefixe + QString::number(plusGrand + 1);
}

} // namespace Facturation
