#pragma once

#include <QGroupBox>

class QCheckBox;
class QLineEdit;

// The frame "Numérotation des factures" of the invoice-properties dialogs:
// automatic numbering, checked at start, or the number typed in a box
// shown only while the automatic numbering is unchecked.
class CadreNumerotation : public QGroupBox {
public:
    explicit CadreNumerotation(QWidget* parent = nullptr);

    bool automatique() const;
    QString numeroSaisi() const;

    // Numbering by hand needs its number: without one, says so, puts the
    // focus in the number's box and gives false.
    bool numeroDonne();

private:
    QCheckBox* m_automatique;
    QLineEdit* m_numero;
};
