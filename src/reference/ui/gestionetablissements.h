#pragma once

#include <QSqlDatabase>
#include <QWidget>
#include <functional>
#include <optional>

class ModeleGrille;
class QTableView;

// "Liste des établissements": every establishment in a grid, from which
// the detail form and the general indexes of the chosen one are opened.
class Gestion_etablissements : public QWidget {
    Q_OBJECT
public:
    // `ouvrirDetail` opens the detail form on a code (Etablissements::Nouveau
    // for a new establishment); `ouvrirIndex` the general indexes of one.
    Gestion_etablissements(const QSqlDatabase& db, std::function<void(int code)> ouvrirDetail,
                           std::function<void(int code, const QString& libelle)> ouvrirIndex,
                           QWidget* parent = nullptr);

    // Reads the rows again, staying on the establishment that was chosen.
    void Form_Activate();

    void Command1_Click(); // "Saisie des index généraux"
    void Cmdadd_Click();
    void Modifier_Click();
    void Fermer_Click();

    QTableView* tableau() const { return m_tableau; }

    // The size it opens with (and takes when the windows are cascaded).
    QSize sizeHint() const override;

private:
    // The code of the chosen row, or none (the user has been told).
    std::optional<int> codeChoisi();
    void Modification(const QString& procedure);

    QSqlDatabase m_db;
    std::function<void(int)> m_ouvrirDetail;
    std::function<void(int, const QString&)> m_ouvrirIndex;
    ModeleGrille* m_modele;
    QTableView* m_tableau;
};
