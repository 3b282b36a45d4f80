#pragma once

#include "common/messageservice.h"

// Shows the program's messages in real message boxes, over the active
// window.
class QtMessageService : public MessageService {
public:
    Message::Reponse afficher(const Message& message) override;
};
