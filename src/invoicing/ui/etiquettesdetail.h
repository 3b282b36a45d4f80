#pragma once

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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

// The lines of a read-only detail dialog above its one button, "Fermer",
// which is both the default and the cancel button (Enter and Escape).
inline void disposerDetail(QDialog* dialogue, QGridLayout* lignes) {
    auto* fermer = new QPushButton(QStringLiteral("Fermer"), dialogue);
    fermer->setObjectName(QStringLiteral("Fermer"));
    fermer->setDefault(true);
    QObject::connect(fermer, &QPushButton::clicked, dialogue, &QDialog::reject);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(fermer);
    auto* l = new QVBoxLayout(dialogue);
    l->addLayout(lignes);
    l->addStretch();
    l->addLayout(boutons);
    dialogue->setMinimumWidth(420);
}
