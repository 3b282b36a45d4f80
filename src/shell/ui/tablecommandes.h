#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

// The main window's command table: its menus and entries (object names,
// captions, shortcuts, separators) and its toolbar buttons, as data.
namespace TableCommandes {

struct Entree {
    const char* nom;
    const char* libelle;
    const char* raccourci = nullptr;
    bool separateurAvant = false;
};

struct Menu {
    const char* nom;
    const char* libelle;
    QList<Entree> entrees;
};

struct Bouton {
    const char* cle;
    const char* bulle;
    const char* description;
    const char* icone;    // theme icon name
    const char* commande; // menu entry it stands for; nullptr: its own action
};

const QList<Menu>& menus();
const QList<Bouton>& boutons();

struct Actions {
    QHash<QString, QAction*> menu;  // by entry name
    QHash<QString, QAction*> barre; // by button key
    QHash<QString, QMenu*> menus;   // by menu name
    QToolBar* barreOutils = nullptr;
};

// Builds the menu bar and the toolbar of a window. A toolbar button that
// stands for a menu entry runs it and follows its enabled state.
Actions construire(QMainWindow* fenetre);

} // namespace TableCommandes
