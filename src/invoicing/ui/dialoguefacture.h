#pragma once

#include "invoicing/proprietesfacture.h"

#include <functional>

class CadreLigneLibre;
class CadreNumerotation;
class QDialog;
class QHBoxLayout;
class QListWidget;

// What the invoice-properties dialogs share besides their frames.

// "Continuer" (the default button) and "Fermer" at the bottom right.
QHBoxLayout* boutonsContinuerFermer(QDialog* dialogue, const std::function<void()>& continuer,
                                    const std::function<void()>& fermer);

// The person chosen in a list of entries "Nom Prénom (code)": its selected
// entry alone (the current entry the list takes with the focus is not a
// choice); 0 when none is.
qint32 personneChoisie(const QListWidget* liste);

// The family's options `base` with the numbering and the free line the two
// frames hold, the free line for the person `code`.
Facturation::Proprietes_facture optionsSaisies(Facturation::Proprietes_facture base,
                                               const CadreNumerotation& numerotation,
                                               const CadreLigneLibre& ligneLibre, qint32 code);
