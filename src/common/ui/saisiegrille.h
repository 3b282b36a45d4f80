#pragma once

class QAbstractItemView;

// Ends the edit of the grid's current cell when one is open, keeping what
// was typed (`garder`) or dropping it, as Escape does in a grid. True when a
// cell was being edited: a window's Escape then stops there instead of
// closing the window.
bool terminerSaisie(QAbstractItemView* grille, bool garder);
