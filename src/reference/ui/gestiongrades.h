#pragma once

#include <QSqlDatabase>
#include <QWidget>

class ModeleGrades;
class QTableView;

// "Gestion des codes grades": the grades and their heating allowances in a
// grid; saving recalculates every person with the new amounts.
class Gestion_grades : public QWidget {
    Q_OBJECT
public:
    explicit Gestion_grades(const QSqlDatabase& db, QWidget* parent = nullptr);

    // Takes the current line out of the grid, unless persons use its grade.
    void Cmddel_Click();
    // Saves the grid and recalculates every person, then closes.
    void Modifier_Click();
    void Fermer_Click();

    QTableView* tableau() const { return m_tableau; }
    ModeleGrades* modele() const { return m_modele; }

    // The size it opens with (and takes when the windows are cascaded).
    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* evenement) override;

private:
    void charger();
    bool enregistrer();

    QSqlDatabase m_db;
    ModeleGrades* m_modele;
    QTableView* m_tableau;
};
