#pragma once

#include <functional>

class QWidget;

// A child window of the main window has one closing step: its closeEvent,
// which asks what it must about unsaved changes, saves when told to, and
// accepts the event or ignores it to stay open. That step may run without
// the window going away (the main window asks every child before quitting
// and calls the quit off when one refuses), so it keeps no state that
// assumes the window is gone.

// Closes a window shown as a child of the main window: its frame asks the
// window itself whether it may close. A window on its own is closed directly.
// False when the window refused to close.
bool fermerFenetre(QWidget* fenetre);

// Runs the window's closing step without closing it: true when the window
// agrees to go.
bool fermetureAcceptee(QWidget* fenetre);

// Escape runs `fermer` while the focus is in this window, not in another
// child window that answers Escape too.
void fermerAvecEchap(QWidget* fenetre, const std::function<void()>& fermer);
