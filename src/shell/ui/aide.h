#pragma once

#include <QString>

class QWidget;

// The program's short help, an HTML page installed beside the program in
// aide/logera.html, shown in a window of its own.
namespace Aide {

QString cheminSommaire();

// Shows the help; when it is missing, says so and returns false.
bool afficherSommaire(QWidget* parent);

} // namespace Aide
