#pragma once

class QComboBox;
class QDialog;
class QPushButton;
class QString;
class QVBoxLayout;
class QWidget;

// The pieces the print-option dialogs are made of.
namespace CadresImpression {

// Puts the control, alone, in a frame of that caption at the end of the
// layout.
void placerDansUnCadre(QVBoxLayout* disposition, const QString& titre, QWidget* controle);

// A drop-down list of that object name, wide enough for a name.
QComboBox* liste(const QString& nom);

// "OK" (OKButton, the default button) and "Annuler" (CancelButton, which
// closes the dialog, as Escape does) at the end of the layout; gives "OK".
QPushButton* boutonsOkAnnuler(QDialog* dialogue, QVBoxLayout* disposition);

} // namespace CadresImpression
