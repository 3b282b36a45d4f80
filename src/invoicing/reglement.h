#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// One rent invoice as its detail shows it, and the payment recorded on it.
namespace Facturation {

struct DetailFactureLoyer {
    qint64 numeroAuto = 0;
    QString numero;
    QDate dateFacture;
    qint32 personne = 0;
    // "Facturé à " followed by the person's title, first name and name.
    QString factureA;
    // "Pour le mois de " and the month billed; an invoice of several months
    // (bimonthly or quarterly billing) gives its first and last days.
    QString periode;
    double loyer = 0;
    QString libelleCharge;
    double montantCharge = 0;
    QString libelleChauffage;
    double montantChauffage = 0;
    QString libelleLibre;
    double montantLibre = 0;
    double total = 0;
    bool regle = false;
    double acompte = 0;
    double solde = 0;
    QString moyen;
    QDate dateReglement;
    QDate dateLimite;
    QString notes;
};

// Throws LogeraError when no invoice has this `Numero Auto`.
DetailFactureLoyer lireDetailFactureLoyer(const QSqlDatabase& db, qint64 numeroAuto);

// The payment as the user gives it; an invalid date is left Null.
struct Reglement {
    bool regle = false;
    QString acompte; // as typed, in the session's notation
    QString moyen;
    QDate dateReglement;
    QDate dateLimite;
    QString notes;
};

struct Montants {
    double acompte = 0;
    double solde = 0;
};

// Deposit and balance due of an invoice of this total: settled, nothing is
// due and no deposit kept; otherwise the total less the deposit (rounded to
// the cent). A deposit that is not a number, negative or larger than the
// total is refused (LogeraError naming "Acompte").
Montants montantsRegles(double total, bool regle, const QString& acompte);

// Stores the payment on the invoice and gives the balance due. A refusal,
// or an invoice that no longer exists, throws LogeraError and stores
// nothing.
double enregistrerReglement(const QSqlDatabase& db, qint64 numeroAuto, const Reglement& reglement);

// Records money received on the invoice: `versement` (as typed, in the
// session's notation) is added to what was already paid, with its means
// and date when given; a payment of all that is due settles the invoice.
// Refused (LogeraError, nothing stored), deciding under the write lock: an
// invoice already settled, an amount that is not a number or not above
// zero, or one beyond what is due. Gives the balance due.
double ajouterVersement(const QSqlDatabase& db, qint64 numeroAuto, const QString& versement,
                        const QString& moyen, const QDate& dateReglement);

} // namespace Facturation
