#pragma once

#include "reference/etablissements.h"

#include <QList>
#include <QSqlDatabase>
#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;

// "Informations sur l'établissement": one establishment's identification,
// bank details, signatories, dwellings' address and heating, created,
// changed or deleted.
class Gestion_etablissement_detail : public QWidget {
    Q_OBJECT
public:
    // Shows the establishment `code`, or a new one for
    // Etablissements::Nouveau. `apresEnregistrement` runs after each save or
    // deletion (the list reads its rows again).
    Gestion_etablissement_detail(const QSqlDatabase& db, int code,
                                 std::function<void()> apresEnregistrement,
                                 QWidget* parent = nullptr);

    // The establishment shown; Etablissements::Nouveau for one not yet saved.
    int code() const { return m_code; }

    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdUpdate_Click();
    void cmdClose_Click();

    // The box of a column of Etablissement.
    QLineEdit* boite(const QString& colonne) const;
    QComboBox* chauffage() const { return m_chauffage; }

protected:
    void closeEvent(QCloseEvent* evenement) override;

private:
    void construire();
    void montrerFiche(const Etablissements::Fiche& fiche);
    Etablissements::Fiche ficheAffichee() const;
    bool modifiee() const;
    // An empty form for a new establishment.
    void nouveau();
    // Saves the form; false when refused (the user has been told).
    bool enregistrer(const QString& procedure);

    QSqlDatabase m_db;
    int m_code;
    std::function<void()> m_apresEnregistrement;
    QList<QLineEdit*> m_boites; // in the order of Etablissements::champs()
    QComboBox* m_chauffage = nullptr;
    Etablissements::Fiche m_origine; // as shown last, to know what the user changed
    bool m_supprime = false;
};
