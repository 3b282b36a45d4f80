/*
 * Builds the name-to-text map of formula values for one report number: a query on Constantes
 * supplies the two switches of report 6, the caller's dates supply reports 17 and 20, and other
 * numbers yield an empty map.
 */
#include "valeursnommees.h"

#include "db/dbvalues.h"
#include "db/sql.h"

namespace Etats {

namespace {

QString booleen(bool v) {
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

void poserDate(QMap<QString, QString>& valeurs, const QString& nom, const QDate& date) {
    // A date left unset is null and therefore invalid, so it adds no entry. 5 March 2024 goes in
    // as '05/03/2024', quotes included.
    if (date.isValid())
        valeurs.insert(nom, u'\'' + date.toString(QStringLiteral("dd/MM/yyyy")) + u'\'');
}

} // namespace

QMap<QString, QString> valeursNommees(const QSqlDatabase& db, int numero,
                                      const DatesContrat& dates) {
    QMap<QString, QString> valeurs;
    switch (numero) {
    case 6: {
        QSqlQuery q = Sql::executer(
            db, QStringLiteral("SELECT Facture_loyer_detaille, Affiche_delai_paiement FROM "
                               "Constantes"));
        const bool ligne = Sql::suivant(q);
        // The columns say "show" and the names say "suppress", hence the negation; without a row
        // in Constantes both values come out true.
        valeurs.insert(QStringLiteral("SUPRESSION_SUBREPORT"),
                       booleen(!(ligne && ValeursBase::booleen(q.value(0)))));
        valeurs.insert(QStringLiteral("SUPPRESSION_DELAI_PAIEMENT"),
                       booleen(!(ligne && ValeursBase::booleen(q.value(1)))));
        break;
    }
    case 17:
        poserDate(valeurs, QStringLiteral("DATE_CA"), dates.conseil);
        poserDate(valeurs, QStringLiteral("DATE_PROPOSITION"), dates.proposition);
        break;
    case 20:
        poserDate(valeurs, QStringLiteral("DATE_CA"), dates.conseil);
        break;
    default:
        break;
    }
    return valeurs;
}

} // namespace Etats
