/*
 * Adds three columns to the records of one source, the statement of services provided: services
 * consumed, advances invoiced and the difference between them. The advances are summed per person
 * in a single pass over the rent invoices, then looked up by staff code for each record. Any other
 * source, or one that already has the first of these columns, is left untouched.
 */
#include "colonnescharges.h"

#include "benefits/recalcul.h"
#include "common/moneyformat.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "invoicing/creationfactureloyer.h"

#include <QHash>
#include <QSqlQuery>

namespace Etats {

namespace {

// The provisions on charges of each person's rent invoices, regularisations
// aside.
QHash<qint64, double> avancesFacturees(const QSqlDatabase& db) {
    QSqlQuery q = Sql::executer(
        db, QStringLiteral("SELECT [Numero personnel], [Montant charge], [Libelle charge] FROM "
                           "[Factures loyer]"));
    QHash<qint64, double> r;
    while (Sql::suivant(q)) {
        if (Declarations::estRegularisationCharges(q.value(2).toString()))
            continue;
        // Each invoice is rounded to the cent before it is added; a person's first invoice starts
        // from zero.
        r[q.value(0).toLongLong()] += arrondiPair(ValeursBase::nombre(q.value(1)), 2);
    }
    return r;
}

} // namespace

void ajouterColonnesCharges(const QSqlDatabase& db, const QString& source, LignesEtat& lignes) {
    if (source.compare(QLatin1String("Decompte des prestations servies"), Qt::CaseInsensitive) !=
            0 ||
        indiceColonne(lignes, QStringLiteral("Prestations consommees")) >= 0)
        return;
    const qsizetype code = colonneRequise(lignes, source, QStringLiteral("Code personnel"));
    const QHash<qint64, double> avances = avancesFacturees(db);
    for (const char* nom :
         {"Prestations consommees", "Avances facturees", "Regularisation charges"})
        lignes.colonnes.append({QString::fromUtf8(nom), QStringLiteral("DOUBLE")});
    Declarations::PrestationsReelles prestationsReelles(db);
    // Values are appended in the order of the columns added above.
    for (QVariantList& ligne : lignes.lignes) {
        const qint64 personne = ligne[code].toLongLong();
        const double prestations =
            arrondiPair(static_cast<double>(prestationsReelles.de(personne)), 2);
        // A person without invoices gets 0. Services of 120.50 against advances of 100.00 give
        // 20.50; a negative result means the advances exceed the services.
        const double avance = arrondiPair(avances.value(personne), 2);
        ligne << prestations << avance << arrondiPair(prestations - avance, 2);
    }
}

} // namespace Etats
