#include "placementfenetre.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace PlacementFenetre {

namespace {

// Before a window is shown its frame is not known: a title bar and thin
// borders, as most window managers draw them.
constexpr QMargins CadreHabituel(8, 32, 8, 8);

const QMainWindow* fenetrePrincipale(const QWidget* depuis) {
    for (const QWidget* w = depuis; w; w = w->parentWidget()) {
        if (const auto* principale = qobject_cast<const QMainWindow*>(w->window()))
            return principale;
    }
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const auto* principale = qobject_cast<const QMainWindow*>(w);
        if (principale && principale->isVisible())
            return principale;
    }
    return nullptr;
}

// One side: the length of `part` of the room, at least `minimum` when the
// room allows it, centred.
std::pair<int, int> cote(int debut, int place, int avant, int apres, double part, int minimum) {
    const int utile = std::max(place - avant - apres, 0);
    const int voulue = static_cast<int>(std::lround(place * part)) - avant - apres;
    const int longueur = std::min(std::max(voulue, minimum), utile);
    return {debut + (place - (longueur + avant + apres)) / 2 + avant, longueur};
}

} // namespace

QRect geometrie(const QRect& disponible, const QMargins& cadre, double part, const QSize& minimum) {
    const auto [x, largeur] = cote(disponible.x(), disponible.width(), cadre.left(), cadre.right(),
                                   part, minimum.width());
    const auto [y, hauteur] = cote(disponible.y(), disponible.height(), cadre.top(), cadre.bottom(),
                                   part, minimum.height());
    return {x, y, largeur, hauteur};
}

QScreen* ecranPrincipal(const QWidget* depuis) {
    if (const QMainWindow* principale = fenetrePrincipale(depuis))
        return principale->screen();
    return depuis ? depuis->screen() : QGuiApplication::primaryScreen();
}

void placer(QWidget* fenetre, double part) {
    const QMainWindow* principale = fenetrePrincipale(fenetre->parentWidget());
    QScreen* ecran = ecranPrincipal(fenetre->parentWidget());
    if (!ecran)
        return;
    QMargins cadre = CadreHabituel;
    if (principale && principale->isVisible()) {
        // The main window's frame, as the window manager draws it.
        const QRect dehors = principale->frameGeometry();
        const QRect dedans = principale->geometry();
        cadre = QMargins(dedans.left() - dehors.left(), dedans.top() - dehors.top(),
                         dehors.right() - dedans.right(), dehors.bottom() - dedans.bottom());
    }
    fenetre->setScreen(ecran);
    fenetre->setGeometry(
        geometrie(ecran->availableGeometry(), cadre, part, fenetre->minimumSizeHint()));
}

} // namespace PlacementFenetre
