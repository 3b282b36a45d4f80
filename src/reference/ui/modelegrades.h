#pragma once

#include "reference/grades.h"

#include <QAbstractTableModel>

// The grades grid: one line per grade and an empty last line on which a new
// grade is typed. Cells hold what the user typed; amounts are shown in the
// session's money format when they read as numbers, as typed otherwise,
// and an emptied amount becomes zero.
class ModeleGrades : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeleGrades(QObject* parent = nullptr);

    void definirLignes(const QList<Grades::LigneGrade>& lignes);
    const QList<Grades::LigneGrade>& lignes() const { return m_lignes; }
    // Takes a line out of the grid; the grade goes from the table when the
    // grid is saved.
    void retirer(int ligne);
    bool modifie() const { return m_modifie; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& valeur,
                 int role = Qt::EditRole) override;

private:
    QList<Grades::LigneGrade> m_lignes;
    bool m_modifie = false;
};
