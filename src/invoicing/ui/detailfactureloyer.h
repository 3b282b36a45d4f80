#pragma once

#include "invoicing/reglement.h"

#include <QDialog>
#include <QSqlDatabase>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class SaisieDate;

// The lines of one rent invoice and its payment: settled or not, deposit,
// balance due, means and date of payment, deadline and notes.
// "Enregistrer" stores the payment and closes; "Fermer" closes without
// storing anything.
class Detail_facture_loyer : public QDialog {
    Q_OBJECT
public:
    Detail_facture_loyer(const QSqlDatabase& db, qint64 numeroAuto, QWidget* parent = nullptr);

    // True once the payment has been stored.
    bool Ok = false;

    void Enregistrer_Click();

private:
    void Form_Load();
    void montrer(const Facturation::DetailFactureLoyer& f);
    // The balance that "Enregistrer" would store, while the payment is
    // being typed; nothing while the deposit cannot be read.
    void afficherSolde();

    QSqlDatabase m_db;
    qint64 m_numeroAuto;
    double m_montantTotal = 0;

    QLabel* m_numero;
    QLabel* m_dateFacture;
    QLabel* m_nom;
    QLabel* m_periode;
    QLabel* m_loyer;
    QLabel* m_libelleCharge;
    QLabel* m_montantCharge;
    QLabel* m_libelleChauffage;
    QLabel* m_montantChauffage;
    QLabel* m_libelleLibre;
    QLabel* m_montantLibre;
    QLabel* m_total;
    QCheckBox* m_regle;
    QLineEdit* m_acompte;
    QLabel* m_solde;
    QComboBox* m_moyen;
    SaisieDate* m_dateReglement;
    SaisieDate* m_dateLimite;
    QPlainTextEdit* m_notes;
};
