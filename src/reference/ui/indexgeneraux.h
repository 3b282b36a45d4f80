#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QWidget>

class ModeleIndexGeneraux;
class QModelIndex;
class QTabWidget;
class QTableView;

// "Index généraux - <establishment>": the readings of the establishment's
// general meters, one tab and grid per kind of energy. A reading is
// written when the grid leaves its row; the printout lists them all.
class Index_generaux : public QWidget {
    Q_OBJECT
public:
    Index_generaux(const QSqlDatabase& db, int code, const QString& libelle,
                   QWidget* parent = nullptr);

    // The establishment whose readings are shown.
    int code() const { return m_code; }

    void SSTab1_Click(int onglet);
    void Imprimer_Click();
    void Fermer_Click();
    // Asks, then takes the current row of the tab shown away.
    void Supprimer_ligne_Click();

    QTabWidget* onglets() const { return m_onglets; }
    QTableView* grille(int onglet) const { return m_grilles.at(onglet); }
    ModeleIndexGeneraux* modele(int onglet) const { return m_modeles.at(onglet); }

    // The size it opens with (and takes when the windows are cascaded).
    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* evenement) override;

private:
    void ligneQuittee(int onglet, const QModelIndex& courant, const QModelIndex& precedent);
    // Writes the changed rows of a tab; on a refusal the user is told and
    // brought back to the row. False then.
    bool enregistrerOnglet(int onglet);
    bool enregistrerTout();
    void relire(int onglet);

    QSqlDatabase m_db;
    int m_code;
    QTabWidget* m_onglets;
    QList<QTableView*> m_grilles;
    QList<ModeleIndexGeneraux*> m_modeles;
    int m_ongletCourant = 0;
};
