#pragma once

#include "invoicing/proprietesfacture.h"

#include <QDialog>
#include <QSqlDatabase>

class CadreLigneLibre;
class CadreNumerotation;
class QComboBox;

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

private:
    void Form_Load();

    QSqlDatabase m_db;
    Famille m_famille;
    QString m_module;
    Facturation::Proprietes_facture& m_proprietes;
    CadreNumerotation* m_numerotation;
    QComboBox* m_personnes;
    CadreLigneLibre* m_ligneLibre;
};
