#pragma once

#include "shell/comptesutilisateurs.h"

#include <QAbstractTableModel>

// The accounts grid: "Code", "Nom", "Password", and an empty last line on
// which a new account is typed. Passwords are never shown: the column tells
// whether one is set, and what is typed there becomes the new password; an
// empty entry changes nothing. Taking a password away is its own action.
class ModeleComptes : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Colonne { Code, Nom, Password, NombreColonnes };

    explicit ModeleComptes(QObject* parent = nullptr);

    void definirComptes(const QList<ComptesUtilisateurs::Compte>& comptes);
    const QList<ComptesUtilisateurs::Compte>& comptes() const { return m_comptes; }
    void retirer(int ligne);
    // The account keeps no password once saved (it can no longer log in).
    void retirerMotDePasse(int ligne);
    bool modifie() const { return m_modifie; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& valeur,
                 int role = Qt::EditRole) override;

private:
    void signalerModification(int ligne);

    QList<ComptesUtilisateurs::Compte> m_comptes;
    bool m_modifie = false;
};
