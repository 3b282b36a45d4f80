/*
 * Implements three command-line verbs: closing the year, listing the year files, and pointing the
 * data source setting at another base. Each one hands its work to surLaBase as a lambda that
 * receives the database, writes its results to `sortie` and returns 0. A refusal is thrown as a
 * LogeraError.
 */
#include "arguments.h"
#include "commandes.h"

#include "db/anneestravail.h"
#include "db/bascule.h"
#include "db/datasource.h"
#include "db/sauvegarde.h"

namespace Commandes {

int basculer(const QStringList& arguments, QTextStream& sortie) {
    const QString usageVerbe = QStringLiteral("rollover CHEMIN [--oui]");
    const QString oui = QStringLiteral("--oui");
    const Arguments a = analyser(arguments, {}, {oui});
    return surLaBase(a.positionnels, usageVerbe, [&](const QSqlDatabase& db) {
        // The year is read before the flag is checked so that the refusal can name it. The throw
        // comes ahead of Bascule::basculer, so without --oui the closing never starts.
        const int annee = Bascule::anneeABasculer(db);
        if (!a.drapeaux.contains(oui))
            throw LogeraError(NumeroErreur::Generique,
                              QStringLiteral("La bascule annuelle clôt l'année %1 : ajoutez --oui "
                                             "pour la lancer ; rien n'a été changé.")
                                  .arg(annee));
        // The callback writes each step as it is reported, so the steps come out before the final
        // message.
        const Bascule::Bilan bilan =
            Bascule::basculer(db, [&](const QString& etape) { sortie << etape << '\n'; });
        sortie << Bascule::messageFin(bilan) << '\n';
        return 0;
    });
}

int annees(const QStringList& arguments, QTextStream& sortie) {
    return surLaBase(arguments, QStringLiteral("years CHEMIN"), [&](const QSqlDatabase& db) {
        for (const QString& fichier : AnneesTravail::fichiers(db))
            sortie << fichier << '\n';
        return 0;
    });
}

int utiliser(const QStringList& arguments, QTextStream& sortie) {
    const QString usageVerbe = QStringLiteral("use FICHIER|URI");
    // No option or flag is admitted, so an argument beginning with -- is refused here, before any
    // base is opened.
    const Arguments a = analyser(arguments, {});
    // The base must open as a base of this program before the next start is
    // pointed at it.
    return surLaBase(a.positionnels, usageVerbe, [&](const QSqlDatabase& db) {
        SourceDonnees source = SourceDonnees::depuisArgument(a.positionnels[0]);
        if (source.serveur()) {
            // The working file the settings name stays for a later choice.
            source.fichier = Configuration::sourceLogera().fichier;
            Configuration::enregistrerSourceLogera(source);
            sortie << QStringLiteral("La source de données Logera désigne maintenant la %1.\n")
                          .arg(source.designation());
            return 0;
        }
        // For a file, the path recorded is the one obtained from the open base, not the text typed
        // on the command line.
        const QString fichier = Sauvegarde::cheminBase(db);
        AnneesTravail::choisir(fichier);
        sortie << QStringLiteral("La source de données Logera désigne maintenant « %1 ».\n")
                      .arg(fichier);
        return 0;
    });
}

} // namespace Commandes
