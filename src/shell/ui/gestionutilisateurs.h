#pragma once

#include <QSqlDatabase>
#include <QWidget>

class QCheckBox;
class QPushButton;
class QTableView;
class ModeleComptes;

// "Gestion des utilisateurs": the accounts of the login dialog and the
// switch that asks for one at start-up.
class Gestion_utilisateurs : public QWidget {
    Q_OBJECT
public:
    explicit Gestion_utilisateurs(const QSqlDatabase& db, QWidget* parent = nullptr);

    void Supprimer_Click();
    // Asks, then takes the current account's password away (saved by
    // "Enregistrer", like every change of the grid).
    void Supprimer_mot_de_passe_Click();
    void Appliquer_Click();
    void Fermer_Click();

    QTableView* tableau() const { return m_tableau; }
    ModeleComptes* modele() const { return m_modele; }

    // The size it opens with (and takes when the windows are cascaded).
    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* evenement) override;

private:
    void charger();
    bool enregistrer();
    bool modifie() const;
    // The current row when it is an account with a password, else -1.
    int ligneAvecMotDePasse() const;

    QSqlDatabase m_db;
    ModeleComptes* m_modele;
    QTableView* m_tableau;
    QCheckBox* m_login;
    QPushButton* m_supprimerMotDePasse;
    bool m_loginLu = false;
};
