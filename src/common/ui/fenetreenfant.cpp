#include "fenetreenfant.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QShortcut>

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

void fermerAvecEchap(QWidget* fenetre, const std::function<void()>& fermer) {
    auto* echap = new QShortcut(QKeySequence(Qt::Key_Escape), fenetre);
    echap->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(echap, &QShortcut::activated, fenetre, fermer);
}
