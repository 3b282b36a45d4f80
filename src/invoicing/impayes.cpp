/*
 * Builds the dunning list: unsettled rent invoices are read through a saved query, given an amount
 * due and a deadline, and summed per person into tranches of lateness. Echeancier holds the
 * payment settings, so they are read once and not for each invoice. Modele then shows the finished
 * lines as a flat table, with raw values for editing or export and formatted ones for display.
 */
#include "impayes.h"

#include "common/exporttableur.h"
#include "common/session.h"
#include "datelimite.h"
#include "db/dbvalues.h"
#include "db/sql.h"

#include <QMap>

#include <cmath>

namespace Impayes {

// Upper bounds are inclusive: due on 1 March, an invoice is 30 days late on 31 March (J0a30) and
// 31 days late on 1 April (J31a60). An invalid date gives a difference of 0, hence J0a30.
Tranche tranche(const QDate& echeance, const QDate& au) {
    const qint64 retard = echeance.daysTo(au);
    if (retard < 0)
        return NonEchu;
    if (retard <= 30)
        return J0a30;
    if (retard <= 60)
        return J31a60;
    if (retard <= 90)
        return J61a90;
    return Plus90;
}

Echeancier::Echeancier(const QSqlDatabase& db) {
    QSqlQuery c = Sql::executer(
        db, QStringLiteral("SELECT Mde_calc_date_limit_paiment_fix, [Limite paiement] FROM "
                           "Constantes"));
    // Without a row in Constantes the defaults stay: no fixed date and a limit of 0.
    if (Sql::suivant(c)) {
        m_dateFixe = ValeursBase::booleen(c.value(0));
        // The limit is interpreted according to m_dateFixe, which must therefore be read first.
        m_limite = Facturation::limitePaiement(m_dateFixe, ValeursBase::nombre(c.value(1)));
    }
}

Echeance Echeancier::echeance(const QVariant& solde, const QVariant& total, const QVariant& acompte,
                              const QVariant& dateLimite, const QVariant& dateFacture) const {
    Echeance e;
    // A `Solde` of 0 is a real balance and is kept; just a Null one is rebuilt. With `Total` 500
    // and `Acompte` 200 that gives 300.
    e.du = solde.isNull() ? ValeursBase::nombre(total) - ValeursBase::nombre(acompte)
                          : ValeursBase::nombre(solde);
    e.echeance = ValeursBase::date(dateLimite);
    if (!e.echeance.isValid())
        e.echeance =
            Facturation::dateLimitePaiement(ValeursBase::date(dateFacture), m_dateFixe, m_limite);
    return e;
}

// Half a cent is the smallest amount that rounds to a cent, so residues of binary arithmetic are
// ignored. The absolute value keeps credits too: -20 passes and lowers the person's total.
bool estDu(double montant) {
    return std::abs(montant) >= 0.005;
}

QList<Ligne> relances(const QSqlDatabase& db, const QDate& au) {
    const Echeancier echeancier(db);
    QSqlQuery q = Sql::executer(
        db, QStringLiteral("SELECT [Code personnel], Nom, Prénom, Solde, Total, Acompte, "
                           "Date_limite_paiement, [Date facture] FROM [%1] ORDER BY Nom, "
                           "Prénom, [Code personnel]")
                .arg(Requete));
    QList<Ligne> lignes;
    // Maps a person's code to his position in `lignes`. Lines are created at the first invoice
    // met, so their order is the query's sort by name.
    QMap<qint64, qsizetype> rang;
    while (Sql::suivant(q)) {
        // An invoice made after the day of the situation was not owed then.
        const QDate dateFacture = ValeursBase::date(q.value(7));
        if (dateFacture.isValid() && dateFacture > au)
            continue;
        const Echeance e =
            echeancier.echeance(q.value(3), q.value(4), q.value(5), q.value(6), q.value(7));
        // Skipped before any line is created, so negligible amounts alone do not list a person. A
        // debt and a credit that cancel out do leave a line with a total of 0.
        if (!estDu(e.du))
            continue;
        const qint64 code = q.value(0).toLongLong();
        if (!rang.contains(code)) {
            rang.insert(code, lignes.size());
            lignes.append({code, q.value(1).toString(), q.value(2).toString(), {}, 0, {}});
        }
        // Taken after the append, which may move the elements and invalidate an earlier reference.
        Ligne& l = lignes[rang.value(code)];
        // With 100 due 40 days ago and 50 due 5 days ago, J31a60 gets 100, J0a30 gets 50 and the
        // total is 150.
        l.montants[tranche(e.echeance.isValid() ? e.echeance : au, au)] += e.du;
        l.total += e.du;
        if (dateFacture.isValid() && (!l.plusAncienne.isValid() || dateFacture < l.plusAncienne))
            l.plusAncienne = dateFacture;
    }
    // Sums of amounts to the cent: no trace of binary fractions in a file.
    for (Ligne& l : lignes) {
        for (double& m : l.montants)
            m = std::round(m * 100) / 100;
        l.total = std::round(l.total * 100) / 100;
    }
    return lignes;
}

Modele::Modele(QList<Ligne> lignes, QObject* parent)
    : QAbstractTableModel(parent), m_lignes(std::move(lignes)) {}

int Modele::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : int(m_lignes.size());
}

int Modele::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColonneDate + 1;
}

QVariant Modele::data(const QModelIndex& index, int role) const {
    if (index.isValid() && role == Qt::TextAlignmentRole && estMontant(index.column()))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Ligne& l = m_lignes.at(index.row());
    // Columns 0 to 2 identify the person, 3 to 7 follow the order of the Tranche values, 8 is the
    // total and 9 the date. A new tranche shifts the last two through ColonneTotal.
    const int c = index.column();
    QVariant valeur;
    if (c == 0)
        valeur = l.code;
    else if (c == 1)
        valeur = l.nom;
    else if (c == 2)
        valeur = l.prenom;
    else if (c < ColonneTotal)
        valeur = l.montants[c - 3];
    else if (c == ColonneTotal)
        valeur = l.total;
    else
        valeur = l.plusAncienne;
    // Gives the number or date itself, so that sorting or export does not have to parse formatted
    // text.
    if (role == Qt::EditRole)
        return valeur;
    if (estMontant(c))
        return Session::courante().formatMonnaie(valeur.toDouble());
    if (c == ColonneDate)
        return Session::formatDate(l.plusAncienne);
    return valeur;
}

QVariant Modele::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == ExportTableur::RoleMonnaie)
        return estMontant(section);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // One title per column, in the order used by data(): ten entries for columns 0 to ColonneDate.
    // A new tranche needs its title here, or the last index would run past the array.
    static const char* const Titres[] = {
        "Code personnel", "Nom",   "Prénom",     "Non échu", "0-30",
        "31-60",          "61-90", "Plus de 90", "Total dû", "Plus ancienne facture"};
    return section >= 0 && section <= ColonneDate ? QString::fromUtf8(Titres[section]) : QVariant();
}

} // namespace Impayes
