#pragma once

#include <QSqlDatabase>
#include <QWidget>

class QBarSet;
class QChartView;
class QLabel;
class QSortFilterProxyModel;
class QTableView;
class SaisieDate;

namespace Impayes {
class Modele;
}

// "Relances des impayés": on the day chosen, who still owes rent, by how
// late, in a sortable grid, with the sums of each lateness tranche in a bar
// chart; exported, printed as the dunning list.
class Relances_impayes : public QWidget {
    Q_OBJECT
public:
    explicit Relances_impayes(const QSqlDatabase& db, QWidget* parent = nullptr);

    // Reads the unsettled invoices again for the date shown.
    void actualiser();

    QSize sizeHint() const override;

private:
    // Reads the lines for the day: a failure goes to the standard box under
    // `procedure` and leaves the window empty.
    void charger(const QString& procedure);
    void montrerSommes();

    QSqlDatabase m_db;
    SaisieDate* m_date;
    Impayes::Modele* m_modele = nullptr;
    QSortFilterProxyModel* m_tri;
    QTableView* m_grille;
    QLabel* m_resume;
    QChartView* m_graphique;
    QBarSet* m_barres;
};
