#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QVariant>
#include <QWidget>

class QLineEdit;

// "Paramètres de la déclaration fiscale": the amounts of the former
// evaluation of the benefit in kind for housing and the scale of the new
// one, saved together with the recalculation of every person.
class Constantes_declaration_fiscale : public QWidget {
    Q_OBJECT
public:
    explicit Constantes_declaration_fiscale(const QSqlDatabase& db, QWidget* parent = nullptr);

    // Saves what the user changed and recalculates, then closes the window;
    // false (the window and its edits kept) when the save was refused.
    bool Enregistrer_Click();
    void Fermer_Click();

    QLineEdit* boite(const QString& controle) const { return m_boites.value(controle); }

protected:
    void closeEvent(QCloseEvent* evenement) override;

private:
    void charger();
    QHash<QString, QVariant> saisies() const;
    QHash<QString, QVariant> changements() const;

    QSqlDatabase m_db;
    QHash<QString, QLineEdit*> m_boites; // by control name
    QHash<QString, QVariant> m_lues;
};
