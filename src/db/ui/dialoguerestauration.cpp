/*
 * Supplies the restore operation to the folder dialog. lancer() asks for confirmation, checks the
 * backup, has the child windows closed, then restores the connection under its own name and calls
 * m_apresRestauration. A LogeraError on the way goes up to the base class's OKButton_Click, which
 * shows it and keeps the dialog open.
 */
#include "dialoguerestauration.h"

#include "common/messageservice.h"
#include "common/ui/progression.h"
#include "db/connexion.h"
#include "db/sauvegarde.h"

#include <QDateTime>
#include <QDir>

DialogueRestauration::DialogueRestauration(const QSqlDatabase& db,
                                           std::function<bool()> fermerFenetres,
                                           std::function<void()> apresRestauration, QWidget* parent)
    : DialogueDossier(db,
                      {QStringLiteral("Restauration"), QStringLiteral("Restauration de Logera"),
                       QStringLiteral("Sélectionnez le répertoire contenant la sauvegarde"),
                       QStringLiteral("Dossier contenant la sauvegarde :"),
                       QStringLiteral("Lancement de la restauration")},
                      parent),
      m_fermerFenetres(std::move(fermerFenetres)),
      m_apresRestauration(std::move(apresRestauration)) {}

bool DialogueRestauration::lancer(const QString& dossier) {
    if (afficher({Message::Icone::Erreur,
                  Message::Boutons::OuiNon,
                  QStringLiteral("Attention"),
                  QStringLiteral("Etes vous sûr de vouloir restaurer la base de données ?"),
                  {}}) != Message::Reponse::Oui)
        return true;
    // A backup that would be refused is refused before any window closes.
    Sauvegarde::verifierSauvegarde(QDir(dossier).filePath(QStringLiteral("lgr.mdb")));
    // A window that refuses to close stops the restore before the data is touched, and the dialog
    // stays open for another try.
    if (!m_fermerFenetres())
        return false;
    // The name is read before the handle is emptied, because a default QSqlDatabase no longer
    // carries it.
    const QString nom = m_db.connectionName();
    m_db = QSqlDatabase();
    // Takes the handle back on return and on an exception alike. On success that happens as
    // lancer() ends, so m_db is still empty while m_apresRestauration runs.
    struct Reprise {
        QSqlDatabase& db;
        const QString& nom;
        ~Reprise() { db = Connexion::base(nom); }
    } reprise{m_db, nom};
    {
        // The block removes the progress window before the callback and the final message.
        ProgressionTravail progression(this, windowTitle());
        progression.etape(QStringLiteral("Restauration de la base de données..."));
        Sauvegarde::restaurerConnexion(nom, dossier, QDateTime::currentDateTime());
    }
    m_apresRestauration();
    afficher(information(QStringLiteral("Information"), QStringLiteral("Restauration achevée.")));
    return true;
}
