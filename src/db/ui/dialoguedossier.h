#pragma once

#include <QDialog>
#include <QSqlDatabase>

class QLineEdit;
class QPushButton;

// The backup and restore dialogs: a folder in a frame, "Parcourir" to choose
// it with the folder dialog, the operation's button (the default one) and
// "Annuler" (also Escape). The folder proposed at first is the last backup
// folder, or the user's documents folder when there is none.
class DialogueDossier : public QDialog {
    Q_OBJECT
public:
    struct Modele {
        QString nom;       // the dialog's object name, also its module in error boxes
        QString titre;     // its caption
        QString cadre;     // the frame's caption
        QString parcourir; // the folder dialog's title
        QString lancer;    // the operation's button
    };

    QLineEdit* dossier() const { return m_dossier; }
    void OKButton_Click();

protected:
    DialogueDossier(const QSqlDatabase& db, const Modele& modele, QWidget* parent);
    // The operation on the chosen folder; true when the dialog may close.
    virtual bool lancer(const QString& dossier) = 0;

    QSqlDatabase m_db;

private:
    void Parcourir_Click();

    Modele m_modele;
    QLineEdit* m_dossier;
};
