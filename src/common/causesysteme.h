#pragma once

#include <QFileDevice>
#include <QString>

// Failures of the system told in French: the C library's and Qt's own texts
// are in English on most installations.
namespace CauseSysteme {

// What the error number `numero` (errno) means for the user.
QString erreur(int numero);

// What the last failure of `fichier` means for the user.
QString fichier(const QFileDevice& fichier);

} // namespace CauseSysteme
