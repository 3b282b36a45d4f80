#pragma once

#include "common/ui/modelegrille.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;

// What the windows of the three invoice families share: the period list,
// the grid of the period's invoices with its caption and totals, the row of
// buttons, and the error boxes of their handlers.
class FenetreFactures : public QWidget {
    Q_OBJECT
public:
    struct Colonne {
        QString champ; // in the list's query
        QString entete;
        ModeleGrille::Nature nature = ModeleGrille::Nature::Texte;
        bool visible = true;
    };
    struct Description {
        QString nom;   // the window's object name, also its module in error boxes
        QString titre; // its caption
        QList<Colonne> colonnes;
        QStringList totaux; // amount columns summed under the grid
    };

    // The period chosen in the list: 0 for "Tous".
    int indicePeriode() const;
    QString libellePeriode() const;

    // Reads the list again for the period chosen, with the grid's caption.
    void rafraichir_tableau();

    QTableView* grille() const { return m_grille; }
    QComboBox* listeMois() const { return m_listeMois; }
    QLabel* legende() const { return m_legende; }
    ModeleGrille* modele() const { return m_modele; }

    QSize sizeHint() const override;

protected:
    FenetreFactures(const QSqlDatabase& db, Description description, QWidget* parent);

    // The periods of the family's interval: the frame's caption and the
    // labels that follow "Tous".
    void definirPeriodes(const QString& cadre, const QStringList& libelles);
    // A button of the row, in order; `action` runs under the error box of
    // `procedure`.
    QPushButton* ajouterBouton(const QString& texte, const QString& nom, const QString& procedure,
                               const std::function<void()>& action);
    // Shows the invoices of one period under a caption of its own (after a
    // refused generation), whatever the list shows.
    void montrerPeriode(int indice, const QString& legende);
    // The row the grid's current line shows; none, after telling the user,
    // when the list is empty.
    std::optional<QSqlRecord> ligneCourante();

    // Runs a handler: a refusal or an error goes to the standard box with
    // the handler's procedure and the window's module.
    void traiter(const QString& procedure, const std::function<void()>& action);

    // The invoices of a period (0: all), as the grid shows them.
    virtual QSqlQuery lignes(int indice) = 0;

    QSqlDatabase m_db;

private:
    void charger(int indice, const QString& legende);

    Description m_description;
    QGroupBox* m_cadre;
    QComboBox* m_listeMois;
    QLabel* m_legende;
    QLabel* m_totaux;
    QTableView* m_grille;
    ModeleGrille* m_modele;
    QHBoxLayout* m_boutons;
};
