#pragma once

#include "invoicing/ui/dialoguefacture.h"

#include <QDialog>
#include <QSqlDatabase>

class QLineEdit;
class QListWidget;

// The rent invoice of one person for one month: the person, the month, the
// rent (offered prorated over the days occupied, open to change), the
// numbering and a free line. "Continuer" creates the invoice and leaves the
// dialog open for the next one.
class Propriete_facture_loyer_individuelle : public QDialog {
    Q_OBJECT
public:
    explicit Propriete_facture_loyer_individuelle(const QSqlDatabase& db,
                                                  QWidget* parent = nullptr);

    // True once an invoice has been created.
    bool Ok = false;

    void Continuer_Click();

private:
    void Form_Load();
    void Liste_personnel_Click();
    void Liste_mois_Click();
    // The rent of the chosen person and month, as the box shows it.
    void afficherLoyer();
    int moisChoisi() const;

    QSqlDatabase m_db;
    QListWidget* m_personnes;
    QLineEdit* m_loyer;
    QListWidget* m_mois;
    CadresIndividuels m_cadres;
};
