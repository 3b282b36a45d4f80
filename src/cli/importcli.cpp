/*
 * Runs an Access import from the command line and tells the user what came of it. The work is done
 * by ImportAccess::importer, which gets its behaviour through the options: a flag, a callback for
 * progress and one for the recalculation. The returned summary is then printed section by section,
 * the optional ones only when they have content.
 */
#include "arguments.h"
#include "commandes.h"

#include "benefits/recalcul.h"
#include "db/importaccess.h"
#include "db/majdb.h"

namespace Commandes {

int importerAccess(const QStringList& arguments, QTextStream& sortie) {
    const QString usageVerbe = QStringLiteral("import-access ANCIEN.mdb NOUVEAU [--annee-archive]");
    const QString archive = QStringLiteral("--annee-archive");
    const Arguments a = analyser(arguments, {}, {archive});
    if (a.positionnels.size() != 2)
        usage(usageVerbe);
    ImportAccess::Options options;
    options.archive = a.drapeaux.contains(archive);
    options.etape = [&](const QString& texte) {
        sortie << texte << '\n';
        // Flushed at each step, as the stream is buffered and progress would otherwise show only
        // late.
        sortie.flush();
    };
    options.recalculer = Declarations::recalculerOuLister;
    const ImportAccess::Bilan bilan =
        ImportAccess::importer(a.positionnels[0], a.positionnels[1], options);
    // The plural mark needs more than one: "1 ligne", "3 lignes", and "0 ligne" as French has it.
    for (auto it = bilan.lignes.cbegin(); it != bilan.lignes.cend(); ++it)
        sortie << QStringLiteral("%1 : %2 ligne%3\n")
                      .arg(it.key())
                      .arg(it.value())
                      .arg(it.value() > 1 ? QStringLiteral("s") : QString());
    for (const QString& nonRepris : bilan.nonRepris)
        sortie << QStringLiteral("Non repris : %1\n").arg(nonRepris);
    sortie << QStringLiteral("Base importée dans « %1 » : version %2, %3 étape%4 de mise à jour.\n")
                  .arg(bilan.fichier, MajDb::libelle(bilan.versionSource))
                  .arg(bilan.etapes)
                  .arg(bilan.etapes > 1 ? QStringLiteral("s") : QString());
    if (!bilan.copie.isEmpty())
        sortie
            << QStringLiteral("Copie de la base avant sa mise à jour : « %1 ».\n").arg(bilan.copie);
    if (!bilan.fichesACompleter.isEmpty()) {
        sortie << QStringLiteral("Fiches à compléter avant qu'elles puissent être calculées :\n");
        for (const QString& fiche : bilan.fichesACompleter)
            sortie << QStringLiteral("  ") << fiche << '\n';
    }
    // Data not taken over and records to complete are reported above but do not change the exit
    // code.
    return 0;
}

} // namespace Commandes
