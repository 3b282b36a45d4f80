#pragma once

#include <QDialog>
#include <QSqlDatabase>

class QLabel;

// One heating invoice, read only: who it is billed to, its number, date
// and period, the heating, the free line and the amount to pay.
class Detail_facture_chauffage : public QDialog {
    Q_OBJECT
public:
    // `cle`: the invoice's key, as the list gives it.
    Detail_facture_chauffage(const QSqlDatabase& db, qint64 cle, QWidget* parent = nullptr);

private:
    void Form_Load();

    QSqlDatabase m_db;
    qint64 m_cle;

    QLabel* m_nom;
    QLabel* m_numero;
    QLabel* m_dateGeneration;
    QLabel* m_periode;
    QLabel* m_montant;
    QLabel* m_montantLibre;
    QLabel* m_libelleLibre;
    QLabel* m_aPayer;
};
