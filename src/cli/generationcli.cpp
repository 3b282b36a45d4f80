#include "arguments.h"
#include "commandes.h"

#include "invoicing/generationloyer.h"

namespace Commandes {

namespace {

// Takes "--ligne-libre LIBELLE MONTANT" out of the arguments; gives back
// the rest.
QStringList ligneLibre(const QStringList& arguments, Facturation::Proprietes_facture& options) {
    const QString option = QStringLiteral("--ligne-libre");
    QStringList reste;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != option) {
            reste << arguments[i];
            continue;
        }
        if (i + 2 >= arguments.size())
            throw LogeraError(NumeroErreur::Generique,
                              option + QStringLiteral(" attend un libellé et un montant."));
        options.Ligne_libre_demandee = true;
        options.Libelle_ligne_saisi = arguments[i + 1];
        options.Montant_ligne_saisi = montant(arguments[i + 2]);
        i += 2;
    }
    return reste;
}

} // namespace

int genererLoyers(const QStringList& arguments, QTextStream& sortie) {
    const QString usageVerbe =
        QStringLiteral("generate-rent CHEMIN --period N [--numero TEXTE] [--ligne-libre LIBELLE "
                       "MONTANT [--personne CODE]] [--symbole SYMBOLE]");
    Facturation::Proprietes_facture options;
    const Arguments a = analyser(ligneLibre(arguments, options),
                                 {QStringLiteral("--period"), QStringLiteral("--numero"),
                                  QStringLiteral("--personne"), QStringLiteral("--symbole")});
    if (a.positionnels.size() != 1 || !a.options.contains(QStringLiteral("--period")) ||
        (a.options.contains(QStringLiteral("--personne")) && !options.Ligne_libre_demandee))
        usage(usageVerbe);
    const int indice = entier(a, QStringLiteral("--period"), 0, 0);
    if (a.options.contains(QStringLiteral("--numero"))) {
        options.Numerotation_automatique = false;
        options.Numero_manuel = a.options.value(QStringLiteral("--numero"));
    }
    options.Code_personne_ligne = entier(a, QStringLiteral("--personne"), 0, 0);
    appliquerSymbole(a);
    return surLaBase(a.positionnels, usageVerbe, [&](const QSqlDatabase& db) {
        if (indice == 0)
            throw LogeraError(NumeroErreur::Generique,
                              QStringLiteral("Vous ne pouvez pas générer toutes les factures de "
                                             "l'année, vous devez d'abord choisir une période."));
        if (Declarations::periodeFacturee(db, indice))
            throw LogeraError(NumeroErreur::Generique,
                              QStringLiteral("Les factures de la période %1 ont déjà été "
                                             "générées ; rien n'a été créé.")
                                  .arg(indice));
        if (Declarations::personnesAFacturer(db, indice) < 1) {
            sortie << QStringLiteral("Il n'y a aucune facture à générer pour ce mois-ci.\n");
            return 0;
        }
        const int nombre =
            Declarations::genererFacturesLoyer(db, indice, options, QDate::currentDate());
        sortie << nombre << QStringLiteral(" factures ont été générées.\n");
        return 0;
    });
}

} // namespace Commandes
