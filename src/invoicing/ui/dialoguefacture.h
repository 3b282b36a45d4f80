#pragma once

#include "invoicing/proprietesfacture.h"

#include <functional>

class CadreLigneLibre;
class CadreNumerotation;
class QDialog;
class QHBoxLayout;
class QListWidget;
class QWidget;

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

// The frames of an individual invoice dialog, below its frame `choix` (the
// person and what else the family asks): numbering, the free line (with
// "Sous-total loyer" when `sousTotal`) and "Continuer"/"Fermer".
struct CadresIndividuels {
    CadreNumerotation* numerotation;
    CadreLigneLibre* ligneLibre;
};
CadresIndividuels disposerFactureIndividuelle(QDialog* dialogue, QWidget* choix, bool sousTotal,
                                              const std::function<void()>& continuer);

// The person chosen in the list, or 0 after asking the user to choose one.
qint32 personneExigee(QListWidget* liste, const QString& titre);

// "Continuer" of an individual dialog, once the person `code` is chosen:
// the number typed is checked, `creer` makes the invoice with the options
// the frames hold over the family's record `famille` (false: the user
// called it off), which then keeps them, and the user is told. An error
// goes to the standard box ("Continuer_Click", `module`). True when the
// invoice was made.
bool creerFactureIndividuelle(
    const CadresIndividuels& cadres, qint32 code, Facturation::Proprietes_facture& famille,
    const QString& module,
    const std::function<bool(const Facturation::Proprietes_facture&)>& creer);
