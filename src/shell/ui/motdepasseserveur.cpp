/*
 * Asks for a server password in a modal dialog and hands the answer to the connection layer. The
 * function at the end registers a callback with Connexion; when called, it builds a dialog on the
 * stack, runs it, and returns the typed text, or no value if the user gave up. Nothing here keeps
 * the text once the dialog is gone.
 */
#include "motdepasseserveur.h"

#include "common/ui/rangeeboutons.h"
#include "db/connexion.h"
#include "shell/ui/saisiemotdepasse.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

MotDePasseServeur::MotDePasseServeur(const SourceDonnees& source, bool refuse, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("MotDePasseServeur"));
    setWindowTitle(QStringLiteral("Mot de passe du serveur"));
    setModal(true);

    // The leading space belongs to the name, so that without a user the sentence reads
    // "l'utilisateur pour la" with no double space.
    const QString utilisateur = source.utilisateur.isEmpty()
                                    ? QString()
                                    : QStringLiteral(" « %1 »").arg(source.utilisateur);
    // Both values go in through a single arg call: a "%2" inside a user name is not replaced in
    // its turn.
    auto* question =
        new QLabel((refuse ? QStringLiteral("Le mot de passe a été refusé.\n") : QString()) +
                       QStringLiteral("Mot de passe de l'utilisateur%1 pour la %2 :")
                           .arg(utilisateur, source.designation()),
                   this);
    question->setObjectName(QStringLiteral("Question"));
    question->setWordWrap(true);
    m_motDePasse = new QLineEdit(this);
    m_motDePasse->setObjectName(QStringLiteral("Mot_de_passe"));
    masquerMotDePasse(m_motDePasse);
    question->setBuddy(m_motDePasse);
    auto* note = new QLabel(QStringLiteral("Logera n'enregistre pas ce mot de passe."), this);

    auto* l = new QVBoxLayout(this);
    l->addWidget(question);
    l->addWidget(m_motDePasse);
    l->addWidget(note);
    l->addLayout(rangeeBoutons(
        this, {{QStringLiteral("OK"), QStringLiteral("OKButton"), [this] { accept(); }},
               {QStringLiteral("Annuler"), QStringLiteral("CancelButton"), [this] { reject(); }}}));
    setMinimumWidth(420);
}

QString MotDePasseServeur::motDePasse() const {
    return m_motDePasse->text();
}

void installerQuestionMotDePasse() {
    Connexion::definirQuestionMotDePasse(
        [](const SourceDonnees& source, bool refuse) -> std::optional<QString> {
            MotDePasseServeur dialogue(source, refuse, QApplication::activeWindow());
            // Cancelling gives no value, whereas OK on an empty box gives an empty string: the
            // caller can tell the two apart.
            if (dialogue.exec() != QDialog::Accepted)
                return std::nullopt;
            return dialogue.motDePasse();
        });
}
