#include "qtmessageservice.h"

#include <QApplication>
#include <QMessageBox>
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

} // namespace

Message::Reponse QtMessageService::afficher(const Message& message) {
    QMessageBox boite(icone(message.icone), message.titre, message.texte, QMessageBox::NoButton,
                      QApplication::activeWindow());
    if (message.titre.isEmpty())
        boite.setWindowTitle(QApplication::applicationName());
    if (message.boutons != Message::Boutons::Ok) {
        QPushButton* oui = boite.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
        QPushButton* non = boite.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
        QPushButton* annuler =
            message.boutons == Message::Boutons::OuiNonAnnuler
                ? boite.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole)
                : nullptr;
        boite.setDefaultButton(oui);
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
