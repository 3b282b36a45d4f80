/*
 * Sets up the application, its settings file and its message service, in that order, then opens
 * the main window and runs the event loop.
 */
#include "common/localenumerique.h"
#include "common/ui/qtmessageservice.h"
#include "db/datasource.h"
#include "shell/traductionsqt.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/icone.h"
#include "shell/ui/motdepasseserveur.h"
#include "shell/ui/principal.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Follows the QApplication constructor, which on Unix adopts the user's locale.
    LocaleNumerique::garderNotationC();
    QApplication::setApplicationName(QStringLiteral("Logera"));
    QApplication::setApplicationVersion(QStringLiteral(LOGERA_VERSION));
    QApplication::setWindowIcon(iconeLogera());

    TraductionsQt::installer();

    const QStringList arguments = app.arguments();
    const qsizetype config = arguments.indexOf(QStringLiteral("--config"));
    // A "--config" given last, with no file after it, is ignored.
    if (config >= 0 && config + 1 < arguments.size())
        Configuration::definirFichier(arguments[config + 1]);

    QtMessageService messages;
    MessageService::installer(&messages);
    installerQuestionMotDePasse();

    const std::unique_ptr<frmMain> fenetre = Principal::Main();
    if (!fenetre)
        return 1;
    const int code = QApplication::exec();
    // Uninstalled before messages, a local object, is destroyed.
    MessageService::installer(nullptr);
    return code;
}
