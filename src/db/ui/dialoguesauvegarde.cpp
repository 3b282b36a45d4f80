#include "dialoguesauvegarde.h"

#include "common/messageservice.h"
#include "db/sauvegarde.h"

#include <QApplication>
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
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Curseur {
            ~Curseur() { QApplication::restoreOverrideCursor(); }
        } curseur;
        Sauvegarde::sauvegarderDans(m_db, dossier, QDateTime::currentDateTime());
    }
    afficher(information(QStringLiteral("Informations"),
                         QStringLiteral("La sauvegarde a bien été effectué.")));
    return true;
}
