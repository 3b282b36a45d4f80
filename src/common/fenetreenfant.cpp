/*
 * Closes the widget's MDI frame when its parent is one, otherwise the widget itself.
 */
#include "fenetreenfant.h"

#include <QMdiSubWindow>

void fermerFenetre(QWidget* fenetre) {
    if (auto* cadre = qobject_cast<QMdiSubWindow*>(fenetre->parentWidget()))
        cadre->close();
    else
        fenetre->close();
}
