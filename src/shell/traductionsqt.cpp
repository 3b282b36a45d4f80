/*
 * Finds the first folder from which Qt's French base texts can be loaded, then loads them into a
 * lasting translator and installs it on the application.
 */
#include "traductionsqt.h"

#include "common/fichiersdonnees.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace TraductionsQt {

namespace {

bool charger(QTranslator& traduction, const QString& dossier) {
    return traduction.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                           dossier);
}

} // namespace

QString dossier() {
    for (const QString& d : {FichiersDonnees::chemin(QStringLiteral("translations")),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        // A throwaway translator really loads from the folder, so one that exists without a usable
        // French file is passed over.
        QTranslator essai;
        if (charger(essai, d))
            return d;
    }
    return {};
}

bool installer() {
    // One translator for the program's life, installed once.
    static QTranslator traduction;
    // Texts already present come from an earlier call, so nothing is loaded twice; after a failed
    // load the translator is still empty and a later call tries again.
    if (!traduction.isEmpty())
        return true;
    const QString d = dossier();
    return !d.isEmpty() && charger(traduction, d) &&
           QCoreApplication::installTranslator(&traduction);
}

} // namespace TraductionsQt
