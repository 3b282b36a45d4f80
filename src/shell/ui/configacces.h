#pragma once

#include <QDialog>

class QLineEdit;
class QLabel;

// "Configuration de l'accès aux données": shows where the data source
// "Logera" points and lets the user choose another working file or create
// a new, empty database. The choice is saved only when the file can be
// opened as a working database.
class ConfigAcces : public QDialog {
    Q_OBJECT
public:
    explicit ConfigAcces(QWidget* parent = nullptr);

    bool Ok = false;

    QString fichier() const;
    void definirFichier(const QString& chemin);

    // Actions of the buttons, callable by tests without a file dialog.
    bool creerBase(const QString& chemin);
    bool valider();

private:
    void parcourir();
    void nouvelleBase();

    QLineEdit* m_fichier;
    QLabel* m_pilote;
};
