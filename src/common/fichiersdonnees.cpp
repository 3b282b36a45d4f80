/*
 * Builds the possible paths from the executable's folder and picks the first that exists on disk
 * at the time of the call.
 */
#include "fichiersdonnees.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace FichiersDonnees {

QStringList candidats(const QString& relatif) {
    const QDir programme(QCoreApplication::applicationDirPath());
    return {programme.filePath(relatif),
            QDir::cleanPath(programme.filePath(QStringLiteral("../share/logera/") + relatif))};
}

QString chemin(const QString& relatif) {
    const QStringList c = candidats(relatif);
    for (const QString& p : c) {
        if (QFileInfo::exists(p))
            return p;
    }
    // candidats returns two entries, so front() has an element to give.
    return c.front();
}

} // namespace FichiersDonnees
