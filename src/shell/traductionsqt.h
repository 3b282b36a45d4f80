#pragma once

#include <QString>

// Qt's own texts in French: the file, print and colour dialogs and the
// standard buttons ("Oui", "Non", "Annuler"). The translations shipped
// beside the program (translations/, see FichiersDonnees) come first, then
// those of the Qt installation. False when neither has them: Qt's texts then
// stay in English.
namespace TraductionsQt {

// The folder whose French translation of Qt loads; empty when none does.
QString dossier();

bool installer();

} // namespace TraductionsQt
