#pragma once

class QWidget;

// "Couper", "Copier" and "Coller" on the control that has the focus in the
// active child window: line and text boxes, editable lists. Any other
// control is left alone.
namespace CommandesEdition {

void couper(QWidget* controle);
void copier(QWidget* controle);
void coller(QWidget* controle);

} // namespace CommandesEdition
