#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>

// Who still owes rent, and since when: the unsettled rent invoices of each
// person summed by how late they are on a given day.
namespace Impayes {

// How late an amount is: not yet due, then by days past its deadline.
enum Tranche { NonEchu, J0a30, J31a60, J61a90, Plus90, NombreTranches };

// The tranche of an invoice due on `echeance`, seen on `au`: due that very
// day, it is late by 0 days; not yet due only before its deadline.
Tranche tranche(const QDate& echeance, const QDate& au);

struct Ligne {
    qint64 code = 0;
    QString nom;
    QString prenom;
    std::array<double, NombreTranches> montants{};
    double total = 0;
    QDate plusAncienne; // date of the oldest unsettled invoice
};

// One line per person with unsettled rent invoices (not `Regle`, a
// `Solde` not zero), by name. An invoice's deadline is its
// `Date_limite_paiement`, or where there is none the deadline the
// invoicing settings give its date.
QList<Ligne> relances(const QSqlDatabase& db, const QDate& au);

// The lines as a table: the columns "Code personnel", "Nom", "Prénom", the
// five tranches, "Total dû" and "Plus ancienne facture"; amounts as
// numbers, the date as a date.
class Modele : public QAbstractTableModel {
public:
    explicit Modele(QList<Ligne> lignes, QObject* parent = nullptr);

    static constexpr int ColonneTotal = 3 + NombreTranches;
    static constexpr int ColonneDate = ColonneTotal + 1;
    static bool estMontant(int colonne) { return colonne >= 3 && colonne <= ColonneTotal; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const QList<Ligne>& lignes() const { return m_lignes; }

private:
    QList<Ligne> m_lignes;
};

} // namespace Impayes
