#pragma once

#include <QSqlDatabase>
#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;
class ModeleGrille;
class QTableView;

// "Recherche d'une personne": finds housed staff by the beginning of the
// name and opens the staff record on one of them, or on a new person.
class Recherche_personne : public QWidget {
    Q_OBJECT
public:
    // `ouvrirFiche` shows the staff record once Personne_courante is set.
    Recherche_personne(const QSqlDatabase& db, std::function<void()> ouvrirFiche,
                       QWidget* parent = nullptr);

    void Recherche_Click();
    void Continuer_Click(); // "Afficher"
    void Ajouter_Click();
    void Fermer_Click();

    QTableView* grille() const { return m_grille; }

private:
    // Lists the persons whose name begins with the typed text; their number.
    int remplir();
    void Modification();
    void fermer();

    QSqlDatabase m_db;
    std::function<void()> m_ouvrirFiche;
    QLineEdit* m_nom;
    QTableView* m_grille;
    ModeleGrille* m_modele;
    QPushButton* m_afficher;
};
