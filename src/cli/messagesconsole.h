#pragma once

#include "common/messageservice.h"

#include <QTextStream>

// Messages of the core written to the error output; questions are answered
// No, since nobody is there to answer them.
class MessagesConsole : public MessageService {
public:
    Message::Reponse afficher(const Message& message) override {
        QTextStream erreurs(stderr);
        if (!message.titre.isEmpty())
            erreurs << message.titre << QStringLiteral(" : ");
        erreurs << QString(message.texte).replace(u'\n', QStringLiteral(" - ")) << Qt::endl;
        if (!message.details.isEmpty())
            erreurs << message.details << Qt::endl;
        return message.boutons == Message::Boutons::Ok ? Message::Reponse::Ok
                                                       : Message::Reponse::Non;
    }
};
