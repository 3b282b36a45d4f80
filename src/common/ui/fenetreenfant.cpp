/*
 * Closes child windows, asks them whether they agree to close, and runs an action when one becomes
 * active again. It works from outside the window, through its close event, a shortcut or an event
 * filter. The helper objects created here have the window as parent and go with it.
 */
#include "fenetreenfant.h"

#include "common/messageservice.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QShortcut>

bool fermerFenetre(QWidget* fenetre) {
    if (auto* cadre = qobject_cast<QMdiSubWindow*>(fenetre->parentWidget()))
        return cadre->close();
    return fenetre->close();
}

bool fermetureAcceptee(QWidget* fenetre) {
    // A close event starts accepted, so a window that does nothing about it agrees. sendEvent()
    // returns after the handler has run, and sending the event does not by itself hide or destroy
    // the window.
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
    // enregistrer runs only after "Oui", and its result decides; an answer other than these two
    // keeps the window open.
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

namespace {

// Follows the frame the window is put in, and its activation.
class SuiviActivation : public QObject {
public:
    SuiviActivation(QWidget* fenetre, std::function<void()> action)
        : QObject(fenetre), m_fenetre(fenetre), m_action(std::move(action)) {
        fenetre->installEventFilter(this);
        // For a window already in its frame; one framed later is caught by ParentChange.
        suivreCadre();
    }

protected:
    bool eventFilter(QObject*, QEvent* evenement) override {
        if (evenement->type() == QEvent::ParentChange)
            suivreCadre();
        return false;
    }

private:
    void suivreCadre() {
        auto* cadre = qobject_cast<QMdiSubWindow*>(m_fenetre->parentWidget());
        // Connecting twice to the same frame would run the action twice per activation.
        if (!cadre || cadre == m_cadre)
            return;
        m_cadre = cadre;
        QObject::connect(cadre, &QMdiSubWindow::windowStateChanged, this,
                         [this](Qt::WindowStates avant, Qt::WindowStates apres) {
                             // Only the passage from inactive to active counts: maximising a
                             // window that is already active also changes its state, but does not
                             // run the action.
                             if (apres.testFlag(Qt::WindowActive) &&
                                 !avant.testFlag(Qt::WindowActive))
                                 m_action();
                         });
    }

    QWidget* m_fenetre;
    QMdiSubWindow* m_cadre = nullptr;
    std::function<void()> m_action;
};

} // namespace

void surActivation(QWidget* fenetre, const std::function<void()>& action) {
    new SuiviActivation(fenetre, action);
}
