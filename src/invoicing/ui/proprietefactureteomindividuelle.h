#pragma once

#include "invoicing/ui/dialoguefacture.h"

#include <QDialog>
#include <QSqlDatabase>

class QListWidget;

// The TEOM invoice of one person, whether subject to the tax or not: the
// person, the numbering and a free line. "Continuer" creates the invoice
// and leaves the dialog open for the next one.
class Propriete_facture_teom_individuelle : public QDialog {
    Q_OBJECT
public:
    explicit Propriete_facture_teom_individuelle(const QSqlDatabase& db, QWidget* parent = nullptr);

    // True once an invoice has been created.
    bool Ok = false;

    void Continuer_Click();

private:
    QSqlDatabase m_db;
    QListWidget* m_personnes;
    CadresIndividuels m_cadres;
};
