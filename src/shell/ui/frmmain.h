#pragma once

#include "shell/ui/tablecommandes.h"

#include <QMainWindow>
#include <QSqlDatabase>
#include <functional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;

// The program's main window: menus and toolbar of the command table, child
// windows in its client area, the working year in its title, the status
// bar.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    // The load step, before the window is shown: working year, energy-price
    // switch, currency panel, consumption display switch and title. A
    // failure is reported and the window still opens.
    void MDIForm_Load();

    // Shows the window at the place and size it had when last closed, or
    // maximised the first time.
    void montrer();

    QMdiArea* zoneMdi() const { return m_mdi; }
    QLabel* panneau(int numero) const; // 1 to 4
    QAction* commande(const QString& nom) const;
    QAction* bouton(const QString& cle) const;

    // Opens the child window of that name, or brings it to the front when it
    // is already open.
    QMdiSubWindow* ouvrirEnfant(const QString& nom, const std::function<QWidget*()>& fabrique);
    QMdiSubWindow* enfant(const QString& nom) const;

    // The child window of that name for one establishment: the open one when
    // `affiche` says it shows the right one, otherwise a new one once the
    // open one has agreed to close (nullptr when it refused).
    QMdiSubWindow* ouvrirEnfantPour(const QString& nom,
                                    const std::function<bool(QWidget*)>& affiche,
                                    const std::function<QWidget*()>& fabrique);

    // The person search, and the staff record on Personne_courante.
    void ouvrirRecherche();
    void ouvrirFiche();

    // The establishments list, the detail form of one (or of a new one for
    // Etablissements::Nouveau) and the general indexes of one.
    void ouvrirEtablissements();
    void ouvrirEtablissement(int code);
    void ouvrirIndexGeneraux(int code, const QString& libelle);

    // Runs every child's closing step, the front one first, and closes
    // those that agree; false as soon as one refuses (it stays open, with
    // the children behind it).
    bool fermerEnfants();

protected:
    void closeEvent(QCloseEvent* evenement) override;

private:
    // Runs `etape` on every child, the front one first, each brought
    // forward so that the user sees which window asks; false at the first
    // that refuses.
    bool chaqueEnfant(const std::function<bool(QWidget*)>& etape);
    void connecterCommandes();
    void executer(const QString& procedure, const std::function<void()>& action);
    QWidget* controleActif() const;
    void mettreAJourHeure();
    void remplirMenuFenetre();

    QSqlDatabase base() const;
    void Config_data_Click();
    void mnuFileExit_Click();
    void Recalc_all_Click();
    void M_revision_loyer_Click();
    void Calculatrice_Click();
    void Gestion_bd_Click();
    void ouvrirRestauration();
    void M_travail_annee_diff_Click();
    void Bascule_annuelle_Click();
    void afficherTitre(const QSqlDatabase& db);

    QMdiArea* m_mdi;
    QLabel* m_panneaux[4];
    TableCommandes::Actions m_actions;
};
