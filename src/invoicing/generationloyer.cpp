/*
 * Invoices a whole billing period in one run, by handing Facturation::genererFactures a set of
 * callbacks: count the persons, check and prepare, give the query, write one invoice. The count
 * and the query share one condition, so the announced total and the persons invoiced follow the
 * same rule. The preparation must come before the first invoice, because it refreshes the advances
 * and builds the object that writes them.
 */
#include "generationloyer.h"

#include "creationfactureloyer.h"
#include "numerotation.h"
#include "periodes.h"
#include "runfactures.h"

#include "benefits/calculavantages.h"
#include "benefits/recalcul.h"
#include "db/sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace Declarations {

namespace {

// The persons to invoice for a period: no benefit, an occupancy that
// overlaps it (an occupancy without end is not invoiced).
QString condition(const Facturation::Periode& p) {
    // The bounds are written as date literals between # signs, month first: 1 March 2024 becomes
    // #03/01/2024#. A Null `fin` makes the comparison fail, which is how an occupancy without end
    // is left out.
    return QStringLiteral("Attribut = 0 AND fin >=#%1# AND Début<=#%2#")
        .arg(p.debut.toString(QStringLiteral("MM/dd/yyyy")),
             p.fin.toString(QStringLiteral("MM/dd/yyyy")));
}

// Both the interval and the year come from Constantes, so the same index covers other dates once
// these settings change.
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

} // namespace

// Compares the index stored in `Mois`, not the dates the invoices cover.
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
    // Computed before the run starts, so an index that is not a period of the interval is refused
    // at once.
    const Facturation::Periode periode = periodeDeLaBase(db, indicePeriode);
    // Left empty until the preparation callback has passed its checks; the writing callback
    // dereferences it and relies on that order.
    std::optional<FacturationLoyer> facturation;
    return Facturation::genererFactures(
        db, options, [&] { return personnesAFacturer(db, indicePeriode); },
        [&](int total) {
            // Checked in the preparation and not before the call, so that it runs under the run's
            // write lock and two programs cannot both find the period free.
            if (periodeFacturee(db, indicePeriode))
                throw Facturation::DejaFacturee::periode(QStringLiteral("loyer"), indicePeriode);
            // Needs the total, since numbers typed by hand have to be free for the whole run and
            // not just for its first invoice.
            Facturation::verifierNumerosManuels(db, QStringLiteral("[Factures loyer]"), options,
                                                Facturation::FamilleFacture::Loyer, indicePeriode,
                                                total);
            // The regularisation of the charges reads the advances invoiced so far.
            if (Calcul_avance_charge_total(db).interrompu)
                throw LogeraError(NumeroErreur::Generique,
                                  QStringLiteral("Les avances sur charges n'ont pas pu être "
                                                 "calculées."));
            // Comes after the advances are recalculated, so no invoice can be computed from the
            // earlier ones.
            facturation.emplace(db, dateFacture);
        },
        [&] {
            // The columns an invoice reads of the person.
            return QStringLiteral(
                       "Select [Code personnel], Nom, Prénom, Début, Fin, Loyer, Charge, "
                       "Loyer_garage, Radiateur, [Avance charge total], Etablissement, "
                       "Adresse_appartement, Adresse_appartement_complement, "
                       "Adresse_appartement_cp, Adresse_appartement_ville from personnel where ") +
                   condition(periode) + QStringLiteral(" ORDER BY [Code personnel]");
        },
        [&](const QSqlRecord& p, int rang) {
            // The number depends on the person's place in the run, so the query's sort by code
            // decides who gets which number.
            facturation->ecrire(facturation->calculer(
                p, indicePeriode,
                Facturation::numeroGeneration(options, Facturation::FamilleFacture::Loyer,
                                              indicePeriode, rang),
                options));
        },
        progression);
}

} // namespace Declarations
