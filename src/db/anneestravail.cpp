/*
 * Tells the working file from its archives by file name alone, lists those of a folder and records
 * the one to open next. The overloads that take a connection first check the engine: an SQLite
 * base is judged by its file path, any other gets only the archives found in its files folder.
 */
#include "anneestravail.h"

#include "datasource.h"
#include "moteur.h"
#include "sauvegarde.h"

#include <QDir>
#include <QFileInfo>

namespace AnneesTravail {

namespace {

const QString Travail = QStringLiteral("lgr.mdb");

// The archives "lgr.20??" of the folder, in name order.
QStringList archives(const QDir& dossier) {
    QStringList liste;
    for (const QString& nom : dossier.entryList({QStringLiteral("lgr.20??")}, QDir::Files,
                                                QDir::Name | QDir::IgnoreCase))
        liste << dossier.filePath(nom);
    return liste;
}

} // namespace

QString cheminArchive(const QString& travail, const QString& suffixe) {
    // The dot is kept: "lgr.mdb" with "2025" gives "lgr.2025". The path must end in a three-letter
    // extension.
    return travail.left(travail.size() - 3) + suffixe;
}

bool estArchive(const QString& chemin) {
    return QFileInfo(chemin).fileName().compare(Travail, Qt::CaseInsensitive) != 0;
}

bool archiveOuverte(const QSqlDatabase& db) {
    return moteurDe(db) == Moteur::Sqlite && estArchive(Sauvegarde::cheminBase(db));
}

QStringList fichiers(const QString& chemin) {
    const QDir dossier = QFileInfo(chemin).absoluteDir();
    QStringList liste = archives(dossier);
    // The working file as the folder names it: the file open when it is
    // one, else the folder's own.
    if (!estArchive(chemin) && QFileInfo::exists(chemin)) {
        liste << dossier.filePath(QFileInfo(chemin).fileName());
    } else {
        // The name filter ignores case, so "LGR.MDB" is found too; if several spellings exist, the
        // first is taken.
        const QStringList travail = dossier.entryList({Travail}, QDir::Files, QDir::Name);
        if (!travail.isEmpty())
            liste << dossier.filePath(travail.first());
    }
    return liste;
}

QStringList fichiers(const QSqlDatabase& db) {
    if (moteurDe(db) == Moteur::Sqlite)
        return fichiers(Sauvegarde::cheminBase(db));
    return archives(QDir(Sauvegarde::dossierFichiers(db)));
}

void choisir(const QString& fichier) {
    SourceDonnees source = Configuration::sourceLogera();
    // The driver is reset as well, since the source may have pointed to a server until now.
    source.pilote = QLatin1String(Configuration::PiloteParDefaut);
    source.fichier = fichier;
    Configuration::enregistrerSourceLogera(source);
}

} // namespace AnneesTravail
