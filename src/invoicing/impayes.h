#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <array>

// Who still owes rent, and since when: the unsettled rent invoices of each
// person summed by how late they are on a given day.
namespace Impayes {

// How late an amount is: not yet due, then by days past its deadline.
enum Tranche { NonEchu, J0a30, J31a60, J61a90, Plus90, NombreTranches };

// The tranche of an invoice due on `echeance`, seen on `au`: due that very
// day, it is late by 0 days; not yet due only before its deadline.
Tranche tranche(const QDate& echeance, const QDate& au);

// The saved query listing every rent invoice not marked `Regle`, with its
// person; the columns named below.
inline const QString Requete = QStringLiteral("Relances des impayés");

// One unsettled rent invoice as the dunning list counts it.
struct Echeance {
    double du = 0;  // its `Solde`; where that is Null, `Total` less `Acompte`
    QDate echeance; // its deadline
};

// The deadlines the invoicing settings give, read once from Constantes.
class Echeancier {
public:
    explicit Echeancier(const QSqlDatabase& db);

    // An invoice's amount due and deadline: `Date_limite_paiement`, or
    // where there is none the deadline its date gets from the settings (no
    // date at all: none).
    Echeance echeance(const QVariant& solde, const QVariant& total, const QVariant& acompte,
                      const QVariant& dateLimite, const QVariant& dateFacture) const;

private:
    bool m_dateFixe = false;
    int m_limite = 0;
};

// Whether an amount due is worth a reminder: at least a cent.
bool estDu(double montant);

struct Ligne {
    qint64 code = 0;
    QString nom;
    QString prenom;
    std::array<double, NombreTranches> montants{};
    double total = 0;
    QDate plusAncienne; // date of the oldest unsettled invoice
};

// One line per person with unsettled rent invoices (not `Regle`, an
// amount due of a cent or more), by name, read through the saved query. An
// invoice without any deadline counts as due on `au`; an invoice dated
// after `au` is left out.
QList<Ligne> relances(const QSqlDatabase& db, const QDate& au);

// The lines as a table: the columns "Code personnel", "Nom", "Prénom", the
// five tranches, "Total dû" and "Plus ancienne facture"; amounts as
// numbers (shown in the money format, right-aligned, marked as money for a
// spreadsheet), the date as a date.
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
