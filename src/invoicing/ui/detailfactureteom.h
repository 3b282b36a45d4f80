#pragma once

#include <QDialog>
#include <QSqlDatabase>

class QLabel;

// The lines of one TEOM invoice, read-only: who it is for, its number and
// date, the TEOM amount, the free line and the amount to pay.
class Detail_facture_teom : public QDialog {
    Q_OBJECT
public:
    // `cle`: the invoice's key, as the list gives it.
    Detail_facture_teom(const QSqlDatabase& db, qint64 cle, QWidget* parent = nullptr);

private:
    void Form_Load(const QSqlDatabase& db, qint64 cle);

    QLabel* m_nom;
    QLabel* m_numero;
    QLabel* m_dateGeneration;
    QLabel* m_montantTeom;
    QLabel* m_montantLibre;
    QLabel* m_commentaireLibre;
    QLabel* m_aPayer;
};
