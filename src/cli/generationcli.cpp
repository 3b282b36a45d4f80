/*
 * Generates a whole period's invoices, for rent or for heating, along one shared path. Each verb
 * fills a GenerationPeriode with its texts and its generating function; genererPeriode reads the
 * arguments, opens the base, calls that function and reports how many invoices were made.
 */
#include "arguments.h"
#include "commandes.h"

#include "invoicing/facturationchauffage.h"
#include "invoicing/generationloyer.h"

#include <functional>

namespace Commandes {

namespace {

// A generation for one period of a family, as its verb runs it. A period
// already invoiced is refused by the generation itself, under its write
// lock.
struct GenerationPeriode {
    QString usage;
    QString tous; // the refusal of "Tous"
    // Takes the base, the period and the invoice options, and gives back the number of invoices
    // made.
    std::function<int(const QSqlDatabase&, int, const Facturation::Proprietes_facture&)> generer;
};

int genererPeriode(const QStringList& arguments, QTextStream& sortie,
                   const GenerationPeriode& famille) {
    // Also applies --symbole to the session, so appliquerSymbole is not called here.
    const ArgumentsGeneration g =
        analyserGeneration(arguments, {QStringLiteral("--period")}, famille.usage);
    if (g.arguments.positionnels.size() != 1 ||
        !g.arguments.options.contains(QStringLiteral("--period")))
        usage(famille.usage);
    // The minimum is 0, not 1, so that 0 gets past entier and receives the family's own refusal
    // below.
    const int indice = entier(g.arguments, QStringLiteral("--period"), 0, 0);
    return surLaBase(g.arguments.positionnels, famille.usage, [&](const QSqlDatabase& db) {
        // Tested once the base is open, so a base that cannot be opened is reported first.
        if (indice == 0)
            throw LogeraError(NumeroErreur::Generique, famille.tous);
        const int nombre = famille.generer(db, indice, g.options);
        if (nombre < 1)
            sortie << QStringLiteral("Il n'y a aucune facture à générer pour ce mois-ci.\n");
        else
            sortie << nombre << QStringLiteral(" factures ont été générées.\n");
        return 0;
    });
}

} // namespace

int genererLoyers(const QStringList& arguments, QTextStream& sortie) {
    // The texts go in the order of the fields, usage then refusal. Both are QString, so swapping
    // them would still compile.
    return genererPeriode(
        arguments, sortie,
        {QStringLiteral("generate-rent CHEMIN --period N [--numero TEXTE] [--ligne-libre LIBELLE "
                        "MONTANT [--personne CODE]] [--symbole SYMBOLE]"),
         QStringLiteral("Vous ne pouvez pas générer toutes les factures de l'année, vous devez "
                        "d'abord choisir une période."),
         [](const QSqlDatabase& db, int indice, const Facturation::Proprietes_facture& options) {
             return Declarations::genererFacturesLoyer(db, indice, options, QDate::currentDate());
         }});
}

int genererChauffage(const QStringList& arguments, QTextStream& sortie) {
    return genererPeriode(
        arguments, sortie,
        {QStringLiteral("generate-heating CHEMIN --period N [--numero TEXTE] [--ligne-libre "
                        "LIBELLE MONTANT [--personne CODE]] [--symbole SYMBOLE]"),
         QStringLiteral("Vous ne pouvez pas générer toutes les factures de l'année, vous devez "
                        "d'abord choisir un mois."),
         [](const QSqlDatabase& db, int indice, const Facturation::Proprietes_facture& options) {
             // The invoices bear the day the verb is run, as for rent.
             return Declarations::genererFacturesChauffage(db, indice, options,
                                                           QDate::currentDate());
         }});
}

} // namespace Commandes
