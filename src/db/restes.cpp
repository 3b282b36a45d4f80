/*
 * Marks temporary files and folders with a process id, so that a later clean-up can tell leftovers
 * from work in progress. The naming functions write the id into the name; nettoyer reads it back
 * with its patterns and deletes an entry only when processusEnCours finds no such process. A
 * name's form and its pattern must therefore change together.
 */
#include "restes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <limits>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace Restes {

bool processusEnCours(qint64 pid) {
    // kill takes zero and negative ids as groups of processes, and an id too large for pid_t would
    // become another number in the cast.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    // Signal 0 is not delivered, it only tests the id; EPERM means that the process exists but may
    // not be signalled.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

QString nomTemporaire(const QString& dossier, const QString& base) {
    for (int n = 0;; ++n) {
        const QString nom = QDir(dossier).filePath(QStringLiteral("%1.%2-%3.tmp")
                                                       .arg(base)
                                                       .arg(QCoreApplication::applicationPid())
                                                       .arg(n));
        if (!QFileInfo::exists(nom))
            return nom;
    }
}

// Gives 0, or the errno of the call that failed: EEXIST when the target is already there, which
// leaves both files as they were.
int renommerSansRemplacer(const QString& provisoire, const QString& cible) {
    const QByteArray de = QFile::encodeName(provisoire);
    const QByteArray vers = QFile::encodeName(cible);
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, vers.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Where the file system cannot rename that way, a hard link (which
    // cannot replace a file either) does.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(de.constData(), vers.constData()) != 0)
        return errno;
    ::unlink(de.constData());
    return 0;
}

QString modeleAtelierImport(const QString& dossier) {
    return QDir(dossier).filePath(
        QStringLiteral(".import-%1-XXXXXX").arg(QCoreApplication::applicationPid()));
}

QString nomCreation(const QString& nomFichier, qint64 pid) {
    return QLatin1Char('.') + nomFichier + QStringLiteral(".creation-") + QString::number(pid);
}

void nettoyer(const QString& dossier) {
    // The process id of each kind of leftover, and the journals that may
    // sit beside a file. Temporary copies are all of files named "lgr…".
    static const QRegularExpression fichier(
        QStringLiteral(
            R"(^(?:lgr.*\.(\d+)-\d+\.tmp|\..+\.creation-(\d+))(?:-journal|-wal|-shm)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression atelier(QStringLiteral(R"(^\.import-(\d+)-.+$)"));
    const QDir d(dossier);
    if (!d.exists())
        return;
    for (const QFileInfo& f : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                              QDir::System | QDir::NoDotAndDotDot)) {
        const QString nom = f.fileName();
        // A link to a folder goes on to the file pattern instead, where removing it takes the link
        // and not what it points to.
        if (f.isDir() && !f.isSymLink()) {
            const QRegularExpressionMatch m = atelier.match(nom);
            if (m.hasMatch() && !processusEnCours(m.captured(1).toLongLong()))
                QDir(f.filePath()).removeRecursively();
            continue;
        }
        const QRegularExpressionMatch m = fichier.match(nom);
        if (!m.hasMatch())
            continue;
        // A match fills one group only: "lgr.mdb.4321-0.tmp-wal" gives 4321 in the first,
        // ".x.creation-4321" in the second.
        const QString pid = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        if (!processusEnCours(pid.toLongLong()))
            QFile::remove(f.filePath());
    }
}

} // namespace Restes
