#include "fenetreenfant.h"

#include "common/messageservice.h"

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

bool fermetureApresQuestion(bool modifiee, const QString& titre, const QString& texte,
                            const std::function<bool()>& enregistrer) {
    if (!modifiee)
        return true;
    const Message::Reponse r = afficher(questionAnnulable(titre, texte));
    return r == Message::Reponse::Non || (r == Message::Reponse::Oui && enregistrer());
}

bool fermetureApresQuestion(bool modifiee, const QString& titre,
                            const std::function<bool()>& enregistrer) {
    return fermetureApresQuestion(
        modifiee, titre,
        QStringLiteral("Les modifications n'ont pas été enregistrées. Voulez-vous les "
                       "enregistrer ?"),
        enregistrer);
}
