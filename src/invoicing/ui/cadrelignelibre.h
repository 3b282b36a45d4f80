#pragma once

#include <QGroupBox>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

// The frame "Insertion d'une ligne libre dans la facture" of the
// invoice-properties dialogs: a check box that shows, while it is checked,
// the wording and the amount of the line (and, for rent, the check box
// "Sous-total loyer"). The amount takes the decimal-entry conventions; on
// leaving it a number is shown with three decimals and an empty box gets
// its zero back.
class CadreLigneLibre : public QGroupBox {
public:
    // `nomCase` and `texteCase`: the check box's object name and caption;
    // `aCote`, when given, is placed after the check box and shown with the
    // line (the person the line is for).
    CadreLigneLibre(const QString& nomCase, const QString& texteCase, QWidget* aCote,
                    bool avecSousTotal, QWidget* parent = nullptr);

    bool demandee() const;
    QString libelle() const;
    // The amount typed; LogeraError when it is not a number.
    double montant() const;
    // The "Sous-total loyer" box; nothing for a frame without it.
    std::optional<bool> sousTotal() const;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void afficherLigne();
    void Montant_ligne_LostFocus();

    QCheckBox* m_demandee;
    QWidget* m_aCote;
    QLabel* m_libelleEtiquette;
    QLabel* m_montantEtiquette;
    QLineEdit* m_libelle;
    QLineEdit* m_montant;
    QCheckBox* m_sousTotal = nullptr;
};
