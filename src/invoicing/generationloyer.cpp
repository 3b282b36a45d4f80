#include "generationloyer.h"

#include "creationfactureloyer.h"
#include "numerotation.h"
#include "periodes.h"

#include "benefits/calculavantages.h"
#include "benefits/recalcul.h"
#include "common/messageservice.h"
#include "db/sql.h"
#include "db/transaction.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Declarations {

namespace {

// The persons to invoice for a period: no benefit, an occupancy that
// overlaps it (an occupancy without end is not invoiced).
QString condition(const Facturation::Periode& p) {
    return QStringLiteral("Attribut = 0 AND fin >=#%1# AND Début<=#%2#")
        .arg(p.debut.toString(QStringLiteral("MM/dd/yyyy")),
             p.fin.toString(QStringLiteral("MM/dd/yyyy")));
}

Facturation::Periode periodeDeLaBase(const QSqlDatabase& db, int indice) {
    QSqlQuery c = Sql::executer(db, QStringLiteral("SELECT * FROM Constantes"));
    if (!Sql::suivant(c))
        throw LogeraError(3021, QStringLiteral("La table Constantes n'a aucune ligne."));
    const QSqlRecord constantes = c.record();
    return Facturation::periode(
        Facturation::intervalle(
            constantes.value(QStringLiteral("Intervalle_facturation")).toString()),
        anneeFacturee(constantes), indice);
}

// Numbers typed by hand must not repeat an invoice number that exists.
void verifierNumeros(const QSqlDatabase& db, const Facturation::Proprietes_facture& options,
                     int indice, int nombre) {
    if (options.Numerotation_automatique)
        return;
    QSet<QString> existants;
    QSqlQuery q =
        Sql::executer(db, QStringLiteral("SELECT [Numero facture] FROM [Factures loyer]"));
    while (Sql::suivant(q))
        existants.insert(q.value(0).toString());
    for (int rang = 1; rang <= nombre; ++rang) {
        const QString numero = Facturation::numeroGeneration(
            options, Facturation::FamilleFacture::Loyer, indice, rang);
        if (existants.contains(numero))
            throw LogeraError(NumeroErreur::SaisieInvalide,
                              QStringLiteral("Le numéro de facture « %1 » existe déjà : choisissez "
                                             "un autre premier numéro.")
                                  .arg(numero));
    }
}

} // namespace

bool periodeFacturee(const QSqlDatabase& db, int indicePeriode) {
    return Sql::valeur(db, QStringLiteral("SELECT Count(*) FROM [Factures loyer] WHERE Mois = ?"),
                       {indicePeriode})
               .toInt() > 0;
}

int personnesAFacturer(const QSqlDatabase& db, int indicePeriode) {
    return Sql::valeur(db, QStringLiteral("Select count(*) as Total  from personnel where ") +
                               condition(periodeDeLaBase(db, indicePeriode)))
        .toInt();
}

int genererFacturesLoyer(const QSqlDatabase& db, int indicePeriode,
                         const Facturation::Proprietes_facture& options, const QDate& dateFacture,
                         const std::function<void(int, int)>& progression) {
    MessagesDifferes messages;
    Transaction transaction(db);
    const Facturation::Periode periode = periodeDeLaBase(db, indicePeriode);
    const int total = personnesAFacturer(db, indicePeriode);
    verifierNumeros(db, options, indicePeriode, total);
    // The regularisation of the charges reads the advances invoiced so far.
    const BilanTraitement avances = Calcul_avance_charge_total(db);
    if (avances.interrompu)
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("Les avances sur charges n'ont pas pu être calculées."));
    FacturationLoyer facturation(db, dateFacture);
    QSqlQuery personnes =
        Sql::executer(db, QStringLiteral("Select *  from personnel where ") + condition(periode) +
                              QStringLiteral(" ORDER BY [Code personnel]"));
    int rang = 0;
    while (Sql::suivant(personnes)) {
        const QSqlRecord p = personnes.record();
        ++rang;
        try {
            facturation.ecrire(facturation.calculer(
                p, indicePeriode,
                Facturation::numeroGeneration(options, Facturation::FamilleFacture::Loyer,
                                              indicePeriode, rang),
                options));
        } catch (const Sql::ErreurBase&) {
            throw;
        } catch (const LogeraError& e) {
            throw FactureImpossible(e,
                                    personneNommee(p.value(QStringLiteral("Nom")).toString(),
                                                   p.value(QStringLiteral("Prénom")).toString()));
        }
        if (progression)
            progression(rang, total);
    }
    transaction.valider();
    return rang;
}

} // namespace Declarations
