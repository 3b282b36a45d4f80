#pragma once

#include <QString>
#include <QStringList>

// The program's own files (help, report templates, translations), wherever
// the program runs from: beside its executable first (the source build, the
// tests), then in the data folder of its installation (share/logera beside
// its bin folder, whatever the prefix). A program never takes the files of
// another installation.
namespace FichiersDonnees {

// Every place a file or folder `relatif` ("rapports", "aide/logera.html")
// may be, in the order they are tried.
QStringList candidats(const QString& relatif);

// The first of those places that exists; the first place when none does,
// so that a message names where the file was expected.
QString chemin(const QString& relatif);

} // namespace FichiersDonnees
