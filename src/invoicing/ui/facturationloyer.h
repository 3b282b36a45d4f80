#pragma once

#include "invoicing/ui/fenetrefactures.h"

// "Facturation du loyer": the rent invoices of the year, by period; the
// generation of a period's invoices for every paying occupant, the
// individual invoice, the detail and payment of one, its deletion, and the
// printing of invoices or receipts.
class Facturation_loyer : public FenetreFactures {
    Q_OBJECT
public:
    explicit Facturation_loyer(const QSqlDatabase& db, QWidget* parent = nullptr);

    void Generer_Click();
    void Facture_indivudelle_Click();
    void Imprimer_Click();
    void Supprimer_Click();
    void Reglement_Click();

protected:
    QSqlQuery lignes(int indice) override;

private:
    void imprimer(int indice);
};
