#pragma once

class QWidget;

// Closes a window shown as a child of the main window: its frame asks the
// window itself whether it may close. A window on its own is closed directly.
void fermerFenetre(QWidget* fenetre);
