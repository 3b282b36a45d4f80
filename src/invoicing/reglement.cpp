/*
 * Reads a rent invoice for display and records payments on it. A payment is stored in one of two
 * ways: enregistrerReglement replaces the whole payment with what the user gives, while
 * ajouterVersement adds a sum to the deposit already there. Both read the invoice and update it
 * inside one Transaction, and both keep the same rule: a settled invoice has deposit 0 and balance
 * 0, any other has a balance equal to its total less its deposit.
 */
#include "reglement.h"

#include "common/logeraerror.h"
#include "common/moneyformat.h"
#include "common/session.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "db/transaction.h"
#include "reference/saisie.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace Facturation {

namespace {

constexpr int ErreurAucunEnregistrement = 3021;

// The column list becomes part of the SQL text, since names cannot be bound like values; it must
// therefore be a literal of the code, never something typed. The record returned holds the values
// and does not need the query any more.
QSqlRecord facture(const QSqlDatabase& db, qint64 numeroAuto, const QString& colonnes) {
    QSqlQuery q = Sql::executer(
        db, QStringLiteral("SELECT %1 FROM [Factures loyer] WHERE [Numero Auto]=?").arg(colonnes),
        {numeroAuto});
    if (!Sql::suivant(q))
        throw LogeraError(ErreurAucunEnregistrement,
                          QStringLiteral("Cette facture de loyer n'existe plus : elle a sans "
                                         "doute été supprimée."));
    return q.record();
}

// An amount of the invoice, Null read as 0.
double montant(const QSqlRecord& f, const char* colonne) {
    const QString nom = QString::fromUtf8(colonne);
    try {
        return ValeursBase::nombreLu(f.value(nom)).value_or(0.0);
    } catch (const ValeursBase::NombreIllisible& e) {
        // nombreLu receives only the value, so the column name is added here, where it is known.
        throw e.nomme(nom);
    }
}

QString texte(const QSqlRecord& f, const char* colonne) {
    return f.value(QString::fromUtf8(colonne)).toString();
}

// Title, first name and name of the person billed, those that are filled.
QString factureA(const QSqlDatabase& db, const QVariant& code) {
    QSqlQuery q = Sql::executer(
        db, QStringLiteral("SELECT Civilité, Prénom, Nom FROM Personnel WHERE [Code personnel]=?"),
        {code});
    // A deleted person does not prevent the invoice from being read: the number stands in for the
    // name.
    if (!Sql::suivant(q))
        return QStringLiteral("Facturé à la personne n° %1, dont la fiche n'existe plus")
            .arg(code.toString());
    QStringList parties;
    for (int i = 0; i < 3; ++i) {
        const QString partie = q.value(i).toString().trimmed();
        // Skipping empty parts before the join avoids double spaces when the title or first name
        // is not filled.
        if (!partie.isEmpty())
            parties << partie;
    }
    return QStringLiteral("Facturé à ") + parties.join(u' ');
}

// The month billed, read from the days billed: under bimonthly or quarterly
// billing `Mois` is the index of the period, not a month.
QString periode(const QSqlRecord& f) {
    const QStringList& mois = Session::courante().Nom_mois;
    const QDate debut = ValeursBase::date(f.value(QStringLiteral("Debut")));
    const QDate fin = ValeursBase::date(f.value(QStringLiteral("fin")));
    if (debut.isValid() && fin.isValid()) {
        // Days within one month give the month's name even when they cover only part of it; 1
        // March to 30 April gives both dates.
        if (debut.year() == fin.year() && debut.month() == fin.month())
            return QStringLiteral("Pour le mois de ") + mois.value(debut.month());
        return QStringLiteral("Pour la période du %1 au %2")
            .arg(Session::formatDate(debut), Session::formatDate(fin));
    }
    // Used only when a billed day is lacking. A Null or a value outside 1 … 12 gives an empty
    // text.
    const int m = f.value(QStringLiteral("Mois")).toInt();
    return m >= 1 && m <= 12 ? QStringLiteral("Pour le mois de ") + mois.value(m) : QString();
}

// A blank text is stored as Null; any other keeps the blanks around it.
QVariant texteOuNull(const QString& t) {
    return t.trimmed().isEmpty() ? QVariant() : QVariant(t);
}

QVariant dateOuNull(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace

DetailFactureLoyer lireDetailFactureLoyer(const QSqlDatabase& db, qint64 numeroAuto) {
    // Read first, so that a missing invoice throws before the person is looked up.
    const QSqlRecord f = facture(db, numeroAuto, QStringLiteral("*"));
    DetailFactureLoyer d;
    d.numeroAuto = numeroAuto;
    d.numero = texte(f, "Numero facture");
    d.dateFacture = ValeursBase::date(f.value(QStringLiteral("Date facture")));
    d.personne = f.value(QStringLiteral("Numero personnel")).toInt();
    d.factureA = factureA(db, f.value(QStringLiteral("Numero personnel")));
    d.periode = periode(f);
    d.loyer = montant(f, "Loyer");
    d.libelleCharge = texte(f, "Libelle charge");
    d.montantCharge = montant(f, "Montant charge");
    d.libelleChauffage = texte(f, "Libelle chauffage");
    d.montantChauffage = montant(f, "Montant chauffage");
    d.libelleLibre = texte(f, "libelle libre");
    d.montantLibre = montant(f, "Montant libre");
    d.total = montant(f, "Total");
    d.regle = ValeursBase::booleen(f.value(QStringLiteral("Regle")));
    d.acompte = montant(f, "Acompte");
    d.solde = montant(f, "Solde");
    d.moyen = texte(f, "Moyen_reglement");
    d.dateReglement = ValeursBase::date(f.value(QStringLiteral("Date_reglement")));
    d.dateLimite = ValeursBase::date(f.value(QStringLiteral("Date_limite_paiement")));
    d.notes = texte(f, "Notes");
    return d;
}

Montants montantsRegles(double total, bool regle, const QString& acompte) {
    // Returns before the deposit is read: on a settled invoice the text typed there is ignored,
    // even if it is not a number.
    if (regle)
        return {};
    Montants m;
    // A deposit is money: kept to the cent, as typed.
    m.acompte = arrondiDecimal(Saisie::nombre(acompte, QStringLiteral("Acompte")), 2);
    // A total of 500 with a deposit of 120.50 leaves 379.50. A total of -50 without deposit keeps
    // a balance of -50, but with a deposit of 10 it would reach -60 and is refused below.
    m.solde = arrondiPair(total - m.acompte, 2);
    // A credit (a negative total) stays due to the occupant as long as no
    // deposit is recorded against it.
    if (m.acompte > 0 && m.solde < 0)
        throw LogeraError(
            NumeroErreur::SaisieInvalide,
            QStringLiteral("Acompte : « %1 » dépasse le total de la facture (%2).")
                .arg(acompte.trimmed(), Session::courante().formatMonnaie(total).trimmed()));
    return m;
}

double enregistrerReglement(const QSqlDatabase& db, qint64 numeroAuto, const Reglement& r) {
    // The total read is the one the balance is written against.
    Transaction transaction(db);
    // Works on the Total stored, not on one the caller displayed earlier. A refusal is thrown
    // here, before the UPDATE.
    const Montants m = montantsRegles(
        montant(facture(db, numeroAuto, QStringLiteral("Total")), "Total"), r.regle, r.acompte);
    // Each field is overwritten: a means, date or note left blank erases the one stored. The
    // values are bound by position, so they must follow the order of the SET list, with the key
    // last.
    Sql::executer(db,
                  QStringLiteral("UPDATE [Factures loyer] SET Regle = ?, Acompte = ?, Solde = ?, "
                                 "Moyen_reglement = ?, Date_reglement = ?, Date_limite_paiement = "
                                 "?, Notes = ? WHERE [Numero Auto] = ?"),
                  {r.regle, m.acompte, m.solde, texteOuNull(r.moyen), dateOuNull(r.dateReglement),
                   dateOuNull(r.dateLimite), texteOuNull(r.notes), numeroAuto});
    transaction.valider();
    return m.solde;
}

double ajouterVersement(const QSqlDatabase& db, qint64 numeroAuto, const QString& versement,
                        const QString& moyen, const QDate& dateReglement) {
    // Rounded before the test, so that 0.004 becomes 0 and is refused like zero. This check needs
    // nothing from the database and comes before the transaction.
    const double verse = arrondiDecimal(Saisie::nombre(versement, QStringLiteral("Acompte")), 2);
    if (verse <= 0)
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("Acompte : « %1 » n'est pas un versement ; seul un "
                                         "montant supérieur à zéro peut être enregistré.")
                              .arg(versement.trimmed()));
    // What was paid and what is due are read where the payment is written.
    Transaction transaction(db);
    const QSqlRecord f = facture(db, numeroAuto,
                                 QStringLiteral("[Numero facture], Total, Acompte, Regle, "
                                                "Moyen_reglement, Date_reglement"));
    const Session& session = Session::courante();
    // Must come before the computation of what is due: a settled invoice is stored with a deposit
    // of 0, so its whole total would seem unpaid.
    if (ValeursBase::booleen(f.value(QStringLiteral("Regle"))))
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("La facture n° %1 est déjà réglée : aucun acompte ne peut "
                                         "y être ajouté.")
                              .arg(texte(f, "Numero facture")));
    const double total = montant(f, "Total");
    const double dejaVerse = arrondiDecimal(montant(f, "Acompte"), 2);
    // Computed again from the total and the deposit; the stored Solde is not consulted.
    const double du = arrondiPair(total - dejaVerse, 2);
    // The margin absorbs the inexactness of doubles yet stays below one cent: with 379.50 due,
    // 379.50 passes and 379.51 is refused. When nothing is due, or the invoice is a credit, even
    // one cent is too much.
    if (verse > du + 0.004)
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("Acompte : %1 dépasse ce qui reste dû sur la facture n° "
                                         "%2 (%3).")
                              .arg(session.formatMonnaie(verse).trimmed(),
                                   texte(f, "Numero facture"),
                                   session.formatMonnaie(du).trimmed()));
    // All that was due is paid: the invoice is settled, as the detail
    // dialog settles it.
    const bool regle = verse >= du - 0.004;
    // With a total of 500 and 120.50 already paid, a payment of 200 gives a deposit of 320.50 and
    // a balance of 179.50. A payment of 379.50 settles the invoice and puts both at 0, as
    // montantsRegles does.
    const double acompte = regle ? 0 : arrondiPair(dejaVerse + verse, 2);
    const double solde = regle ? 0 : arrondiPair(total - acompte, 2);
    // Unlike enregistrerReglement, a means or date not given keeps the stored value, which is why
    // both were read above; the payment deadline and the notes are not touched.
    Sql::executer(
        db,
        QStringLiteral("UPDATE [Factures loyer] SET Regle = ?, Acompte = ?, Solde = ?, "
                       "Moyen_reglement = ?, Date_reglement = ? WHERE [Numero Auto] = ?"),
        {regle, acompte, solde,
         moyen.trimmed().isEmpty() ? f.value(QStringLiteral("Moyen_reglement")) : QVariant(moyen),
         dateReglement.isValid() ? QVariant(dateReglement)
                                 : f.value(QStringLiteral("Date_reglement")),
         numeroAuto});
    // The balance is returned only once the payment has been committed.
    transaction.valider();
    return solde;
}

} // namespace Facturation
