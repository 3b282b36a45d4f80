#include "importationaccess.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/ui/progression.h"
#include "db/anneestravail.h"
#include "db/datasource.h"
#include "db/importaccess.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace ImportationAccess {

namespace {

const QString Titre = QStringLiteral("Importation d'une base Access");

QString compte(qint64 n, const char* singulier, const char* pluriel) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n > 1 ? pluriel : singulier));
}

QString resume(const ImportAccess::Bilan& bilan) {
    QStringList lignes;
    lignes << QStringLiteral("La base a été importée dans « %1 » depuis la version %2 (%3).")
                  .arg(QDir::toNativeSeparators(bilan.fichier))
                  .arg(bilan.versionSource)
                  .arg(compte(bilan.etapes, "étape de mise à jour", "étapes de mise à jour"));
    lignes << QString();
    for (auto it = bilan.lignes.cbegin(); it != bilan.lignes.cend(); ++it)
        lignes << QStringLiteral("%1 : %2").arg(it.key(), compte(it.value(), "ligne", "lignes"));
    if (!bilan.nonRepris.isEmpty())
        lignes << QString()
               << QStringLiteral("Non repris : ") + bilan.nonRepris.join(QStringLiteral(", "));
    return lignes.join(u'\n');
}

} // namespace

void lancer(QWidget* parent, const std::function<void(const QSqlDatabase&)>& recalculer) {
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

    ImportAccess::Bilan bilan;
    try {
        // Its boxes wait for the progress window to go.
        MessagesDifferes messages;
        ProgressionTravail progression(parent, Titre);
        ImportAccess::Options options;
        options.etape = [&](const QString& texte) { progression.etape(texte); };
        options.rappels.annoncer = options.etape;
        options.rappels.recalculer = recalculer;
        bilan = ImportAccess::importer(source, QDir(dossier).filePath(QStringLiteral("lgr.mdb")),
                                       options);
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Import_access_Click"),
                               QStringLiteral("frmMain"));
        return;
    }
    if (afficher(question(Titre, resume(bilan) +
                                     QStringLiteral("\n\nTravailler sur cette base au prochain "
                                                    "démarrage du logiciel ?"))) !=
        Message::Reponse::Oui)
        return;
    AnneesTravail::choisir(bilan.fichier);
    afficher(information(Titre, QStringLiteral("Le nouveau fichier de travail sera ouvert au "
                                               "prochain démarrage du logiciel.")));
}

} // namespace ImportationAccess
