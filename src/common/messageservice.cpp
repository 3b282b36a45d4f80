/*
 * Routes message boxes through one replaceable global service and builds the usual Message values.
 * The free function afficher looks the service up at each call, so a box reaches whichever one is
 * installed then. MessagesDifferes takes that place for its lifetime and passes questions on to
 * the service it replaced.
 */
#include "messageservice.h"

namespace {

class ServiceSilencieux : public MessageService {
public:
    Message::Reponse afficher(const Message& message) override {
        // Questions, cancellable ones included, get Non, so nothing is confirmed without a user.
        return message.boutons == Message::Boutons::Ok ? Message::Reponse::Ok
                                                       : Message::Reponse::Non;
    }
};

ServiceSilencieux g_silencieux;
MessageService* g_service = &g_silencieux;

} // namespace

MessageService& MessageService::instance() {
    return *g_service;
}

void MessageService::installer(MessageService* service) {
    // Null brings back the silent service, so g_service is never null. The pointer is not owned: a
    // service must outlive its installation.
    g_service = service ? service : &g_silencieux;
}

// The previous service is read before the body installs this object. Nested instances must end in
// reverse order of creation, since each restores the one it found.
MessagesDifferes::MessagesDifferes() : m_precedent(&MessageService::instance()) {
    MessageService::installer(this);
}

MessagesDifferes::~MessagesDifferes() {
    // Restoring first keeps a box raised during the loop from being appended to the list being
    // walked. If the predecessor is another MessagesDifferes, the boxes join its queue.
    MessageService::installer(m_precedent);
    for (const Message& m : m_retenus)
        m_precedent->afficher(m);
}

Message::Reponse MessagesDifferes::afficher(const Message& message) {
    if (message.boutons != Message::Boutons::Ok)
        return m_precedent->afficher(message);
    m_retenus.append(message);
    return Message::Reponse::Ok;
}

Message erreurStandard(int numero, const QString& description, const QString& procedure,
                       const QString& module, const QString& personne) {
    // boutons keeps its default Ok, so MessagesDifferes holds this box back.
    Message m;
    m.icone = Message::Icone::Avertissement;
    m.titre = QStringLiteral("Erreur n°") + QString::number(numero);
    m.texte = description + QLatin1Char('\n') + QStringLiteral("Procédure : ") + procedure +
              QLatin1Char('\n') + QStringLiteral("Module : ") + module;
    if (!personne.isEmpty())
        m.texte += QLatin1Char('\n') + QStringLiteral("Personne : ") + personne;
    return m;
}

Message erreurAncienne(int numero, const QString& description, const QString& procedure,
                       const QString& module, bool feuille) {
    Message m;
    m.texte = QStringLiteral("Erreur") + QString::number(numero) + QStringLiteral(" (") +
              description + QStringLiteral(") dans la procédure ") + procedure +
              (feuille ? QStringLiteral(" - Feuille ") : QStringLiteral(" - Module ")) + module;
    return m;
}

Message question(const QString& titre, const QString& texte) {
    return {Message::Icone::Question, Message::Boutons::OuiNon, titre, texte, {}};
}

Message questionAnnulable(const QString& titre, const QString& texte) {
    return {Message::Icone::Question, Message::Boutons::OuiNonAnnuler, titre, texte, {}};
}

Message information(const QString& titre, const QString& texte) {
    return {Message::Icone::Information, Message::Boutons::Ok, titre, texte, {}};
}

Message::Reponse afficher(const Message& message) {
    return MessageService::instance().afficher(message);
}

void afficherErreurStandard(int numero, const QString& description, const QString& procedure,
                            const QString& module, const QString& personne) {
    afficher(erreurStandard(numero, description, procedure, module, personne));
}
