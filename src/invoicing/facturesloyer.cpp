/*
 * Reads the rent invoices joined to their persons for a grid, and deletes one of them by its
 * counter. The `Numero Auto` column of the list is the key that the deletion expects.
 */
#include "facturesloyer.h"

#include "common/logeraerror.h"
#include "db/sql.h"

namespace Declarations {

// The inner join leaves out an invoice whose person no longer has a row in Personnel.
QSqlQuery listeFacturesLoyer(const QSqlDatabase& db, int indicePeriode) {
    const QString source = QStringLiteral(
        "SELECT DISTINCTROW Personnel.[code personnel], Personnel.Nom, Personnel.Prénom, \n"
        "[Factures loyer].[Numero facture],[Factures loyer].[Mois], [Factures loyer].Total,  "
        "[Factures loyer].Solde, [Factures loyer].Regle, [Factures loyer].[Numero Auto]\n"
        "FROM Personnel INNER JOIN [Factures loyer] ON Personnel.[Code personnel] = [Factures "
        "loyer].[Numero personnel]\n");
    const QString ordre = QStringLiteral("ORDER BY Mois,Nom;");
    // The period is a bound parameter placed between the shared source and the sort, so both forms
    // return the same columns in the same order.
    if (indicePeriode == 0)
        return Sql::lecturePourGrille(db, source + ordre);
    return Sql::lecturePourGrille(
        db, source + QStringLiteral("WHERE [Factures loyer].[mois] = ?\n") + ordre,
        {indicePeriode});
}

void supprimerFactureLoyer(const QSqlDatabase& db, qint64 numeroAuto) {
    // Zero rows affected means the invoice was already gone, for instance deleted elsewhere since
    // the list was read.
    if (Sql::executer(db, QStringLiteral("DELETE from [Factures loyer] where [Numero Auto]=?"),
                      {numeroAuto})
            .numRowsAffected() != 1)
        throw LogeraError(3021, QStringLiteral("Cette facture n'existe plus."));
}

} // namespace Declarations
