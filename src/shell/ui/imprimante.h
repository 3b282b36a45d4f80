#pragma once

class QPrinter;
class QWidget;

// The printer the program's reports print on: chosen in the printer set-up
// dialog and remembered in the installation's settings.
namespace Imprimante {

QPrinter& courante();

// The printer set-up dialog; true when the user chose a printer.
bool configurer(QWidget* parent);

} // namespace Imprimante
