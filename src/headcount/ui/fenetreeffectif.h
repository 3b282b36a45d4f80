#pragma once

#include "headcount/effectifpondere.h"

#include <QList>
#include <QSqlDatabase>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Calcul de l'effectif pondéré": the pupil numbers of one establishment by
// category, the weighted headcount and the concessions it opens, stored on
// the establishment and printed.
class Effectif_pondere : public QWidget {
    Q_OBJECT
public:
    explicit Effectif_pondere(const QSqlDatabase& db, QWidget* parent = nullptr);

    void Calculer_Click();
    void Enregistrer_Click();
    void Imprimer_Click();
    void Fermer_Click();

protected:
    void closeEvent(QCloseEvent* evenement) override;

private:
    void remplirListe();
    void Liste_etablissement_Change(int index);
    // Shows the stored counts of the establishment at `index` of the list
    // and what they give.
    void afficherEtablissement(int index, const QString& procedure);
    EffectifPondere::Effectifs lireBoites() const;
    void afficherResultat(const EffectifPondere::Resultat& resultat);
    // Reads the boxes and shows the results; on a refused box the standard
    // box names it and the results shown stay as they were.
    void Calcul_effectif_pondere();
    bool enregistrer();
    bool modifie() const;

    QSqlDatabase m_db;
    QComboBox* m_liste;
    QLabel* m_aucunEtablissement;
    QList<QLineEdit*> m_boites; // in the order of EffectifPondere::categories()
    QLabel* m_totalPondere;
    QLabel* m_droit3;
    QLabel* m_droit4;
    QList<QPushButton*> m_commandes; // the buttons that need an establishment
    int m_indexAffiche = -1;
};
