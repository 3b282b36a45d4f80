#pragma once

#include "db/datasource.h"

#include <QDialog>

class QLineEdit;

// "Mot de passe du serveur": the password of a server base's user, asked
// when libpq found none in its own files or the one given was refused.
// What is typed is masked, and kept by the program only in memory for the
// rest of the session.
class MotDePasseServeur : public QDialog {
    Q_OBJECT
public:
    MotDePasseServeur(const SourceDonnees& source, bool refuse, QWidget* parent = nullptr);

    QString motDePasse() const;

private:
    QLineEdit* m_motDePasse;
};

// Makes every connection to a server base ask its password in this dialog
// when it needs one.
void installerQuestionMotDePasse();
