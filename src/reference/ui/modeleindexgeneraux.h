#pragma once

#include "reference/indexgeneraux.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <optional>

// The readings of one establishment for one energy as a grid edits them:
// date, reading and comment, then an empty line on which a new reading is
// typed. A changed or new row is written when the grid leaves it
// (enregistrer); until then it keeps what was typed, even a reading that
// is not a number, for the user to correct.
class ModeleIndexGeneraux : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Colonne { DateSaisie, Index, Commentaire, NombreColonnes };

    ModeleIndexGeneraux(const QSqlDatabase& db, int etablissement, int energie,
                        QObject* parent = nullptr);

    int energie() const { return m_energie; }

    // Reads the stored readings again; what was typed and not written is
    // dropped. LogeraError when the read fails.
    void relire();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& valeur,
                 int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The empty line at the end, on which a new reading is typed.
    bool estNouvelleLigne(int ligne) const { return ligne == m_lignes.size() - 1; }
    // A row typed or changed and not written yet.
    bool estModifiee(int ligne) const;
    // The first such row, or -1.
    int premiereLigneModifiee() const;

    // Writes the row when it was typed or changed. A refusal (LogeraError
    // naming the column) leaves the row as typed.
    void enregistrer(int ligne);
    // Takes the row away: a stored reading is deleted, one not yet written
    // only dropped; the empty line stays.
    void supprimer(int ligne);

    const IndexGeneraux::Releve& releve(int ligne) const { return m_lignes.at(ligne).releve; }

private:
    struct Ligne {
        IndexGeneraux::Releve releve;
        std::optional<QString> texteIndex; // the reading as typed, until written
        bool modifiee = false;
    };
    Ligne ligneVide() const;
    QString texteIndex(const Ligne& l) const;

    QSqlDatabase m_db;
    int m_etablissement;
    int m_energie;
    QList<Ligne> m_lignes;
};
