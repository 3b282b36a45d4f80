/*
 * Builds a right-aligned row of push buttons from a list of descriptions and leaves it to the
 * caller to place in a layout.
 */
#include "rangeeboutons.h"

#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout* rangeeBoutons(QWidget* parent, std::initializer_list<BoutonDialogue> boutons) {
    auto* rangee = new QHBoxLayout;
    rangee->addStretch();
    bool premier = true;
    for (const BoutonDialogue& b : boutons) {
        auto* bouton = new QPushButton(b.libelle, parent);
        bouton->setObjectName(b.nom);
        if (premier)
            bouton->setDefault(true);
        else
            bouton->setAutoDefault(false);
        premier = false;
        // With parent as the context, the action is no longer called once parent is destroyed.
        QObject::connect(bouton, &QPushButton::clicked, parent, b.action);
        rangee->addWidget(bouton);
    }
    return rangee;
}
