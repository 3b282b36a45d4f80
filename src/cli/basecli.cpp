/*
 * Maintenance of a base that already exists: checking, compacting, copying, backing up and
 * restoring it. Each verb reads its arguments, hands the work to Sauvegarde or CopieBase, and
 * writes its closing message only once that work has returned. Work on an open base runs inside
 * surLaBase, which closes the connection on a normal return and on an exception alike. A copy, or
 * the restore of a file, goes without surLaBase and passes sources or paths on instead.
 */
#include "arguments.h"
#include "commandes.h"

#include "db/copiebase.h"
#include "db/sauvegarde.h"

#include <QDateTime>
#include <QDir>

namespace Commandes {

int verifierBase(const QStringList& arguments, QTextStream& sortie) {
    return surLaBase(arguments, QStringLiteral("check CHEMIN"), [&](const QSqlDatabase& db) {
        // An empty list means that no problem was found. The throw below leaves through surLaBase,
        // which closes the connection before passing the error on.
        const QStringList problemes = Sauvegarde::verifierIntegrite(db);
        if (!problemes.isEmpty())
            throw LogeraError(NumeroErreur::Generique,
                              QStringLiteral("Base endommagée : %1 ; restaurez une sauvegarde.")
                                  .arg(problemes.join(QStringLiteral(" ; "))));
        sortie << QStringLiteral("Base saine.\n");
        return 0;
    });
}

int compacterBase(const QStringList& arguments, QTextStream& sortie) {
    return surLaBase(arguments, QStringLiteral("compact CHEMIN"), [&](const QSqlDatabase& db) {
        // Must be read before compacter: the message compares it with a second reading taken
        // afterwards.
        const qint64 avant = Sauvegarde::informations(db).taille;
        Sauvegarde::compacter(db);
        sortie << QStringLiteral("Base compactée : %1 octets avant, %2 après.\n")
                      .arg(avant)
                      .arg(Sauvegarde::informations(db).taille);
        return 0;
    });
}

int copier(const QStringList& arguments, QTextStream& sortie) {
    const Arguments a = analyser(arguments, {});
    if (a.positionnels.size() != 2)
        usage(QStringLiteral("copy SOURCE DESTINATION"));
    // Either side may be a file or a server address.
    const SourceDonnees source = SourceDonnees::depuisArgument(a.positionnels[0]);
    const SourceDonnees destination = SourceDonnees::depuisArgument(a.positionnels[1]);
    CopieBase::copier(source, destination, [&](const QString& table) {
        sortie << QStringLiteral("Copie de %1...\n").arg(table);
        // Pushes the line out of the stream's buffer, so that progress shows while the copy is
        // still running.
        sortie.flush();
    });
    sortie << QStringLiteral("Base copiée et vérifiée table par table : %1 → %2\n")
                  .arg(source.designation(), destination.designation());
    return 0;
}

int sauvegarder(const QStringList& arguments, QTextStream& sortie) {
    const QString usageVerbe = QStringLiteral("backup CHEMIN DOSSIER");
    const Arguments a = analyser(arguments, {});
    if (a.positionnels.size() != 2)
        usage(usageVerbe);
    const QString dossier = Connexion::cheminAbsolu(a.positionnels[1]);
    // surLaBase accepts exactly one positional argument, so the folder is set aside and only the
    // base is passed on.
    return surLaBase({a.positionnels[0]}, usageVerbe, [&](const QSqlDatabase& db) {
        Sauvegarde::sauvegarderDans(db, dossier, QDateTime::currentDateTime());
        sortie << QStringLiteral("La sauvegarde a bien été effectué.\n");
        return 0;
    });
}

int restaurer(const QStringList& arguments, QTextStream& sortie) {
    const QString usageVerbe = QStringLiteral("restore CHEMIN DOSSIER [--oui]");
    const QString oui = QStringLiteral("--oui");
    const Arguments a = analyser(arguments, {}, {oui});
    if (a.positionnels.size() != 2)
        usage(usageVerbe);
    const QString dossier = Connexion::cheminAbsolu(a.positionnels[1]);
    // This branch ends in an exception even when the backup passes its check, so nothing below
    // runs without --oui.
    if (!a.drapeaux.contains(oui)) {
        // Checked even without --oui, so that the user learns now what would refuse it.
        Sauvegarde::verifierSauvegarde(QDir(dossier).filePath(QStringLiteral("lgr.mdb")));
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("La restauration remplace la base de travail : ajoutez "
                                         "--oui pour la lancer ; rien n'a été changé."));
    }
    // A working file that is missing or damaged is what a restore is for:
    // the backup is checked, not the file it replaces (a damaged one is
    // kept beside it). A server base must open.
    QString avant;
    if (SourceDonnees::estUri(a.positionnels[0]))
        surLaBase({a.positionnels[0]}, usageVerbe, [&](const QSqlDatabase& db) {
            // The name of the kept base leaves the lambda through the captured `avant`; the 0 only
            // satisfies surLaBase, and its result is not used here.
            avant = Sauvegarde::restaurerServeur(db, dossier, QDateTime::currentDateTime());
            return 0;
        });
    else
        avant = Sauvegarde::restaurer(Connexion::cheminAbsolu(a.positionnels[0]), dossier,
                                      QDateTime::currentDateTime());
    // Empty when no earlier base was kept, in which case there is no name to show.
    if (avant.isEmpty())
        sortie << QStringLiteral("Restauration achevée.\n");
    else
        sortie << QStringLiteral("Restauration achevée. L'ancienne base est gardée sous « %1 ».\n")
                      .arg(avant);
    return 0;
}

} // namespace Commandes
