/*
 * Maps system error numbers and Qt file errors to short French phrases. The two functions are
 * independent: one takes an errno value, the other reads the error state of a file object. The
 * phrases start in lower case and have no full stop, because callers put them after a colon in a
 * longer sentence.
 */
#include "causesysteme.h"

#include <cerrno>

namespace CauseSysteme {

QString erreur(int numero) {
    switch (numero) {
    // Numbers that call for the same action by the user share a phrase: a full disk and an
    // exceeded quota, for example.
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("le disque est plein");
    case EACCES:
    case EPERM:
        return QStringLiteral("vous n'avez pas le droit d'écrire ou de lire à cet endroit");
    case EROFS:
        return QStringLiteral("le disque est en lecture seule");
    case ENOENT:
        return QStringLiteral("le fichier ou le dossier n'existe pas");
    case ENOTDIR:
        return QStringLiteral("une partie du chemin n'est pas un dossier");
    case EISDIR:
        return QStringLiteral("c'est un dossier, pas un fichier");
    case EEXIST:
        return QStringLiteral("un fichier de ce nom existe déjà");
    // Given by a rename or hard link between two file systems.
    case EXDEV:
        return QStringLiteral("les deux fichiers ne sont pas sur le même disque");
    case ENAMETOOLONG:
        return QStringLiteral("le nom du fichier est trop long");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("le fichier est utilisé par un autre programme");
    case EIO:
        return QStringLiteral("le disque ne répond pas (erreur d'entrée-sortie)");
    case EMFILE:
    case ENFILE:
    case ENOMEM:
        return QStringLiteral("le système manque de ressources");
    default:
        // The number is kept so that the cause can still be looked up: 71, which has no case here,
        // gives "erreur du système n° 71".
        return QStringLiteral("erreur du système n° %1").arg(numero);
    }
}

// Call it right after the failed operation: the state is that of the file object, and a later open
// resets it.
QString fichier(const QFileDevice& fichier) {
    switch (fichier.error()) {
    case QFileDevice::NoError:
        // Callers ask after a failure, so a file that reports none gets a phrase that still fits.
        return QStringLiteral("erreur inconnue");
    case QFileDevice::ReadError:
        return QStringLiteral("la lecture a échoué");
    case QFileDevice::WriteError:
        return QStringLiteral("l'écriture a échoué (disque plein ou retiré ?)");
    case QFileDevice::ResourceError:
        return QStringLiteral("le disque est plein ou le système manque de ressources");
    case QFileDevice::OpenError:
        return QStringLiteral("le fichier ne peut pas être ouvert (droits d'accès, dossier "
                              "absent ?)");
    case QFileDevice::PermissionsError:
        return QStringLiteral("vous n'avez pas le droit d'écrire ou de lire à cet endroit");
    case QFileDevice::RenameError:
        return QStringLiteral("le fichier ne peut pas être renommé");
    case QFileDevice::RemoveError:
        return QStringLiteral("le fichier ne peut pas être supprimé");
    case QFileDevice::CopyError:
        return QStringLiteral("le fichier ne peut pas être copié");
    case QFileDevice::ResizeError:
        return QStringLiteral("le fichier ne peut pas être agrandi (disque plein ?)");
    default:
        return QStringLiteral("l'opération sur le fichier a échoué");
    }
}

} // namespace CauseSysteme
