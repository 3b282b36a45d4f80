#include "arguments.h"
#include "commandes.h"

#include "invoicing/facturationchauffage.h"
#include "invoicing/generationloyer.h"

#include <functional>

namespace Commandes {

namespace {

// A generation for one period of a family, as its verb runs it.
struct GenerationPeriode {
    QString usage;
    QString tous;         // the refusal of "Tous"
    QString dejaGenerees; // the refusal of a period already invoiced, %1 the index
    std::function<bool(const QSqlDatabase&, int)> facturee;
    std::function<int(const QSqlDatabase&, int)> compter;
    std::function<int(const QSqlDatabase&, int, const Facturation::Proprietes_facture&)> generer;
};

int genererPeriode(const QStringList& arguments, QTextStream& sortie,
                   const GenerationPeriode& famille) {
    const ArgumentsGeneration g =
        analyserGeneration(arguments, {QStringLiteral("--period")}, famille.usage);
    if (g.arguments.positionnels.size() != 1 ||
        !g.arguments.options.contains(QStringLiteral("--period")))
        usage(famille.usage);
    const int indice = entier(g.arguments, QStringLiteral("--period"), 0, 0);
    return surLaBase(g.arguments.positionnels, famille.usage, [&](const QSqlDatabase& db) {
        if (indice == 0)
            throw LogeraError(NumeroErreur::Generique, famille.tous);
        if (famille.facturee(db, indice))
            throw LogeraError(NumeroErreur::Generique, famille.dejaGenerees.arg(indice));
        if (famille.compter(db, indice) < 1) {
            sortie << QStringLiteral("Il n'y a aucune facture à générer pour ce mois-ci.\n");
            return 0;
        }
        sortie << famille.generer(db, indice, g.options)
               << QStringLiteral(" factures ont été générées.\n");
        return 0;
    });
}

} // namespace

int genererLoyers(const QStringList& arguments, QTextStream& sortie) {
    return genererPeriode(
        arguments, sortie,
        {QStringLiteral("generate-rent CHEMIN --period N [--numero TEXTE] [--ligne-libre LIBELLE "
                        "MONTANT [--personne CODE]] [--symbole SYMBOLE]"),
         QStringLiteral("Vous ne pouvez pas générer toutes les factures de l'année, vous devez "
                        "d'abord choisir une période."),
         QStringLiteral("Les factures de la période %1 ont déjà été générées ; rien n'a été créé."),
         Declarations::periodeFacturee, Declarations::personnesAFacturer,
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
         QStringLiteral("Les factures de chauffage de la période %1 ont déjà été générées ; rien "
                        "n'a été créé."),
         Declarations::periodeChauffageFacturee, Declarations::personnesAChauffer,
         [](const QSqlDatabase& db, int indice, const Facturation::Proprietes_facture& options) {
             return Declarations::genererFacturesChauffage(db, indice, options,
                                                           QDate::currentDate());
         }});
}

} // namespace Commandes
