/*
 * Holds the menus and the toolbar buttons as two constant tables and turns them into Qt objects
 * for a main window. Menus are built first, and each entry's action is filed under its name; the
 * toolbar follows, since a button finds the entry it stands for by that name. The menu action is
 * then the reference: the button copies its enabled state and passes clicks on to it. A last pass
 * evens out the button widths and silences the disabled ones. Rows link to each other by exact
 * spelling, and buttons to their fallback icons by position.
 */
#include "tablecommandes.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace TableCommandes {

namespace {
// Used both for the squares drawn by icone() and for the toolbar's icon size; the two must stay
// equal for the icons to fill their place.
constexpr QSize TailleIcones(24, 24);

// Captions and some names hold accented letters, so the tables are read as UTF-8. Keys go through
// here both when stored and when looked up, which keeps them comparable.
QString t(const char* texte) {
    return QString::fromUtf8(texte);
}
} // namespace

// Built on the first call and kept until the program ends, so the reference stays valid. The order
// of rows is the order on screen. An entry's name becomes its key in a single hash for all menus:
// a name used twice, even in different menus, would leave only the later action reachable.
const QList<Menu>& menus() {
    static const QList<Menu> liste = {
        {"mnuFile",
         "Fichier",
         {
             {"Config_impirmante", "Configuration de l'imprimante"},
             {"Gestion_bd", "Gestion avancée de la base de données", nullptr, true},
             {"Config_data", "Configuration de l'accès aux données"},
             {"Import_access", "Importer une base Access…"},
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
             {"M_relances_impayes", "Relances des impayés"},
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

// The position of a row also picks its fallback icon in icone(), so a button added, removed or
// moved here needs the same change in that list. The last field must repeat an entry name from
// menus() exactly, or be nullptr for a button tied to no entry.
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

// Icons of the desktop theme, or the style's own when there is no theme,
// each drawn centred on a square of the toolbar's icon size: an icon that has
// no picture that large keeps its place, and the labels under the icons stay
// on one line.
QIcon icone(const char* nom, int rang) {
    // One fallback per row of boutons(), in the same order: rank 2, "Sauvegarde", gets the save
    // icon. The rank is not checked, so the list must never be shorter than the button table.
    static const QStyle::StandardPixmap repli[] = {
        QStyle::SP_FileDialogDetailedView, QStyle::SP_DialogCloseButton,
        QStyle::SP_DialogSaveButton,       QStyle::SP_DirHomeIcon,
        QStyle::SP_BrowserReload,          QStyle::SP_DirIcon,
        QStyle::SP_FileDialogListView,     QStyle::SP_FileDialogInfoView,
        QStyle::SP_DialogYesButton,        QStyle::SP_ComputerIcon,
    };
    const QIcon source = QIcon::fromTheme(t(nom), QApplication::style()->standardIcon(repli[rang]));
    // The pixmap can come back smaller than asked. A 16 by 16 picture is then drawn at (4, 4),
    // since (24 - 16) / 2 = 4.
    const QPixmap image = source.pixmap(TailleIcones);
    QPixmap carre(TailleIcones);
    // A new pixmap has undefined content; without this fill, the margin around a small picture
    // could show anything.
    carre.fill(Qt::transparent);
    QPainter peintre(&carre);
    peintre.drawPixmap((TailleIcones.width() - image.width()) / 2,
                       (TailleIcones.height() - image.height()) / 2, image);
    return QIcon(carre);
}

// A button that cannot be used says nothing about itself: no tip under the
// pointer, no description in the status bar.
class MuetSiInactif : public QObject {
public:
    using QObject::QObject;

protected:
    // Runs before the button handles the event: returning true stops it there, false lets it
    // follow its normal course. The enabled state is read at each event, so a button speaks again
    // as soon as it is enabled.
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        const auto* bouton = qobject_cast<QWidget*>(objet);
        if (!bouton || bouton->isEnabled())
            return false;
        switch (evenement->type()) {
        case QEvent::ToolTip:
        case QEvent::WhatsThis:
            // A help event left unaccepted would be offered to the parent widget, which could show
            // a tip of its own.
            evenement->accept();
            return true;
        case QEvent::StatusTip:
            // The empty tip that clears the status bar still goes through.
            return !static_cast<QStatusTipEvent*>(evenement)->tip().isEmpty();
        default:
            return false;
        }
    }
};

// Every button as wide as the widest, so that the labels under the icons
// line up; the disabled ones keep quiet.
void presenterBoutons(QToolBar* barre) {
    // Two passes are needed because the widest button is known only once all have been measured:
    // hints of 60, 85 and 70 give every button a minimum of 85.
    QList<QToolButton*> boutons;
    int largeur = 0;
    for (QAction* a : barre->actions()) {
        if (auto* b = qobject_cast<QToolButton*>(barre->widgetForAction(a))) {
            boutons << b;
            largeur = qMax(largeur, b->sizeHint().width());
        }
    }
    // One filter serves all the buttons, as it keeps no state; the toolbar owns it and deletes it.
    auto* muet = new MuetSiInactif(barre);
    for (QToolButton* b : std::as_const(boutons)) {
        b->setMinimumWidth(largeur);
        b->installEventFilter(muet);
    }
}

} // namespace

// The returned structure holds plain pointers to objects owned by the window's menu bar and
// toolbar: they must not be used after the window is destroyed.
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
    a.barreOutils->setIconSize(TailleIcones);
    int rang = 0;
    for (const Bouton& b : boutons()) {
        // The rank advances for every button, including those skipped further down, which keeps it
        // in step with the fallback icons. The key doubles as the label shown under the icon.
        QAction* bouton = a.barreOutils->addAction(icone(b.icone, rang++), t(b.cle));
        bouton->setObjectName(t(b.cle));
        bouton->setToolTip(t(b.bulle));
        bouton->setStatusTip(t(b.description));
        a.barre.insert(t(b.cle), bouton);
        // With no entry to follow, the button stays enabled and nothing is connected to it here;
        // it can be reached by its key in barre.
        if (!b.commande)
            continue;
        // An unknown name would give a null pointer, used on the very next line: the menus must be
        // complete before this loop starts.
        QAction* commande = a.menu.value(t(b.commande));
        bouton->setEnabled(commande->isEnabled());
        // The signal reports only later changes, hence the copy of the state just above. It also
        // fires for changes of text or icon, where setting the same state again has no effect.
        // Naming the button as context ends the connection when the button is destroyed.
        QObject::connect(commande, &QAction::changed, bouton,
                         [bouton, commande] { bouton->setEnabled(commande->isEnabled()); });
        // The link goes one way: a click on the button triggers the entry, so code connected to
        // the entry serves both, while choosing the entry does not trigger the button.
        QObject::connect(bouton, &QAction::triggered, commande, &QAction::trigger);
    }
    // Comes last because the measured widths depend on the labels, the icon size and the
    // text-under-icon style set above.
    presenterBoutons(a.barreOutils);
    return a;
}

} // namespace TableCommandes
