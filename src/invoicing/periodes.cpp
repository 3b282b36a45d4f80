/*
 * Cuts a calendar year into equal periods of one, two or three months and gives each its dates and
 * its label. The length of a period, the valid indices and the refusal message all derive from
 * nombrePeriodes. Dates and labels are made only after verifierIndice has accepted the index, so a
 * wrong one throws instead of running into another year.
 */
#include "periodes.h"

#include "common/logeraerror.h"
#include "common/session.h"

namespace Facturation {

namespace {

// 12, 6 or 4 periods give 1, 2 or 3 months; the count must divide 12 for the periods to fill the
// year.
int moisParPeriode(Intervalle i) {
    return 12 / nombrePeriodes(i);
}

void verifierIndice(Intervalle i, int indice) {
    if (indice < 1 || indice > nombrePeriodes(i))
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("La période %1 n'existe pas : l'intervalle de "
                                         "facturation en compte %2.")
                              .arg(indice)
                              .arg(nombrePeriodes(i)));
}

} // namespace

Intervalle intervalle(const QString& texte) {
    // The match is exact, capital included: "mensuel" would be quarterly.
    if (texte == QLatin1String("Mensuel"))
        return Intervalle::Mensuel;
    if (texte == QLatin1String("Bimestriel"))
        return Intervalle::Bimestriel;
    return Intervalle::Trimestriel;
}

int nombrePeriodes(Intervalle intervalle) {
    switch (intervalle) {
    case Intervalle::Mensuel:
        return 12;
    case Intervalle::Bimestriel:
        return 6;
    case Intervalle::Trimestriel:
        break;
    }
    return 4;
}

Periode periode(Intervalle intervalle, int annee, int indice) {
    verifierIndice(intervalle, indice);
    const int mois = moisParPeriode(intervalle);
    // For the second bimester, (2 - 1) * 2 + 1 = 3: it runs from 1 March to the day before 1 May,
    // 30 April.
    const QDate debut(annee, (indice - 1) * mois + 1, 1);
    // With the index checked, the month lies within 1 … 12, so only the year can make the date
    // invalid.
    if (!debut.isValid())
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("L'année de facturation %1 n'est pas valide.").arg(annee));
    // The day before the first day of the next period.
    return {debut, debut.addMonths(mois).addDays(-1)};
}

QString libellePeriode(Intervalle intervalle, int indice) {
    verifierIndice(intervalle, indice);
    switch (intervalle) {
    case Intervalle::Mensuel:
        // This list is read with the month number itself; Bimestres starts at 0, hence its "- 1".
        return nomsDesMois().value(indice);
    case Intervalle::Bimestriel: {
        static const QStringList Bimestres = {
            QStringLiteral("Janvier-Février"),   QStringLiteral("Mars-Avril"),
            QStringLiteral("Mai-Juin"),          QStringLiteral("Juillet-Août"),
            QStringLiteral("Septembre-Octobre"), QStringLiteral("Novembre-Décembre")};
        return Bimestres.value(indice - 1);
    }
    case Intervalle::Trimestriel:
        break;
    }
    return indice == 1 ? QStringLiteral("1er trimestre")
                       : QStringLiteral("%1eme trimestre").arg(indice);
}

} // namespace Facturation
