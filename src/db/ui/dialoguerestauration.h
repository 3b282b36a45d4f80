#pragma once

#include "db/ui/dialoguedossier.h"

#include <functional>

// "Restauration de Logera": the backup of the chosen folder put in place of
// the working file, once the user has confirmed and every child window has
// closed (their data is about to change under them).
class DialogueRestauration : public DialogueDossier {
    Q_OBJECT
public:
    // `fermerFenetres` closes the child windows, false when one refused;
    // `apresRestauration` runs once the connection works on the restored data.
    DialogueRestauration(const QSqlDatabase& db, std::function<bool()> fermerFenetres,
                         std::function<void()> apresRestauration, QWidget* parent = nullptr);

protected:
    bool lancer(const QString& dossier) override;

private:
    std::function<bool()> m_fermerFenetres;
    std::function<void()> m_apresRestauration;
};
