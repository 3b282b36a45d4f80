/*
 * Bills the TEOM tax to the persons subject to it, and lists, counts, deletes, reads and totals
 * the resulting invoices. A FacturationTeom object reads the rates and holds the insert statement;
 * the batch run and the individual invoice each build one inside their transaction, then call its
 * ecrire for each staff row. Rounding, amount in words and refusals therefore follow one path for
 * both. The batch run is refused as soon as the table holds any invoice, while an individual
 * invoice makes no such check. Invoices carry no period, so 0 is passed where the numbering
 * functions expect one.
 */
#include "facturationteom.h"

#include "nb2mot.h"
#include "numerotation.h"
#include "runfactures.h"

#include "benefits/calculavantages.h"
#include "common/logeraerror.h"
#include "common/moneyformat.h"
#include "common/session.h"
#include "db/dbvalues.h"
#include "db/instructionrepetee.h"
#include "db/sql.h"
#include "db/transaction.h"

#include <QSqlRecord>
#include <cmath>
#include <optional>

namespace Declarations {

namespace {

constexpr int ErreurAucunEnregistrement = 3021;

// The brackets are part of the value because the name contains a space and goes into SQL as it
// stands.
const QString TableTeom = QStringLiteral("[Factures TEOM]");

// A number of the row, Null as no value; a value that is not a number is
// refused, naming the column and, on a staff row, the person.
std::optional<double> nombre(const QSqlRecord& ligne, const QString& colonne) {
    try {
        return ValeursBase::nombreLu(ligne.value(colonne));
    } catch (const ValeursBase::NombreIllisible& e) {
        // The presence of a Nom column decides whether the error also names a person.
        throw e.nomme(colonne,
                      ligne.contains(QStringLiteral("Nom")) ? personneNommee(ligne) : QString());
    }
}

// Words of an amount rounded to the cent, in the session's currency.
QString enLettres(double montant) {
    // The argument is often a sum of two rounded amounts; rounding again removes binary residue,
    // as in 0.1 + 0.2, which is not exactly 0.3.
    return montantEnLettres(arrondiPair(montant, 2), Session::courante().Symbole_monnaie);
}

// The rates read once for a run, and the statement that stores the
// invoices; lives inside the caller's transaction.
class FacturationTeom {
public:
    // Needs an open transaction from the caller. A missing settings row or an empty rate throws
    // from here, so no object exists without a rate to apply.
    FacturationTeom(const QSqlDatabase& db, const QDate& dateFacture)
        : m_dateFacture(dateFacture),
          m_insertion(
              db, QStringLiteral("INSERT INTO [Factures TEOM] ([Numero facture], [Date facture], "
                                 "[Numero personnel], VLB, [Taux TEOM], [Taux frais de role], "
                                 "[Montant TEOM], [Montant libre], [libelle libre], [Montant "
                                 "TEOM lettre]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")) {
        QSqlQuery c = Sql::executer(db, QStringLiteral("Select * from constantes"));
        if (!Sql::suivant(c))
            throw LogeraError(ErreurAucunEnregistrement,
                              QStringLiteral("La table Constantes n'a aucune ligne."));
        const std::optional<double> taux = nombre(c.record(), QStringLiteral("Taxe TEOM"));
        // An empty rate would refund nothing, and the year could not be
        // generated again once the rate is known.
        if (!taux)
            throw LogeraError(NumeroErreur::SaisieInvalide,
                              QStringLiteral("La taxe TEOM n'est pas renseignée dans les "
                                             "constantes : aucune facture de TEOM n'est faite."));
        m_tauxTeom = *taux;
        // Unlike the tax rate, an empty fee rate is accepted as 0, which removes the surcharge and
        // leaves the tax itself.
        m_tauxFraisRole = nombre(c.record(), QStringLiteral("Taxe frais de role")).value_or(0.0);
    }

    // Stores the invoice of the staff row `p`; gives its key.
    qint64 ecrire(const QSqlRecord& p, const QString& numero,
                  const Facturation::Proprietes_facture& options) {
        const qint32 code = p.value(QStringLiteral("Code personnel")).toInt();
        const std::optional<double> vlb = nombre(p, QStringLiteral("Valeur locative brut"));
        // An empty rental value is refused so that nobody gets an invoice for nothing by omission;
        // a value entered as 0 passes.
        if (!vlb)
            throw ValeurManquante(QStringLiteral("Valeur locative brut"),
                                  ValeurManquante::Accord::Feminin, personneNommee(p));
        // Each amount to the cent, as printed; the words are those of their sum.
        const double montant = arrondiPair(montantTeom(*vlb, m_tauxTeom, m_tauxFraisRole), 2);
        Facturation::LigneLibre libre = Facturation::ligneLibre(options, code);
        libre.montant = arrondiPair(libre.montant, 2);
        // Made on the sum, this one test catches an overflow in either amount or in their
        // addition. It comes before the words are built and the row is inserted.
        if (!std::isfinite(montant + libre.montant))
            throw LogeraError(NumeroErreur::SaisieInvalide,
                              QStringLiteral("Le montant de la TEOM de %1 dépasse les limites : "
                                             "vérifiez la valeur locative brute de sa fiche.")
                                  .arg(personneNommee(p)));
        // Ten values in the order of the columns named in the constructor's INSERT. The rates are
        // stored with the invoice, so a later change in Constantes does not alter what it shows.
        const QVariantList valeurs = {
            numero,
            m_dateFacture,
            code,
            *vlb,
            m_tauxTeom,
            m_tauxFraisRole,
            montant,
            libre.montant,
            libre.libelle.isNull() ? QStringLiteral("") : libre.libelle, // "" rather than Null
            enLettres(libre.montant + montant),
        };
        return m_insertion.inserer(valeurs);
    }

private:
    QDate m_dateFacture;
    InstructionRepetee m_insertion;
    double m_tauxTeom = 0;
    double m_tauxFraisRole = 0;
};

// The columns an invoice reads of the person.
const QString ColonnesPersonne =
    QStringLiteral("[Code personnel], Nom, Prénom, [Valeur locative brut]");

// The persons a generation invoices: paying occupants subject to the tax.
const QString Soumises = QStringLiteral("Attribut = 0 AND soumis_teom <> 0");

} // namespace

double montantTeom(double valeurLocativeBrut, double tauxTeom, double tauxFraisRole) {
    // The tax applies to half the gross rental value, and the fee is a share of the tax added on
    // top. Rates act as plain factors, with no division by 100: for 2000, a rate of 0.1 and a fee
    // of 0.08, half is 1000, the tax 100 and the fee 8, giving 108.
    const double moitie = valeurLocativeBrut / 2;
    return tauxTeom * moitie * tauxFraisRole + tauxTeom * moitie;
}

bool teomFacturee(const QSqlDatabase& db) {
    // No year or person is compared: a single row, even from an individual invoice, makes this
    // true and blocks the batch run until the table is empty.
    return Sql::valeur(db, QStringLiteral("SELECT Count(*) FROM [Factures TEOM]")).toInt() > 0;
}

int personnesSoumises(const QSqlDatabase& db) {
    // Shares Soumises with the run's row query; changing the rule in one place keeps the count and
    // the rows together.
    return Sql::valeur(db,
                       QStringLiteral("Select count(*) as Total from personnel where ") + Soumises)
        .toInt();
}

int genererFacturesTeom(const QSqlDatabase& db, const Facturation::Proprietes_facture& options,
                        const QDate& dateFacture,
                        const std::function<void(int, int)>& progression) {
    // Empty until the checks have passed, because building it reads the rates and prepares the
    // insertion, which has to happen within the run's transaction.
    std::optional<FacturationTeom> facturation;
    return Facturation::genererFactures(
        db, options, [&] { return personnesSoumises(db); },
        [&](int total) {
            // Read inside the run's transaction: two runs cannot both find
            // the year without invoices.
            if (teomFacturee(db))
                throw Facturation::DejaFacturee(
                    NumeroErreur::SaisieInvalide,
                    QStringLiteral("Les factures de TEOM de l'année ont déjà été "
                                   "générées : la TEOM ne se génère qu'une fois par "
                                   "an."));
            // Receives the number of persons so that the whole range of typed numbers can be
            // checked before the first insertion.
            Facturation::verifierNumerosManuels(db, TableTeom, options,
                                                Facturation::FamilleFacture::Teom, 0, total);
            facturation.emplace(db, dateFacture);
        },
        [&] {
            // Sorting by code makes the numbering repeatable: the rank in this order is what
            // numeroGeneration receives.
            return QStringLiteral("Select ") + ColonnesPersonne +
                   QStringLiteral(" from personnel where ") + Soumises +
                   QStringLiteral(" ORDER BY [Code personnel]");
        },
        [&](const QSqlRecord& p, int rang) {
            facturation->ecrire(
                p,
                Facturation::numeroGeneration(options, Facturation::FamilleFacture::Teom, 0, rang),
                options);
        },
        progression);
}

qint64 creerFactureTeomIndividuelle(const QSqlDatabase& db, qint32 codePersonnel,
                                    const Facturation::Proprietes_facture& options,
                                    const QDate& dateFacture) {
    // The number is taken and the invoice stored together.
    Transaction transaction(db);
    // Selects by code alone, without Soumises and without looking for an earlier invoice, so the
    // caller decides whether this person should get one.
    QSqlQuery q = Sql::executer(db,
                                QStringLiteral("Select ") + ColonnesPersonne +
                                    QStringLiteral(" from personnel where [Code personnel] = ?"),
                                {codePersonnel});
    if (!Sql::suivant(q))
        throw LogeraError(
            ErreurAucunEnregistrement,
            QStringLiteral("Aucune personne ne porte le code %1.").arg(codePersonnel));
    const QSqlRecord p = q.record();
    // Built before the number is worked out, so an empty tax rate stops the operation first.
    FacturationTeom facturation(db, dateFacture);
    const qint64 cle = facturation.ecrire(
        p, Facturation::numeroIndividuel(db, options, Facturation::FamilleFacture::Teom, 0),
        options);
    // Without this call the invoice would not be kept; it has to follow the insertion and precede
    // the return of the key.
    transaction.valider();
    return cle;
}

QSqlQuery listeFacturesTeom(const QSqlDatabase& db) {
    // The INNER JOIN leaves out invoices whose person has no staff row. The row id, exposed as
    // Cle, is the key that lireDetailFactureTeom expects, and it also orders invoices under the
    // same name.
    return Sql::lecturePourGrille(
        db,
        QStringLiteral("SELECT Personnel.[Code personnel], Personnel.Civilité, Personnel.Nom, "
                       "Personnel.Prénom, [Factures TEOM].[Numero facture], [Factures TEOM].[Date "
                       "facture], [Factures TEOM].VLB, [Factures TEOM].[Taux TEOM], [Factures "
                       "TEOM].[Taux frais de role], [Factures TEOM].rowid AS Cle\n"
                       "FROM Personnel INNER JOIN [Factures TEOM] ON Personnel.[Code personnel] = "
                       "[Factures TEOM].[Numero personnel]\n"
                       "ORDER BY Nom, [Factures TEOM].rowid"));
}

int nombreFacturesTeom(const QSqlDatabase& db, qint32 codePersonnel) {
    return Sql::valeur(db,
                       QStringLiteral("SELECT Count(*) FROM [Factures TEOM] WHERE [Numero "
                                      "personnel] = ?"),
                       {codePersonnel})
        .toInt();
}

int supprimerFacturesTeom(const QSqlDatabase& db, qint32 codePersonnel) {
    // Removes all the TEOM invoices of the person, not a chosen one; nombreFacturesTeom gives the
    // number concerned beforehand.
    const int supprimees =
        Sql::executer(db, QStringLiteral("DELETE from [Factures TEOM] where [Numero personnel]=?"),
                      {codePersonnel})
            .numRowsAffected();
    // Zero means the invoices have gone in the meantime, and Qt gives -1 when the count is
    // unknown; both are reported as an error and not returned.
    if (supprimees < 1)
        throw LogeraError(ErreurAucunEnregistrement,
                          QStringLiteral("Cette personne n'a plus de facture de TEOM."));
    return supprimees;
}

DetailFactureTeom lireDetailFactureTeom(const QSqlDatabase& db, qint64 cle) {
    // The LEFT JOIN still returns an invoice whose person is gone; the title and names are then
    // empty in factureA.
    QSqlQuery q = Sql::executer(
        db,
        QStringLiteral("SELECT f.[Numero facture], f.[Date facture], f.[Montant TEOM], f.[Montant "
                       "libre], f.[libelle libre], p.Civilité, p.Nom, p.Prénom FROM [Factures "
                       "TEOM] AS f LEFT JOIN Personnel AS p ON p.[Code personnel] = f.[Numero "
                       "personnel] WHERE f.rowid = ?"),
        {cle});
    if (!Sql::suivant(q))
        throw LogeraError(ErreurAucunEnregistrement,
                          QStringLiteral("Cette facture n'existe plus."));
    const QSqlRecord r = q.record();
    DetailFactureTeom d;
    d.factureA = QStringLiteral("Facturé à ") + r.value(QStringLiteral("Civilité")).toString() +
                 u' ' + r.value(QStringLiteral("Prénom")).toString() + u' ' +
                 r.value(QStringLiteral("Nom")).toString();
    d.numero = r.value(QStringLiteral("Numero facture")).toString();
    d.dateFacture = ValeursBase::date(r.value(QStringLiteral("Date facture")));
    // A Null amount is shown as 0, but text that is not a number is still refused by nombre.
    d.montantTeom = nombre(r, QStringLiteral("Montant TEOM")).value_or(0.0);
    d.montantLibre = nombre(r, QStringLiteral("Montant libre")).value_or(0.0);
    d.libelleLibre = r.value(QStringLiteral("libelle libre")).toString();
    // Computed from the two stored amounts and not from the current rates, so it stays in line
    // with the words saved on the invoice.
    d.aPayer = d.montantLibre + d.montantTeom;
    return d;
}

QList<TotalTeomEtablissement> recapitulatifTeom(const QSqlDatabase& db) {
    // Inner joins mean that an establishment without invoices has no line, and that invoices of a
    // person without a known establishment are in no total. Grouping on the code as well as Numéro
    // keeps apart two establishments that share a number.
    QSqlQuery q = Sql::executer(
        db, QStringLiteral("SELECT e.[Code établissement], e.Numéro, Sum(f.[Montant TEOM]), "
                           "Sum(f.[Montant libre]) FROM (Etablissement AS e INNER JOIN Personnel "
                           "AS p ON e.[Code établissement] = p.Etablissement) INNER JOIN "
                           "[Factures TEOM] AS f ON p.[Code personnel] = f.[Numero personnel] "
                           "GROUP BY e.[Code établissement], e.Numéro ORDER BY e.Numéro, "
                           "e.[Code établissement]"));
    QList<TotalTeomEtablissement> totaux;
    while (Sql::suivant(q)) {
        TotalTeomEtablissement t;
        t.codeEtablissement = q.value(0).toLongLong();
        t.numero = q.value(1).toString();
        t.montantTeom = ValeursBase::nombre(q.value(2));
        t.montantLibre = ValeursBase::nombre(q.value(3));
        // Each total is rounded before the addition so that the words match the two figures as
        // shown to the cent: 10.50 and 108.00 give the words for 118.50.
        t.lettres = montantEnLettres(arrondiPair(t.montantLibre, 2) + arrondiPair(t.montantTeom, 2),
                                     Session::courante().Symbole_monnaie);
        totaux << t;
    }
    return totaux;
}

} // namespace Declarations
