#pragma once

#include <QString>
#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QWidget;

// One button of a dialog's button row: its caption, its object name and
// what a click does.
struct BoutonDialogue {
    QString libelle;
    QString nom;
    std::function<void()> action;
};

// The row of buttons at the bottom right of a dialog: the first one is the
// default button (Enter), the others never take Enter for themselves.
QHBoxLayout* rangeeBoutons(QWidget* parent, std::initializer_list<BoutonDialogue> boutons);
