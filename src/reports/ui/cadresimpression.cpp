/*
 * Builds the pieces the print dialogs share: a captioned frame, a named list and the row of
 * buttons. The frame and the buttons go at the end of the caller's layout, while the list is left
 * for the caller to place.
 */
#include "cadresimpression.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace CadresImpression {

void placerDansUnCadre(QVBoxLayout* disposition, const QString& titre, QWidget* controle) {
    auto* cadre = new QGroupBox(titre, disposition->parentWidget());
    (new QVBoxLayout(cadre))->addWidget(controle);
    disposition->addWidget(cadre);
}

// Made without a parent: adding it to a frame's layout gives it an owner.
QComboBox* liste(const QString& nom) {
    auto* l = new QComboBox;
    l->setObjectName(nom);
    l->setMinimumContentsLength(30);
    return l;
}

QPushButton* boutonsOkAnnuler(QDialog* dialogue, QVBoxLayout* disposition) {
    auto* boutons = new QDialogButtonBox(dialogue);
    QPushButton* ok = boutons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    QPushButton* annuler =
        boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    annuler->setObjectName(QStringLiteral("CancelButton"));
    // "OK" is left unconnected here; the caller connects the button it gets back.
    QObject::connect(annuler, &QPushButton::clicked, dialogue, &QDialog::reject);
    disposition->addWidget(boutons);
    return ok;
}

} // namespace CadresImpression
