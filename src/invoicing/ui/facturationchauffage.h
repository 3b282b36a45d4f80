#pragma once

#include "invoicing/ui/fenetrefactures.h"

// "Facturation du chauffage": the heating invoices of the year, by period
// of the heating's own interval; the generation of a period's invoices for
// every paying occupant with radiators, the individual invoice, the detail
// of one, the deletion of a person's invoices for a period, and printing.
class Facturation_chauffage : public FenetreFactures {
    Q_OBJECT
public:
    explicit Facturation_chauffage(const QSqlDatabase& db, QWidget* parent = nullptr);

    void Generer_Click();
    void Facture_individuelle_Click();
    void Imprimer_Click();
    void Supprimer_Click();
    void DataGrid1_DblClick();

protected:
    QSqlQuery lignes(int indice) override;

private:
};
