#pragma once

#include "common/ui/modelegrille.h"
#include "invoicing/periodes.h"
#include "invoicing/ui/proprietefacture.h"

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
        // The grid's caption for one period, before the period's name.
        QString legendePeriode = QStringLiteral("Factures pour le mois de ");
        // false for a family without periods: no period frame, the grid
        // shows every invoice of the year.
        bool periodes = true;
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

    // The periods of the family's interval after "Tous" ("Janvier" …,
    // "Janvier-Février" …, "1er trimestre" …) and the frame's caption.
    void definirPeriodes(Facturation::Intervalle intervalle);
    // A widget at the top of the window, after the period frame.
    void ajouterEnHaut(QWidget* widget);

    // The handlers of a family's window.
    struct Actions {
        QString nomIndividuelle; // the object name of "Facture individuelle"
        std::function<void()> generer;
        std::function<void()> individuelle;
        std::function<void()> imprimer;
        std::function<void()> supprimer;
        std::function<void()> reglement; // "Réglement", for the families that record payments
        std::function<void()> detail;    // a double click on a row
        std::function<void()> charger;   // on opening
        std::function<void()> activer;   // each time the window is the active child again
    };
    // The button row ("Générer", "Facture individuelle", "Imprimer",
    // "Supprimer", ["Réglement"], "Fermer"), Escape, the double click, the
    // opening and the activation, each under its procedure's error box.
    void brancher(const Actions& actions);
    QPushButton* boutonGenerer() const { return m_generer; }

    // A generation run as the windows start it: the properties dialog of
    // the family, the count of the persons to invoice (before the dialog
    // when `compterDAbord`), the run with its progress, a person at whom it
    // stopped named in the standard box. Gives the number of invoices made,
    // or none when nothing was made (dialog closed, nobody to invoice, a
    // run that stopped).
    struct Generation {
        ProprieteFacture::Famille famille;
        QString titre; // of the progress
        bool compterDAbord = false;
        std::function<int()> compter;
        QString aucune; // the message when nobody is to be invoiced
        std::function<int(const std::function<void(int, int)>&)> generer;
        // Tells the user that the period already has its invoices (found by
        // the run itself when another program made them meanwhile); empty:
        // the run's own refusal in an information box.
        std::function<void()> dejaGeneree;
    };
    std::optional<int> lancerGeneration(const Generation& generation);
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
    QHBoxLayout* m_haut;
    QHBoxLayout* m_boutons;
    QPushButton* m_generer = nullptr;

    QPushButton* ajouterBouton(const QString& texte, const QString& nom, const QString& procedure,
                               const std::function<void()>& action);
};
