#pragma once

#include "db/ui/dialoguedossier.h"

// "Sauvegarde de Logera": a verified backup of the working file into the
// chosen folder.
class DialogueSauvegarde : public DialogueDossier {
    Q_OBJECT
public:
    explicit DialogueSauvegarde(const QSqlDatabase& db, QWidget* parent = nullptr);

protected:
    bool lancer(const QString& dossier) override;
};
