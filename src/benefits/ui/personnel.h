#pragma once

#include "benefits/fichepersonne.h"
#include "benefits/ui/personnelcontroles.h"

#include <QSqlDatabase>
#include <QWidget>
#include <functional>

class QLineEdit;

// "Gestion du personnel": one housed person, created, edited, saved with
// the benefit engine, or deleted; the meter readings and prices; the
// parameters and simulation of the benefit in kind.
class Personnel : public QWidget {
    Q_OBJECT
public:
    // `ouvrirRecherche` opens the person search ("Choisir une autre personne").
    Personnel(const QSqlDatabase& db, std::function<void()> ouvrirRecherche,
              QWidget* parent = nullptr);

    // Shows Personne_courante: a creation for "Ajout", otherwise that person
    // (unless it is already shown, so that nothing typed is lost).
    void Form_Activate();

    void Nouvelle_personne();
    void Cmdadd_Click();
    bool Enregistrer_Click();
    void Supprimer_Click();
    void Autre_Click();
    void Fermer_Click();
    void Actualiser_Click();
    void Recalcul_avantage_Click();

    const ControlesPersonnel& controles() const { return m_c; }
    bool enCreation() const { return m_nouveau; }

    // The size the contents ask for, within the main window's work area.
    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* evenement) override;

private:
    bool modifiee() const;
    void chargerListes();
    void appliquerConventions();
    void afficher(const FichePersonne& f);
    FichePersonne lire() const;
    // Saves through the engine; false when the user kept the values stored
    // meanwhile or called the save off.
    bool enregistrer(FichePersonne& f);
    void fermer();

    // Consumption tab.
    void SSTab1_Click(int onglet);
    bool afficherConsommations();
    void Affiche_prix_total();
    void Calcul_avantage_nature();
    void compteurQuitte(QLineEdit* boite);
    // A box left with text that is not a number has been reported once:
    // the save that follows goes back to it instead of reporting it again.
    void retenirSiRefusee(QLineEdit* boite, bool acceptee);
    bool saisieDejaRefusee();
    // False when a date box holds a date that does not exist (reported).
    bool datesPossibles();

    QSqlDatabase m_db;
    std::function<void()> m_ouvrirRecherche;
    ControlesPersonnel m_c;
    FichePersonne m_fiche;
    FichePersonne m_origine; // the record as read, to know what the user changed
    bool m_nouveau = false;
    bool m_supprimee = false;
    int m_mode = 0;
    double m_montants[5] = {}; // meters: full, off-peak, gas, water 1, water 2
    float m_prestations = 0;   // real services total
    QLineEdit* m_refusee = nullptr;
    QString m_texteRefuse;
};
