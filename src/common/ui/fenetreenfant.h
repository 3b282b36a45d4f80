#pragma once

#include <functional>

class QString;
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

// The closing step of a window that may hold unsaved edits: when
// `modifiee`, asks `texte` under `titre`; "Oui" saves through `enregistrer`
// (a refused save keeps the window open), "Non" lets the edits go,
// "Annuler" keeps the window as it is. True when the window may close. The
// answer is not remembered, so a quit called off by another window leaves
// this one to ask again.
bool fermetureApresQuestion(bool modifiee, const QString& titre, const QString& texte,
                            const std::function<bool()>& enregistrer);

// The same with the usual question.
bool fermetureApresQuestion(bool modifiee, const QString& titre,
                            const std::function<bool()>& enregistrer);

// Runs `action` each time the window becomes the active child of the main
// window again (not when it comes back from a dialog of its own): what a
// window does then, such as reading its rows again.
void surActivation(QWidget* fenetre, const std::function<void()>& action);

// Escape runs `fermer` while the focus is in this window, not in another
// child window that answers Escape too.
void fermerAvecEchap(QWidget* fenetre, const std::function<void()>& fermer);
