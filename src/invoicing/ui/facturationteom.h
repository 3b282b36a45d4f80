#pragma once

#include "invoicing/ui/fenetrefactures.h"

class QListWidget;
class QPushButton;

// "Facturation de la TEOM": the year's TEOM refunds, generated once for
// every paying occupant subject to the tax; the individual invoice, the
// detail of one, the deletion of a person's invoices, and the printing of
// the invoices or of the summary per establishment.
class Facturation_teom : public FenetreFactures {
    Q_OBJECT
public:
    explicit Facturation_teom(const QSqlDatabase& db, QWidget* parent = nullptr);

    void Generer_Click();
    void Facture_individuelle_Click();
    void Imprimer_Click();
    void Supprimer_Click();
    void DataGrid1_DblClick();

    QListWidget* typeImpression() const { return m_typeImpression; }

protected:
    QSqlQuery lignes(int indice) override;

private:
    // Reads the list again. The refund being generated once a year,
    // "Générer" is disabled as soon as the list holds an invoice, and
    // stays so while the window is open.
    void rafraichir();

    QListWidget* m_typeImpression;
};
