#pragma once

#include <QDialog>
#include <QSqlDatabase>

class QButtonGroup;
class QLabel;

// "Gestion avancée de la base de données": what the working file is (path,
// version, size, last backup) and the operations on it as a whole. Backup
// and restore have dialogs of their own, which the main window opens once
// this one has closed (suite()).
class Toolbox : public QDialog {
    Q_OBJECT
public:
    enum class Operation { Aucune = -1, Sauvegarde, Compactage, Reparation, Restauration };

    explicit Toolbox(const QSqlDatabase& db, QWidget* parent = nullptr);

    // The dialog to open next: Sauvegarde, Restauration or Aucune.
    Operation suite() const { return m_suite; }

    void lancer_Click();

private:
    void afficherInformations();

    QSqlDatabase m_db;
    QLabel* m_base;
    QLabel* m_version;
    QLabel* m_taille;
    QLabel* m_sauvegarde;
    QButtonGroup* m_operations;
    Operation m_suite = Operation::Aucune;
};
