#pragma once

#include "db/datasource.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

// "Configuration de l'accès aux données": shows where the data source
// "Logera" points, a working file or a base on a PostgreSQL server, and
// lets the user choose another, test a server's settings, or create a new,
// empty database (a new file, or Logera's tables in an empty server base).
// The choice is saved only when it can be opened as a working database. No
// password is asked for or kept: PostgreSQL reads it from its own files.
class ConfigAcces : public QDialog {
    Q_OBJECT
public:
    explicit ConfigAcces(QWidget* parent = nullptr);

    bool Ok = false;

    QString fichier() const;
    void definirFichier(const QString& chemin);
    // The server's settings as typed; choisirServeur() fills them and
    // selects "Serveur PostgreSQL".
    SourceDonnees source() const;
    void choisirServeur(const SourceDonnees& serveur);

    // Actions of the buttons, callable by tests without a file dialog.
    bool creerBase(const QString& chemin);
    bool creerBaseServeur();
    bool testerConnexion();
    bool valider();

private:
    void parcourir();
    void nouvelleBase();
    void suivreChoix();

    QRadioButton* m_choixFichier;
    QRadioButton* m_choixServeur;
    QWidget* m_cadreFichier;
    QWidget* m_cadreServeur;
    QLineEdit* m_fichier;
    QLineEdit* m_hote;
    QSpinBox* m_port;
    QLineEdit* m_base;
    QLineEdit* m_utilisateur;
    QLineEdit* m_service;
    QPushButton* m_tester;
};
