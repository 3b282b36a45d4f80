#pragma once

#include "invoicing/ui/dialoguefacture.h"

#include <QDialog>
#include <QSqlDatabase>

class QLabel;
class QListWidget;

// The heating invoice of one person for one period of the heating
// interval: the person, the period, the numbering and a free line.
// "Continuer" creates the invoice and leaves the dialog open for the next
// one.
class Propriete_facture_chauffage_individuelle : public QDialog {
    Q_OBJECT
public:
    explicit Propriete_facture_chauffage_individuelle(const QSqlDatabase& db,
                                                      QWidget* parent = nullptr);

    // True once an invoice has been created.
    bool Ok = false;

    void Continuer_Click();

private:
    void Form_Load();
    // 1 … 12 or 1 … 4; 0 while no period is chosen.
    int periodeChoisie() const;

    QSqlDatabase m_db;
    QListWidget* m_personnes;
    QLabel* m_etiquettePeriode;
    QListWidget* m_periodes;
    CadresIndividuels m_cadres;
};
