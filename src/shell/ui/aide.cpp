/*
 * Opens the help page in a window of its own, or shows a message when the page is not on disk.
 */
#include "aide.h"

#include "common/fichiersdonnees.h"
#include "common/messageservice.h"

#include <QDialog>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace Aide {

QString cheminSommaire() {
    return FichiersDonnees::chemin(QStringLiteral("aide/logera.html"));
}

bool afficherSommaire(QWidget* parent) {
    const QString chemin = cheminSommaire();
    // Checked beforehand because QTextBrowser::setSource returns nothing that would tell a missing
    // page.
    if (!QFileInfo::exists(chemin)) {
        afficher({Message::Icone::Aucune,
                  Message::Boutons::Ok,
                  QStringLiteral("Logera"),
                  QStringLiteral("Impossible d'afficher le sommaire de l'Aide. Aucune Aide n'est "
                                 "associée à ce projet."),
                  {}});
        return false;
    }
    auto* fenetre = new QDialog(parent);
    fenetre->setObjectName(QStringLiteral("Aide"));
    fenetre->setWindowTitle(QStringLiteral("Aide de Logera"));
    // show() returns at once, so the window outlives this function and has to delete itself when
    // closed. It is not modal, and a further call opens another window.
    fenetre->setAttribute(Qt::WA_DeleteOnClose);
    fenetre->resize(720, 560);
    auto* navigateur = new QTextBrowser(fenetre);
    navigateur->setObjectName(QStringLiteral("Sommaire"));
    // fromLocalFile makes a proper file URL out of a plain path, whatever spaces or accents it
    // holds.
    navigateur->setSource(QUrl::fromLocalFile(chemin));
    auto* l = new QVBoxLayout(fenetre);
    l->addWidget(navigateur);
    fenetre->show();
    return true;
}

} // namespace Aide
