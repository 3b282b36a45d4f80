#pragma once

#include <QDialog>
#include <QSqlDatabase>

class QLineEdit;

// "Ouverture de session": asks for a user name and password at start-up.
// Ok is true once a name and its password have been accepted.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(const QSqlDatabase& db, QWidget* parent = nullptr);

    bool Ok = false;

    void cmdOK_Click();
    void cmdCancel_Click();

private:
    QSqlDatabase m_db;
    QLineEdit* m_nom;
    QLineEdit* m_motDePasse;
};
