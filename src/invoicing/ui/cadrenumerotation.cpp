/*
 * Offers the choice between automatic numbering and a number typed by hand, the number's box
 * following the check box. A dialog calls numeroDonne() before it goes on.
 */
#include "cadrenumerotation.h"

#include "common/messageservice.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>

CadreNumerotation::CadreNumerotation(QWidget* parent)
    : QGroupBox(QStringLiteral("Numérotation des factures"), parent) {
    m_automatique = new QCheckBox(QStringLiteral("Numérotation automatique"), this);
    m_automatique->setObjectName(QStringLiteral("Numerotation_auto"));
    m_automatique->setChecked(true);
    m_numero = new QLineEdit(this);
    m_numero->setObjectName(QStringLiteral("Numerotation_manuelle"));
    // Hidden by hand, since the check box was checked before its signal was connected.
    m_numero->hide();
    auto* l = new QHBoxLayout(this);
    l->addWidget(m_automatique);
    l->addWidget(m_numero, 1);
    connect(m_automatique, &QCheckBox::toggled, m_numero,
            [this](bool automatique) { m_numero->setVisible(!automatique); });
}

bool CadreNumerotation::automatique() const {
    return m_automatique->isChecked();
}

QString CadreNumerotation::numeroSaisi() const {
    return m_numero->text();
}

bool CadreNumerotation::numeroDonne() {
    // Spaces alone do not count as a number, though numeroSaisi() returns the text untrimmed. With
    // automatic numbering, whatever is left in the hidden box is ignored.
    if (automatique() || !m_numero->text().trimmed().isEmpty())
        return true;
    afficher(information(QStringLiteral("Numérotation des factures"),
                         QStringLiteral("Indiquez le numéro de la facture, ou cochez "
                                        "« Numérotation automatique ».")));
    m_numero->setFocus();
    return false;
}
