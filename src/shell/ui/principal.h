#pragma once

#include <memory>

class frmMain;

// The program's start-up: connection, installation values, money formats,
// splash, schema check, main window.
namespace Principal {

// Returns the main window, shown; no window when the program must end.
std::unique_ptr<frmMain> Main();

} // namespace Principal
