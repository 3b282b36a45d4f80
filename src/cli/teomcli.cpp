/*
 * Generates the year's TEOM invoices for one database and writes their number. The generation
 * options are parsed before the database is opened, and today's date is handed to the generator
 * with them.
 */
#include "teomcli.h"

#include "arguments.h"

#include "invoicing/facturationteom.h"

namespace Commandes {

int genererTeom(const QStringList& arguments, QTextStream& sortie) {
    const QString usageVerbe =
        QStringLiteral("generate-teom CHEMIN [--numero TEXTE] [--ligne-libre LIBELLE MONTANT "
                       "[--personne CODE]] [--symbole SYMBOLE]");
    const ArgumentsGeneration g = analyserGeneration(arguments, {}, usageVerbe);
    if (g.arguments.positionnels.size() != 1)
        usage(usageVerbe);
    return surLaBase(g.arguments.positionnels, usageVerbe, [&](const QSqlDatabase& db) {
        // A year already invoiced is refused by the generation itself,
        // under its write lock.
        const int nombre = Declarations::genererFacturesTeom(db, g.options, QDate::currentDate());
        // Nothing to invoice is a normal outcome, told in words and ending with code 0 like the
        // other.
        if (nombre < 1)
            sortie << QStringLiteral("Il n'y a aucune facture à générer.\n");
        else
            sortie << nombre << QStringLiteral(" factures ont été générées.\n");
        return 0;
    });
}

} // namespace Commandes
