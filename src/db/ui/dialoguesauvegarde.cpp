/*
 * Supplies the backup operation to the folder dialog, whose OKButton_Click calls lancer() with the
 * chosen folder. A LogeraError from the backup skips the success message, and the base class shows
 * it with the dialog still open.
 */
#include "dialoguesauvegarde.h"

#include "common/messageservice.h"
#include "common/ui/progression.h"
#include "db/sauvegarde.h"

#include <QDateTime>

DialogueSauvegarde::DialogueSauvegarde(const QSqlDatabase& db, QWidget* parent)
    : DialogueDossier(db,
                      {QStringLiteral("Sauvegarde"), QStringLiteral("Sauvegarde de Logera"),
                       QStringLiteral("Dossier de destination de la sauvegarde:"),
                       QStringLiteral("Dossier de destination de la sauvegarde:"),
                       QStringLiteral("Lancer la sauvegarde")},
                      parent) {}

bool DialogueSauvegarde::lancer(const QString& dossier) {
    {
        // Confined to a block so that the progress window has gone when the message box appears.
        ProgressionTravail progression(this, windowTitle());
        progression.etape(QStringLiteral("Sauvegarde de la base de données..."));
        Sauvegarde::sauvegarderDans(m_db, dossier, QDateTime::currentDateTime());
    }
    afficher(information(QStringLiteral("Informations"),
                         QStringLiteral("La sauvegarde a bien été effectué.")));
    return true;
}
