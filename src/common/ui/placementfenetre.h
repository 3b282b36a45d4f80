#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Where a large window of its own (a print preview) opens: on the screen of
// the program's main window, about a given part of that screen's available
// area (without panels and task bars), centred, its frame (title bar and
// borders) whole within that area.
namespace PlacementFenetre {

// The window's own geometry (without its frame) on an available area, for
// a frame of those margins: `part` of the area, at least `minimum` when the
// area allows it, never more than the area holds once framed.
QRect geometrie(const QRect& disponible, const QMargins& cadre, double part,
                const QSize& minimum = {});

// The screen the program's main window is on; the screen of `depuis`
// when there is no main window, the primary screen when `depuis` has none.
QScreen* ecranPrincipal(const QWidget* depuis);

// Gives the window, not shown yet, its place and size: `part` of the
// available area of the main window's screen, the frame counted as large as
// the main window's own.
void placer(QWidget* fenetre, double part);

} // namespace PlacementFenetre
