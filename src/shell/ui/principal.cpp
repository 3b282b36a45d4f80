#include "principal.h"

#include "benefits/recalcul.h"
#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/session.h"
#include "db/connexion.h"
#include "db/datasource.h"
#include "db/majbase.h"
#include "db/majdb.h"
#include "shell/chargementsession.h"
#include "shell/comptesutilisateurs.h"
#include "shell/ui/configacces.h"
#include "shell/ui/frmlogin.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/frmsplash.h"

#include <QApplication>
#include <QLocale>

namespace Principal {

namespace {

// The data source cannot be reached: offer to configure it. True when the
// user chose a working file and start-up should be tried again.
bool proposerConfiguration(const LogeraError& e) {
    Message m = question(QStringLiteral("Erreur d'accès au données"),
                         QStringLiteral("Impossible d'accéder à la base de données : \n") +
                             e.description() +
                             QStringLiteral("\n\nSouhaitez vous lancer le panneau ODBC ?"));
    m.icone = Message::Icone::Erreur;
    if (afficher(m) != Message::Reponse::Oui)
        return false;
    ConfigAcces dialogue;
    dialogue.exec();
    return dialogue.Ok;
}

std::unique_ptr<frmMain> demarrer() {
    Session& session = Session::courante();
    const SourceDonnees source = Configuration::sourceLogera();
    // A base the program cannot work on is refused here, before any window.
    const QSqlDatabase db =
        MajBase::ouvrirBase(source, Connexion::NomPartage, MajBase::Anciennes::AMettreAJour);
    session.Connexion = Connexion::NomPartage;
    ChargementSession::lireSysteme(db, session);
    session.appliquerLocale(QLocale::system(), Configuration::symboleMonnaie());

    // The main window owns the splash, which shows while the window loads
    // and stays over it, already usable, until it has been read.
    auto fenetre = std::make_unique<frmMain>();
    auto* splash =
        new frmSplash(session.utilisateur, session.Societe, frmSplash::DureeLecture, fenetre.get());
    splash->show();
    splash->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // An older working file is brought to the current version under the
    // splash, each step named there; one that cannot be is not opened.
    MajDb::Maj_base_donnees(
        db, {[splash](const QString& texte) {
                 splash->afficherMaj(texte);
                 QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
             },
             [](const QSqlDatabase& base) { Declarations::Recalcul_personne(base); }});

    fenetre->MDIForm_Load();
    fenetre->montrer();

    if (ComptesUtilisateurs::connexionDemandee(db)) {
        // The login dialog takes the splash's place at once.
        splash->close();
        frmLogin login(db, fenetre.get());
        login.exec();
        // Cancelled: the program ends at once, main window included.
        if (!login.Ok)
            return nullptr;
    } else {
        splash->fermerApresLecture();
    }
    return fenetre;
}

} // namespace

std::unique_ptr<frmMain> Main() {
    for (;;) {
        try {
            return demarrer();
        } catch (const DonneesInaccessibles& e) {
            Connexion::fermer(Connexion::NomPartage);
            if (!proposerConfiguration(e))
                return nullptr;
        } catch (const LogeraError& e) {
            Connexion::fermer(Connexion::NomPartage);
            afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Main"),
                                   QStringLiteral("Principal"));
            return nullptr;
        }
    }
}

} // namespace Principal
