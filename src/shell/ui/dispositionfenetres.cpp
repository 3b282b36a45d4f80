/*
 * Computes where the child windows of an MDI area go and moves them there directly. Tiling works
 * on the children that are not minimised and the icon row on those that are, so neither touches
 * the windows placed by the other.
 */
#include "dispositionfenetres.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace DispositionFenetres {

bool tailleFixe(const QWidget* fenetre) {
    return fenetre->minimumSize() == fenetre->maximumSize();
}

void mosaique(QMdiArea* zone, Qt::Orientation sens) {
    QList<QMdiSubWindow*> fenetres;
    for (QMdiSubWindow* w : zone->subWindowList()) {
        if (!w->isMinimized())
            fenetres << w;
    }
    // Without this return the shares below would divide by zero.
    if (fenetres.isEmpty())
        return;
    const QSize place = zone->viewport()->size();
    const int n = static_cast<int>(fenetres.size());
    // Integer division: three bands in a viewport 700 high get 233 each, and one pixel stays
    // unused.
    const QSize part = sens == Qt::Horizontal ? QSize(place.width(), place.height() / n)
                                              : QSize(place.width() / n, place.height());
    int decalage = 0;
    for (QMdiSubWindow* w : std::as_const(fenetres)) {
        w->showNormal();
        const QSize minimum = w->minimumSizeHint().expandedTo(w->minimumSize());
        const QSize taille = w->widget() && tailleFixe(w->widget())
                                 ? w->sizeHint().expandedTo(minimum)
                                 : part.expandedTo(minimum);
        if (sens == Qt::Horizontal) {
            w->setGeometry(0, decalage, taille.width(), taille.height());
            // Advances by the size really given, not by the equal share, so a window kept at a
            // larger minimum pushes the next ones on instead of covering them.
            decalage += taille.height();
        } else {
            w->setGeometry(decalage, 0, taille.width(), taille.height());
            decalage += taille.width();
        }
    }
}

void reorganiserIcones(QMdiArea* zone) {
    int x = 0;
    for (QMdiSubWindow* w : zone->subWindowList()) {
        if (!w->isMinimized())
            continue;
        const QSize taille = w->size();
        if (x + taille.width() > zone->viewport()->width())
            x = 0;
        w->move(x, zone->viewport()->height() - taille.height());
        x += taille.width();
    }
}

} // namespace DispositionFenetres
