/*
 * Imports an Access base into a chosen folder and offers to work on it from the next start.
 * lancer() asks for the source file and the folder, runs ImportAccess::importer under a progress
 * window, then shows the Bilan through resume() as a yes/no question. Cancelling either choice
 * ends it before the import, and a LogeraError ends it with an error box.
 */
#include "importationaccess.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/ui/progression.h"
#include "db/anneestravail.h"
#include "db/datasource.h"
#include "db/importaccess.h"
#include "db/majdb.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace ImportationAccess {

namespace {

const QString Titre = QStringLiteral("Importation d'une base Access");

// The plural begins at 2, as in French: 0 gives "0 ligne", 1 gives "1 ligne" and 2 gives "2
// lignes".
QString compte(qint64 n, const char* singulier, const char* pluriel) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n > 1 ? pluriel : singulier));
}

// What the import did, in a few lines; the lists that can run long (columns
// not carried over, records to complete) go to the box's scrolling details.
Message resume(const ImportAccess::Bilan& bilan) {
    QStringList lignes;
    // The three texts go into a single arg() call, which replaces the markers in one pass; with
    // chained calls, a path containing %2 would be filled in by the next text.
    lignes << QStringLiteral("La base a été importée dans « %1 » depuis la version %2 (%3).")
                  .arg(QDir::toNativeSeparators(bilan.fichier), MajDb::libelle(bilan.versionSource),
                       compte(bilan.etapes, "étape de mise à jour", "étapes de mise à jour"));
    lignes << QString();
    for (auto it = bilan.lignes.cbegin(); it != bilan.lignes.cend(); ++it)
        lignes << QStringLiteral("%1 : %2").arg(it.key(), compte(it.value(), "ligne", "lignes"));
    QStringList details;
    // The message carries the count alone, and the records themselves go to the details.
    if (!bilan.fichesACompleter.isEmpty()) {
        lignes << QString()
               << QStringLiteral("%1 : le calcul des fiches n'a pas été fait. Complétez-les "
                                 "dans la gestion du personnel, puis lancez le recalcul (voir le "
                                 "détail).")
                      .arg(compte(bilan.fichesACompleter.size(), "fiche est à compléter",
                                  "fiches sont à compléter"));
        details << QStringLiteral("Fiches à compléter :") << bilan.fichesACompleter;
    }
    if (!bilan.nonRepris.isEmpty()) {
        lignes << QString()
               << QStringLiteral("%1 du fichier Access ne sont pas connues du logiciel et n'ont "
                                 "pas été reprises (voir le détail).")
                      .arg(
                          compte(bilan.nonRepris.size(), "table ou colonne", "tables ou colonnes"));
        // The blank line separates the two lists, so it is added when the first one is present;
        // with neither list the details stay empty.
        if (!details.isEmpty())
            details << QString();
        details << QStringLiteral("Non repris :") << bilan.nonRepris;
    }
    lignes << QString()
           << QStringLiteral("Travailler sur cette base au prochain démarrage du "
                             "logiciel ?");
    Message m = question(Titre, lignes.join(u'\n'));
    m.details = details.join(u'\n');
    return m;
}

} // namespace

void lancer(QWidget* parent, const std::function<QStringList(const QSqlDatabase&)>& recalculer) {
    // The file dialog opens in the folder of the base the program is configured for.
    const QString depart = QFileInfo(Configuration::sourceLogera().fichier).path();
    const QString source = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Base Access à importer"), depart,
        QStringLiteral("Bases Access (*.mdb *.MDB);;Tous les fichiers (*)"));
    if (source.isEmpty())
        return;
    const QString dossier = QFileDialog::getExistingDirectory(
        parent, QStringLiteral("Dossier de la base importée"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (dossier.isEmpty())
        return;

    // Declared outside the try block because the summary is shown after the progress window has
    // been destroyed.
    ImportAccess::Bilan bilan;
    try {
        // Its boxes wait for the progress window to go.
        MessagesDifferes messages;
        // Must stay declared after `messages`: locals are destroyed in reverse order, so the
        // progress window goes first and the held boxes follow.
        ProgressionTravail progression(parent, Titre);
        ImportAccess::Options options;
        // Captures `progression` by reference, which holds as long as the importer calls it within
        // this block.
        options.etape = [&](const QString& texte) { progression.etape(texte); };
        options.recalculer = recalculer;
        bilan = ImportAccess::importer(source, QDir(dossier).filePath(QStringLiteral("lgr.mdb")),
                                       options);
    } catch (const LogeraError& e) {
        // Both locals of the try block are already destroyed here, so the error box does not
        // compete with the progress window.
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Import_access_Click"),
                               QStringLiteral("frmMain"));
        return;
    }
    // Any other answer leaves the imported file where it was written, and the choice of working
    // base is unchanged.
    if (afficher(resume(bilan)) != Message::Reponse::Oui)
        return;
    AnneesTravail::choisir(bilan.fichier);
    afficher(information(Titre, QStringLiteral("Le nouveau fichier de travail sera ouvert au "
                                               "prochain démarrage du logiciel.")));
}

} // namespace ImportationAccess
