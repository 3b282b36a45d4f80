#pragma once

#include <QLabel>

// The read-only values of the invoice detail dialogs: a label named after
// its control, selectable so that a number or an amount can be copied.
inline QLabel* etiquetteValeur(const char* nom, QWidget* parent,
                               Qt::Alignment alignement = Qt::AlignLeft) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->setAlignment(alignement | Qt::AlignVCenter);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// An amount, right-aligned.
inline QLabel* etiquetteMontant(const char* nom, QWidget* parent) {
    return etiquetteValeur(nom, parent, Qt::AlignRight);
}
