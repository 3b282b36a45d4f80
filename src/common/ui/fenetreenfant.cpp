#include "fenetreenfant.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiSubWindow>

bool fermerFenetre(QWidget* fenetre) {
    if (auto* cadre = qobject_cast<QMdiSubWindow*>(fenetre->parentWidget()))
        return cadre->close();
    return fenetre->close();
}

bool fermetureAcceptee(QWidget* fenetre) {
    QCloseEvent demande;
    QCoreApplication::sendEvent(fenetre, &demande);
    return demande.isAccepted();
}
