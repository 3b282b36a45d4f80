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
        if (!Declarations::teomFacturee(db) && Declarations::personnesSoumises(db) < 1) {
            sortie << QStringLiteral("Il n'y a aucune facture à générer.\n");
            return 0;
        }
        // A year already invoiced is refused by the generation itself.
        const int nombre = Declarations::genererFacturesTeom(db, g.options, QDate::currentDate());
        sortie << nombre << QStringLiteral(" factures ont été générées.\n");
        return 0;
    });
}

} // namespace Commandes
