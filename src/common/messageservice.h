#pragma once

#include <QList>
#include <QString>

// Every message box of the program is described by a Message and shown
// through the one MessageService, so that tests can read and answer it.
struct Message {
    enum class Icone { Aucune, Information, Avertissement, Erreur, Question };
    enum class Boutons { Ok, OuiNon, OuiNonAnnuler };
    enum class Reponse { Ok, Oui, Non, Annuler };

    Icone icone = Icone::Aucune;
    Boutons boutons = Boutons::Ok;
    QString titre;
    QString texte;
    // A list too long for the box itself (one item per line), offered in
    // a scrolling area under the text.
    QString details;
};

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual Message::Reponse afficher(const Message& message) = 0;

    // The service in use; a plain recorder that answers Ok/Non until a GUI
    // or a test installs its own.
    static MessageService& instance();
    static void installer(MessageService* service);
};

// While it lives, the boxes that only inform (an Ok button) are held back
// and shown, in order, when it ends: a job that writes declares it before
// its transaction and statements, so that no box stays open while the job
// still holds the file. Questions are asked at once.
class MessagesDifferes : public MessageService {
public:
    MessagesDifferes();
    ~MessagesDifferes() override;
    MessagesDifferes(const MessagesDifferes&) = delete;
    MessagesDifferes& operator=(const MessagesDifferes&) = delete;

    Message::Reponse afficher(const Message& message) override;

private:
    MessageService* m_precedent;
    QList<Message> m_retenus;
};

// The standard error box: warning icon, title "Erreur n°" and the number,
// the description then the procedure, the module and optionally the person.
Message erreurStandard(int numero, const QString& description, const QString& procedure,
                       const QString& module, const QString& personne = {});

// The older box without icon or title: "Erreur<n> (<description>) dans la
// procédure <name> - Module <module>" (or " - Feuille " for a window).
Message erreurAncienne(int numero, const QString& description, const QString& procedure,
                       const QString& module, bool feuille = false);

Message question(const QString& titre, const QString& texte);
// A question that may also be called off ("Annuler", also the Escape key).
Message questionAnnulable(const QString& titre, const QString& texte);
Message information(const QString& titre, const QString& texte);

// Shortcuts that show through the installed service.
Message::Reponse afficher(const Message& message);
void afficherErreurStandard(int numero, const QString& description, const QString& procedure,
                            const QString& module, const QString& personne = {});
