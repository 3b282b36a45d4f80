#pragma once

#include <Qt>

class QMdiArea;
class QWidget;

// How the main window arranges its child windows when asked to.
namespace DispositionFenetres {

// A window whose size cannot change (minimum and maximum size equal).
bool tailleFixe(const QWidget* fenetre);

// Horizontal: bands one above the other, each the full width of the client
// area; vertical: columns side by side, each the full height. A window never
// gets less than its minimum size, and a fixed-size one keeps its size, so
// its buttons stay whole; what no longer fits is reached with the client
// area's scroll bars.
void mosaique(QMdiArea* zone, Qt::Orientation sens);

// Lines the minimised children up along the bottom of the client area.
void reorganiserIcones(QMdiArea* zone);

} // namespace DispositionFenetres
