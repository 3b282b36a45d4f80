#pragma once

#include "common/messageservice.h"

#include <deque>
#include <functional>
#include <vector>

// Records every message the program shows and answers them: with the
// queued answers first, then Ok / Non. Installed for its lifetime.
class MessagesEnregistres : public MessageService {
public:
    MessagesEnregistres() { MessageService::installer(this); }
    ~MessagesEnregistres() override { MessageService::installer(nullptr); }

    Message::Reponse afficher(const Message& message) override {
        recus.push_back(message);
        if (avantReponse)
            avantReponse(message);
        if (!reponses.empty()) {
            const Message::Reponse r = reponses.front();
            reponses.pop_front();
            return r;
        }
        return message.boutons == Message::Boutons::Ok ? Message::Reponse::Ok
                                                       : Message::Reponse::Non;
    }

    std::vector<Message> recus;
    std::deque<Message::Reponse> reponses;
    std::function<void(const Message&)> avantReponse;
};
