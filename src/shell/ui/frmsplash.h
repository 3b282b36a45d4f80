#pragma once

#include <QWidget>

class QLabel;

// The window shown while the program starts: product name, version, the
// installation's user and organisation, and the progress of a database
// update.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    frmSplash(const QString& utilisateur, const QString& societe, QWidget* parent = nullptr);

    // Writes the progress label and repaints at once.
    void afficherMaj(const QString& texte);

    static QString texteVersion();

private:
    QLabel* m_majBd;
};
