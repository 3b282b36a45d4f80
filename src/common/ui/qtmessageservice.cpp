/*
 * Shows a Message as a modal QMessageBox and returns the user's answer. afficher builds the box,
 * montrer adds the buttons, runs it and turns the clicked button into a Reponse, then afficher
 * gives the focus back. The call blocks in its own event loop until the box is answered, so the
 * caller's widgets may change or be destroyed meanwhile.
 */
#include "qtmessageservice.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

QMessageBox::Icon icone(Message::Icone i) {
    switch (i) {
    case Message::Icone::Information:
        return QMessageBox::Information;
    case Message::Icone::Avertissement:
        return QMessageBox::Warning;
    case Message::Icone::Erreur:
        return QMessageBox::Critical;
    case Message::Icone::Question:
        return QMessageBox::Question;
    case Message::Icone::Aucune:
        break;
    }
    return QMessageBox::NoIcon;
}

// The box shown and answered; its buttons give the answer.
Message::Reponse montrer(QMessageBox& boite, const Message& message) {
    if (message.boutons != Message::Boutons::Ok) {
        QPushButton* oui = boite.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
        QPushButton* non = boite.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
        QPushButton* annuler =
            message.boutons == Message::Boutons::OuiNonAnnuler
                ? boite.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole)
                : nullptr;
        boite.setDefaultButton(oui);
        // Escape and the box's close button press Annuler when there is one, otherwise Non:
        // closing the box never counts as Oui.
        boite.setEscapeButton(annuler ? annuler : non);
        boite.exec();
        if (boite.clickedButton() == oui)
            return Message::Reponse::Oui;
        return annuler && boite.clickedButton() == annuler ? Message::Reponse::Annuler
                                                           : Message::Reponse::Non;
    }
    QPushButton* ok = boite.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    boite.setDefaultButton(ok);
    boite.setEscapeButton(ok);
    boite.exec();
    return Message::Reponse::Ok;
}

} // namespace

Message::Reponse QtMessageService::afficher(const Message& message) {
    // The box takes the focus; once answered, it goes back to the widget
    // that had it, as long as that widget can still take it.
    const QPointer<QWidget> avant = QApplication::focusWidget();
    // The box starts with no button, since montrer adds its own with their French captions.
    QMessageBox boite(icone(message.icone), message.titre, message.texte, QMessageBox::NoButton,
                      QApplication::activeWindow());
    if (message.titre.isEmpty())
        boite.setWindowTitle(QApplication::applicationName());
    if (!message.details.isEmpty())
        boite.setDetailedText(message.details);
    const Message::Reponse reponse = montrer(boite, message);
    // The QPointer becomes null if the widget was destroyed while the box was open.
    if (avant && avant->isVisible() && avant->isEnabled()) {
        // The window is activated first, because a widget only receives the keyboard focus in the
        // active window.
        avant->activateWindow();
        avant->setFocus(Qt::ActiveWindowFocusReason);
    }
    return reponse;
}
