#pragma once

#include "invoicing/proprietesfacture.h"

#include <QDialog>
#include <QSqlDatabase>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The generation properties dialog of an invoice family: numbering and
// free line, written into the family's options record by "Continuer".
class ProprieteFacture : public QDialog {
    Q_OBJECT
public:
    enum class Famille { Loyer, Chauffage, Teom };

    ProprieteFacture(const QSqlDatabase& db, Famille famille, QWidget* parent = nullptr);

    bool Ok = false;

    void Continuer_Click();
    void Fermer_Click();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void Form_Load();
    void afficherLigneLibre();
    void Montant_ligne_LostFocus();

    QSqlDatabase m_db;
    Famille m_famille;
    QString m_module;
    Facturation::Proprietes_facture& m_proprietes;
    QCheckBox* m_numerotationAuto;
    QLineEdit* m_numerotationManuelle;
    QCheckBox* m_insertion;
    QComboBox* m_personnes;
    QLabel* m_libelleEtiquette;
    QLabel* m_montantEtiquette;
    QLineEdit* m_libelle;
    QLineEdit* m_montant;
    QCheckBox* m_sousTotal = nullptr;
};
