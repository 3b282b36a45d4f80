#include "tablecommandes.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace TableCommandes {

namespace {
QString t(const char* texte) {
    return QString::fromUtf8(texte);
}
} // namespace

const QList<Menu>& menus() {
    static const QList<Menu> liste = {
        {"mnuFile",
         "Fichier",
         {
             {"Config_impirmante", "Configuration de l'imprimante"},
             {"Gestion_bd", "Gestion avancée de la base de données", nullptr, true},
             {"Config_data", "Configuration de l'accès aux données"},
             {"M_travail_annee_diff", "Travailler sur une année différente", nullptr, true},
             {"mnuFileExit", "Quitter", nullptr, true},
         }},
        {"mnuEdit",
         "Edition",
         {
             {"mnuEditUndo", "Annuler"},
             {"mnuEditCut", "Couper", "Ctrl+X", true},
             {"mnuEditCopy", "Copier", "Ctrl+C"},
             {"mnuEditPaste", "Coller", "Ctrl+V"},
         }},
        {"Mnupersonnel",
         "Personnel",
         {
             {"gestion_personnel", "Gestion du personnel"},
             {"M_impression_personnels", "Impression de la liste des personnels"},
             {"Edition1", "Brouillon des relevés", nullptr, true},
             {"Edition2", "Décompte des prestations servies"},
             {"Edition3", "Registre des prestations en nature"},
             {"Edition5", "Extrait du registre des prestations en nature"},
             {"Edition6", "Impression des contrats de concession", nullptr, true},
             {"Edition4", "Etats récapitulatifs des avantages en nature de l'académie", nullptr,
              true},
             {"avantages_nature_individuelle",
              "Etats récapitulatifs des avantages en nature individuel"},
             {"Relevé_compteur", "Tableau de relevé des compteurs", nullptr, true},
         }},
        {"M_Gestion_loyer",
         "Gestion des loyers",
         {
             {"M_Facturation_loyer", "Facturation du loyer"},
             {"M_Etat_recap_loyer", "Etat récapitulatif des factures de loyer"},
             {"M_facture_personne", "Liste des factures non réglées par personne"},
             {"M_impression_cop", "Impression des conventions d'occupation précaire", nullptr,
              true},
             {"M_revision_loyer", "Révision du loyer"},
             {"Facturation_charge", "Etat des sommes dues au titre des charges", nullptr, true},
             {"M_facturation_chauffage", "Facturation du chauffage"},
             {"Remboursement_teom", "Remboursement T.E.O.M."},
         }},
        {"Mnuoutils",
         "Outils",
         {
             {"constantes", "Gestion des constantes"},
             {"Gestioncodegrade", "Gestion des codes grades"},
             {"Gestion_etablissement", "Gestion des établissements"},
             {"M_Param_decla_fiscale", "Paramètres de la déclaration fiscale"},
             {"utilisateur", "Gestion des utilisateurs", nullptr, true},
             {"Bascule_annuelle", "Bascule annuelle", nullptr, true},
             {"M_effectif", "Calcul de l'effectif pondéré", nullptr, true},
             {"Recalc_all", "Recalcul de toutes les fiches", nullptr, true},
         }},
        {"mnuView",
         "Affichage",
         {
             {"mnuViewToolbar", "Barre d'outils"},
             {"mnuViewStatusBar", "Barre d'état"},
         }},
        {"mnuWindow",
         "Fenêtre",
         {
             {"mnuWindowCascade", "En cascade"},
             {"mnuWindowTileHorizontal", "Mosaique horizontale"},
             {"mnuWindowTileVertical", "Mosaique verticale"},
             {"mnuWindowArrangeIcons", "Réorganiser les icônes"},
         }},
        {"mnuHelp",
         "?",
         {
             {"mnuHelpContents", "Sommaire"},
             {"mnuHelpSearchForHelpOn", "Aide sur..."},
             {"Assistance_ligne", "Assistance en ligne", nullptr, true},
             {"mnuHelpAbout", "A propos de", nullptr, true},
         }},
    };
    return liste;
}

const QList<Bouton>& boutons() {
    static const QList<Bouton> liste = {
        {"Imprimer", "Parametage de l'impirmante", "Paramétrage de l'imprimante", "document-print",
         "Config_impirmante"},
        {"Quitter", "Quitter", "Quitter", "application-exit", "mnuFileExit"},
        {"Sauvegarde", "Lancer la sauvegarde", "Lancer la sauvegarde", "document-save", nullptr},
        {"Personnel", "Gestion du personnel", "Gestion du personnel", "system-users",
         "gestion_personnel"},
        {"Recalcul", "Recalcul de toutes les fiches", "Recalcul de toutes les fiches",
         "view-refresh", "Recalc_all"},
        {"Etablissement", "Gestion des etablissements", "Gestion des établissements", "go-home",
         "Gestion_etablissement"},
        {"Grade", "Gestion des codes grades", "Gestion des codes grades", "view-list-details",
         "Gestioncodegrade"},
        {"Constantes", "Gestion des constantes", "Gestion des constantes", "preferences-system",
         "constantes"},
        {"Utilisateur", "Gestion des utilisateurs du logiciel",
         "Gestion des utilisateurs du logiciel", "system-users", "utilisateur"},
        {"Calculatrice", "Calculatrice", "Calculatrice", "accessories-calculator", nullptr},
    };
    return liste;
}

namespace {

// Icons of the desktop theme, or the style's own when there is no theme.
QIcon icone(const char* nom, int rang) {
    static const QStyle::StandardPixmap repli[] = {
        QStyle::SP_FileDialogDetailedView, QStyle::SP_DialogCloseButton,
        QStyle::SP_DialogSaveButton,       QStyle::SP_DirHomeIcon,
        QStyle::SP_BrowserReload,          QStyle::SP_DirIcon,
        QStyle::SP_FileDialogListView,     QStyle::SP_FileDialogInfoView,
        QStyle::SP_DialogYesButton,        QStyle::SP_ComputerIcon,
    };
    return QIcon::fromTheme(t(nom), QApplication::style()->standardIcon(repli[rang]));
}

} // namespace

Actions construire(QMainWindow* fenetre) {
    Actions a;
    for (const Menu& m : menus()) {
        QMenu* menu = fenetre->menuBar()->addMenu(t(m.libelle));
        menu->setObjectName(t(m.nom));
        a.menus.insert(t(m.nom), menu);
        for (const Entree& e : m.entrees) {
            if (e.separateurAvant)
                menu->addSeparator();
            QAction* action = menu->addAction(t(e.libelle));
            action->setObjectName(t(e.nom));
            if (e.raccourci)
                action->setShortcut(QKeySequence(t(e.raccourci)));
            a.menu.insert(t(e.nom), action);
        }
    }

    a.barreOutils = fenetre->addToolBar(QStringLiteral("Barre d'outils"));
    a.barreOutils->setObjectName(QStringLiteral("tbToolBar"));
    a.barreOutils->setMovable(false);
    a.barreOutils->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    int rang = 0;
    for (const Bouton& b : boutons()) {
        QAction* bouton = a.barreOutils->addAction(icone(b.icone, rang++), t(b.cle));
        bouton->setObjectName(t(b.cle));
        bouton->setToolTip(t(b.bulle));
        bouton->setStatusTip(t(b.description));
        a.barre.insert(t(b.cle), bouton);
        if (!b.commande)
            continue;
        QAction* commande = a.menu.value(t(b.commande));
        bouton->setEnabled(commande->isEnabled());
        QObject::connect(commande, &QAction::changed, bouton,
                         [bouton, commande] { bouton->setEnabled(commande->isEnabled()); });
        QObject::connect(bouton, &QAction::triggered, commande, &QAction::trigger);
    }
    return a;
}

} // namespace TableCommandes
