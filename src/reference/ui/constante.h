#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// "Gestion des constantes": the prices, switches and wordings of the row of
// Constantes and the currency display switch of Systeme. Saving spreads
// the global unit prices to every person when they are common, and
// recalculates every person.
class Constante : public QWidget {
    Q_OBJECT
public:
    explicit Constante(const QSqlDatabase& db, QWidget* parent = nullptr);

    // Saves what the user changed and recalculates, then closes the window;
    // false (the window and its edits kept) when the save was refused.
    bool Enregistrer_Click();
    void Fermer_Click();

    QLineEdit* boite(int indice) const { return m_boites.value(indice); }

protected:
    void showEvent(QShowEvent* evenement) override;
    void closeEvent(QCloseEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void Form_Load();
    void Form_Activate();
    void Check1_Click();
    void verifierAnnee();
    // The values the window shows, keyed by column.
    QHash<QString, QVariant> saisies() const;
    // Those the user changed since the window read them.
    QHash<QString, QVariant> changements() const;

    QSqlDatabase m_db;
    QHash<int, QLineEdit*> m_boites;
    QHash<QString, QCheckBox*> m_cases; // by column
    QLabel* m_libelleTarif;
    QLabel* m_libelleIntervalle;
    QComboBox* m_intervalle;
    QComboBox* m_intervalleLoyer;
    QRadioButton* m_dateFixe;
    QRadioButton* m_nombreJours;
    QLineEdit* m_jourFixe;
    QLineEdit* m_jours;
    QLineEdit* m_libelleCharge;
    QLineEdit* m_libelleTropPercu;
    QHash<QString, QVariant> m_lues;
};
