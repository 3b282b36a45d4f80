/*
 * Makes the demonstration year's rent, heating and TEOM invoices, and invents payments for the
 * rent ones. facturerLoyers takes the billing interval and year from Constantes, walks the periods
 * due so far and creates an invoice for each paying occupant present. Each new key goes to
 * Reglements, which reads the total and deadline back from the row and may record a payment on it.
 * One random generator serves the whole run, so the order of periods and occupants decides which
 * invoice gets which draw.
 */
#include "demofactures.h"

#include "common/moneyformat.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "invoicing/creationfactureloyer.h"
#include "invoicing/facturationchauffage.h"
#include "invoicing/facturationteom.h"
#include "invoicing/numerotation.h"
#include "invoicing/periodes.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <vector>

namespace DonneesDemo {

namespace {

// regler draws an index below 5 into this list, so its length and that bound must change together.
const char16_t* const Moyens[] = {u"Chèque", u"Espèces", u"Prélevement", u"Carte bleue",
                                  u"Virement"};

struct Occupant {
    qint32 code;
    QDate debut;
    QDate fin;
};

// The paying occupants, in the order of their codes.
std::vector<Occupant> occupantsPayants(const QSqlDatabase& db) {
    std::vector<Occupant> occupants;
    // The order matters twice: it gives each occupant a rank in the invoice numbers and fixes the
    // sequence of random draws, so the same seed gives the same payments.
    QSqlQuery q = Sql::executer(
        db, QStringLiteral("SELECT [Code personnel], Début, Fin FROM Personnel WHERE Attribut = 0 "
                           "AND Loyer > 0 ORDER BY [Code personnel]"));
    while (Sql::suivant(q))
        occupants.push_back(
            {q.value(0).toInt(), ValeursBase::date(q.value(1)), ValeursBase::date(q.value(2))});
    return occupants;
}

// The last period invoiced by `aujourdhui`: the one that holds it in the
// working year, all of a past year, none of a year to come.
int dernierePeriode(Facturation::Intervalle intervalle, int annee, const QDate& aujourdhui) {
    const int periodes = Facturation::nombrePeriodes(intervalle);
    if (annee != aujourdhui.year())
        return annee < aujourdhui.year() ? periodes : 0;
    // Steps over the periods that ended before the date; one ending on that very day is still
    // current. With twelve calendar months and 15 March, periods 1 and 2 are passed and the result
    // is 3. The bound on k keeps the result within the year.
    int k = 1;
    while (k < periodes && Facturation::periode(intervalle, annee, k).fin < aujourdhui)
        ++k;
    return k;
}

// Payments as a bursar records them in the invoice detail: a settled
// invoice has no deposit and nothing due; a part-paid one is due its total
// less the deposit; both carry the date and the means of payment.
class Reglements {
public:
    Reglements(const QSqlDatabase& db, const QDate& aujourdhui, quint32 graine)
        : m_db(db), m_aujourdhui(aujourdhui), m_tirage(graine),
          m_ecriture(Sql::preparer(
              db, QStringLiteral("UPDATE [Factures loyer] SET Regle = ?, Acompte = ?, Solde = ?, "
                                 "Date_reglement = ?, Moyen_reglement = ? WHERE [Numero Auto] = "
                                 "?"))) {}

    void regler(qint64 cle, const QDate& dateFacture) {
        const QSqlRecord f = premiere(Sql::executer(
            m_db,
            QStringLiteral(
                "SELECT Total, Date_limite_paiement FROM [Factures loyer] WHERE [Numero Auto] = ?"),
            {cle}));
        const double total = ValeursBase::nombre(f.value(0));
        const bool echue = ValeursBase::date(f.value(1)) < m_aujourdhui;
        // The upper bound of bounded is excluded, so payment falls 3 to 40 days after the invoice,
        // cut back to the current date. An invoice of 1 March seen on 3 March is cut to 3 March,
        // before the 4th, and so stays unpaid below.
        const QDate paiement = std::min(dateFacture.addDays(m_tirage.bounded(3, 41)), m_aujourdhui);
        // A credit (a regularisation in the occupant's favour) is left as made.
        if (total <= 0 || paiement < dateFacture.addDays(3))
            return;
        // A single draw picks the outcome. Past the deadline, below 0.65 is settled, up to 0.77
        // part-paid, the rest unpaid; before it the limits are 0.3 and 0.42. A total under 20 in
        // the middle band stays unpaid.
        const double tirage = m_tirage.generateDouble();
        const double regle = echue ? 0.65 : 0.3;
        const QString moyen = QString::fromUtf16(Moyens[m_tirage.bounded(5)]);
        if (tirage < regle) {
            ecrire(cle, true, 0, 0, paiement, moyen);
        } else if (tirage < regle + 0.12 && total >= 20) {
            // A whole amount from 20 % to just under 70 % of the total: for 510 and a draw of 0.5,
            // 45 % is 229.5, so 229 is paid and 281 remains due.
            const double acompte = std::floor(total * (0.2 + 0.5 * m_tirage.generateDouble()));
            ecrire(cle, false, acompte, arrondiPair(total - acompte, 2), paiement, moyen);
        }
    }

private:
    static QSqlRecord premiere(QSqlQuery q) { return Sql::suivant(q) ? q.record() : QSqlRecord(); }

    void ecrire(qint64 cle, bool regle, double acompte, double solde, const QDate& date,
                const QString& moyen) {
        // The order follows the placeholders of the prepared UPDATE, with the key last for its
        // WHERE clause.
        const QVariantList valeurs = {regle, acompte, solde, date, moyen, cle};
        for (int i = 0; i < valeurs.size(); ++i)
            Sql::lier(m_ecriture, i, valeurs[i]);
        Sql::executerPrepare(m_ecriture);
    }

    QSqlDatabase m_db;
    QDate m_aujourdhui;
    QRandomGenerator m_tirage;
    // Prepared once in the constructor, then bound afresh for each payment.
    QSqlQuery m_ecriture;
};

} // namespace

void facturerLoyers(const QSqlDatabase& db, const QDate& aujourdhui, quint32 graine) {
    QSqlQuery c = Sql::executer(db, QStringLiteral("SELECT * FROM Constantes"));
    if (!Sql::suivant(c))
        return;
    const Facturation::Intervalle intervalle =
        Facturation::intervalle(c.value(QStringLiteral("Intervalle_facturation")).toString());
    const int annee = Declarations::anneeFacturee(c.record());
    const std::vector<Occupant> occupants = occupantsPayants(db);
    const Facturation::Proprietes_facture options;
    // Built outside the loop so that the generator runs on from period to period; a new one per
    // period would repeat the same draws.
    Reglements reglements(db, aujourdhui, graine);
    for (int k = 1; k <= dernierePeriode(intervalle, annee, aujourdhui); ++k) {
        const Facturation::Periode p = Facturation::periode(intervalle, annee, k);
        int rang = 0;
        for (const Occupant& o : occupants) {
            // Both ends count: someone who leaves on the first day of the period or arrives on its
            // last is still invoiced.
            if (o.debut > p.fin || o.fin < p.debut)
                continue;
            // The rank restarts at 1 in each period and moves on before the invoice is attempted,
            // so an occupant for whom none is made still uses up a number.
            const QString numero = Facturation::numeroGeneration(
                options, Facturation::FamilleFacture::Loyer, k, ++rang);
            const std::optional<qint64> cle =
                Declarations::creerFactureLoyer(db, o.code, k, numero, options, p.debut);
            if (cle)
                reglements.regler(*cle, p.debut);
        }
    }
}

void facturerChauffageEtTeom(const QSqlDatabase& db, const QDate& aujourdhui) {
    const Declarations::ReglagesChauffage reglages = Declarations::reglagesChauffage(db);
    if (reglages.intervalle) {
        for (int k = 1; k <= dernierePeriode(*reglages.intervalle, reglages.annee, aujourdhui); ++k)
            Declarations::genererFacturesChauffage(
                db, k, {}, Declarations::periodeChauffage(reglages, k).debut);
    }
    // A past year's refunds are dated 31 December, the current year's the current date.
    if (reglages.annee <= aujourdhui.year())
        Declarations::genererFacturesTeom(db, {},
                                          std::min(aujourdhui, QDate(reglages.annee, 12, 31)));
}

} // namespace DonneesDemo
