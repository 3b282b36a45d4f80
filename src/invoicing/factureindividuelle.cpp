/*
 * Makes a rent invoice for one person and one month of the working year, and prorates a stored
 * rent over such a month. The prorated figure and the duplicate test share the same month bounds,
 * derived from the year held in Constantes. Creation reads the typed rent first, then does the
 * duplicate check, the numbering, the calculation and the writing inside one transaction, which
 * valider closes.
 */
#include "factureindividuelle.h"

#include "creationfactureloyer.h"
#include "numerotation.h"
#include "periodes.h"
#include "runfactures.h"

#include "benefits/calculavantages.h"
#include "common/logeraerror.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "db/transaction.h"
#include "reference/saisie.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace Declarations {

namespace {

constexpr int ErreurAucunEnregistrement = 3021;

// Gives a record without fields when the query has no row. Callers test isEmpty() for that, since
// a row that was found has its columns even if their values are Null.
QSqlRecord premiereLigne(QSqlQuery q) {
    return Sql::suivant(q) ? q.record() : QSqlRecord();
}

QSqlRecord personne(const QSqlDatabase& db, qint32 code) {
    const QSqlRecord p = premiereLigne(Sql::executer(
        db, QStringLiteral("SELECT * FROM Personnel WHERE [Code personnel]=?"), {code}));
    if (p.isEmpty())
        throw LogeraError(ErreurAucunEnregistrement,
                          QStringLiteral("Aucune personne ne porte le code %1.").arg(code));
    return p;
}

// The column name and its grammatical gender go into the error, which also names the person, so
// the user knows which record to complete.
QDate dateRequise(const QSqlRecord& p, const QString& colonne, ValeurManquante::Accord accord) {
    const QDate d = ValeursBase::date(p.value(colonne));
    if (!d.isValid())
        throw ValeurManquante(colonne, accord, personneNommee(p));
    return d;
}

// The month of the working year, whatever the billing interval.
Facturation::Periode moisDeLAnnee(const QSqlDatabase& db, int mois) {
    const QSqlRecord constantes =
        premiereLigne(Sql::executer(db, QStringLiteral("SELECT * FROM Constantes")));
    if (constantes.isEmpty())
        throw LogeraError(ErreurAucunEnregistrement,
                          QStringLiteral("La table Constantes n'a aucune ligne."));
    // Mensuel is imposed here, so `mois` is a calendar month even when the settings bill by a
    // longer interval.
    return Facturation::periode(Facturation::Intervalle::Mensuel, anneeFacturee(constantes), mois);
}

} // namespace

// The occupancy is clipped to the month and both end days count. In a 30-day month, a rent of 300
// and an arrival on the 16th give 14 + 1 = 15 days, so 15 × (300 ÷ 30) = 150.
float Calcul_loyer_porata(const QSqlDatabase& db, qint32 codePersonnel, int mois) {
    // Answers before any read, so a form with no person or month chosen yet gets 0 and not an
    // error.
    if (codePersonnel <= 0 || mois <= 0)
        return 0;
    const QSqlRecord p = personne(db, codePersonnel);
    const Facturation::Periode m = moisDeLAnnee(db, mois);
    const QDate debut = std::max(
        m.debut, dateRequise(p, QStringLiteral("Début"), ValeurManquante::Accord::Masculin));
    const QDate fin =
        std::min(m.fin, dateRequise(p, QStringLiteral("Fin"), ValeurManquante::Accord::Feminin));
    // An occupancy outside the month covers none of its days.
    const int jours = std::max(0, static_cast<int>(debut.daysTo(fin)) + 1);
    double loyer = 0;
    try {
        // A missing rent counts as 0, while text that cannot be read as a number is an error,
        // rethrown with the column and the person named.
        loyer = ValeursBase::nombreLu(p.value(QStringLiteral("Loyer"))).value_or(0.0);
    } catch (const ValeursBase::NombreIllisible& e) {
        throw e.nomme(QStringLiteral("Loyer"), personneNommee(p));
    }
    return static_cast<float>(jours * (loyer / m.jours()));
}

qint64 creerFactureLoyerIndividuelle(const QSqlDatabase& db, qint32 codePersonnel, int mois,
                                     const QString& loyerTexte,
                                     const Facturation::Proprietes_facture& options,
                                     const QDate& dateFacture, Facturation::Doublon doublon) {
    // Read before the transaction opens, so a mistyped amount is refused without holding the
    // database.
    const double loyer = Saisie::nombre(loyerTexte, QStringLiteral("Montant du loyer"));
    // The number is taken and the invoice stored together: no other program
    // can take the same automatic number, nor make the same invoice, in
    // between.
    Transaction transaction(db);
    if (doublon == Facturation::Doublon::Refuse && factureExistePourLeMois(db, codePersonnel, mois))
        throw Facturation::DejaFacturee(
            NumeroErreur::Generique,
            QStringLiteral("La personne de code %1 a déjà une facture de loyer pour ce mois-ci : "
                           "rien n'a été créé.")
                .arg(codePersonnel));
    const QSqlRecord p = personne(db, codePersonnel);
    FacturationLoyer facturation(db, dateFacture);
    const QString numero =
        Facturation::numeroIndividuel(db, options, Facturation::FamilleFacture::Loyer, mois);
    // calculerIndividuelle takes the typed rent, not the person's `Loyer`; ecrire then stores the
    // result and gives the key returned below.
    const qint64 cle =
        facturation.ecrire(facturation.calculerIndividuelle(p, mois, loyer, numero, options));
    // Must stay the last step that can fail: an exception thrown earlier leaves the function
    // before anything is confirmed.
    transaction.valider();
    return cle;
}

bool factureExistePourLeMois(const QSqlDatabase& db, qint32 codePersonnel, int mois) {
    const Facturation::Periode m = moisDeLAnnee(db, mois);
    // Two ranges overlap when each starts no later than the other ends. A January to March invoice
    // therefore counts for February, and a row whose `Debut` or `fin` is Null does not match.
    return Sql::valeur(db,
                       QStringLiteral("SELECT count(*) FROM [Factures loyer] WHERE [Numero "
                                      "personnel] = ? AND Debut <= ? AND fin >= ?"),
                       {codePersonnel, m.fin, m.debut})
               .toInt() > 0;
}

} // namespace Declarations
