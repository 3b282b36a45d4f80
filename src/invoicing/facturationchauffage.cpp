/*
 * Bills heating by radiator: the settings row and a staff row become an amount and a stored
 * invoice, and stored invoices can be listed, read or deleted. Both ways of creating one end in
 * ecrire, which takes the billed days and amount from calculChauffage, adds the free line and
 * inserts the row. The batch run hands its checks, row query and per-person work to
 * genererFactures as callbacks, while the individual invoice opens its own transaction. Settings
 * are read anew for each run, count or individual invoice, and the period index has to belong to
 * the interval they define.
 */
#include "facturationchauffage.h"

#include "creationfactureloyer.h"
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

namespace Declarations {

namespace {

constexpr int ErreurAucunEnregistrement = 3021;

// A number of the row, Null read as 0; a value that is not a number is
// refused, naming the column and, on a staff row, the person.
double nombre(const QSqlRecord& ligne, const QString& colonne) {
    try {
        return ValeursBase::nombreLu(ligne.value(colonne)).value_or(0.0);
    } catch (const ValeursBase::NombreIllisible& e) {
        // The column Code personnel tells a staff row from a row of Constantes or an invoice
        // detail, whose error then names the column alone.
        throw e.nomme(colonne, ligne.contains(QStringLiteral("Code personnel"))
                                   ? personneNommee(ligne)
                                   : QString());
    }
}

// The persons to invoice for a period: no benefit, radiators, an occupancy
// that overlaps it (an occupancy without end is not invoiced).
QString condition(const Facturation::Periode& p) {
    // The dates go into the SQL text as month/day/year between # marks, so the order of their
    // parts matters. Both bounds are inclusive: for January, an occupancy ending on the 1st or
    // starting on the 31st is selected. A Null date makes its comparison fail and leaves the
    // person out.
    return QStringLiteral("Attribut = 0 and radiateur > 0 AND fin >=#%1# AND Début<=#%2#")
        .arg(p.debut.toString(QStringLiteral("MM/dd/yyyy")),
             p.fin.toString(QStringLiteral("MM/dd/yyyy")));
}

// The twelve placeholders are filled by position from the list built in ecrire; a column added or
// moved here has to be added or moved there too.
const QString InsertionChauffage = QStringLiteral(
    "INSERT INTO [Factures chauffage] ([Numero facture], [Date facture], [Numero personnel], "
    "[Nombre radiateur], [Somme annuelle], Periode, Montant, Debut, Fin, [Montant libre], "
    "[libelle libre], [Montant lettre]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// An empty heating price would bill nothing: no invoice is made.
void tarifRequis(const ReglagesChauffage& r) {
    // Tests the flag and not the amount, so a price entered as 0 passes while an empty one is
    // refused.
    if (!r.tarifRenseigne)
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("Le tarif du chauffage n'est pas renseigné dans les "
                                         "constantes : aucune facture de chauffage n'est faite."));
}

// Computes and stores one person's invoice; gives its key. Each amount is
// stored to the cent and the words are those of their sum.
qint64 ecrire(InstructionRepetee& insertion, const ReglagesChauffage& r, const QSqlRecord& p,
              int indice, const QString& numero, const Facturation::Proprietes_facture& options,
              const QDate& dateFacture, bool parQuinzaine) {
    const double radiateurs = nombre(p, QStringLiteral("Radiateur"));
    // Gives the billed bounds together with the amount, and throws before anything is inserted
    // when the occupancy misses the period.
    MontantChauffage m =
        calculChauffage(r, indice, radiateurs, ValeursBase::date(p.value(QStringLiteral("Début"))),
                        ValeursBase::date(p.value(QStringLiteral("Fin"))), parQuinzaine);
    // Rounding comes before the sum: 9.863 is stored as 9.86, and with a free amount of 5 the
    // words are made from 14.86.
    m.montant = arrondiPair(m.montant, 2);
    const qint32 code = p.value(QStringLiteral("Code personnel")).toInt();
    Facturation::LigneLibre libre = Facturation::ligneLibre(options, code);
    libre.montant = arrondiPair(libre.montant, 2);
    // Follows the column order of InsertionChauffage. Debut and Fin receive the days billed, which
    // may be narrower than the period, and Somme annuelle receives the price of one radiator, not
    // multiplied by their number.
    const QVariantList valeurs = {
        numero,
        dateFacture,
        code,
        radiateurs,
        r.tarif,
        indice,
        m.montant,
        m.debut,
        m.fin,
        libre.montant,
        libre.libelle.isNull() ? QStringLiteral("") : libre.libelle, // "" rather than Null
        montantEnLettres(arrondiPair(libre.montant + m.montant, 2),
                         Session::courante().Symbole_monnaie),
    };
    return insertion.inserer(valeurs);
}

} // namespace

std::optional<Facturation::Intervalle> intervalleChauffage(const QString& texte) {
    // The comparison is exact, including case, so "mensuel" defines no interval.
    if (texte == QLatin1String("Mensuel"))
        return Facturation::Intervalle::Mensuel;
    if (texte == QLatin1String("Trimestriel"))
        return Facturation::Intervalle::Trimestriel;
    return std::nullopt;
}

ReglagesChauffage reglagesChauffage(const QSqlDatabase& db) {
    // No filter or order is given: the first row returned supplies the settings.
    QSqlQuery q = Sql::executer(db, QStringLiteral("SELECT * FROM Constantes"));
    if (!Sql::suivant(q))
        throw LogeraError(ErreurAucunEnregistrement,
                          QStringLiteral("La table Constantes n'a aucune ligne."));
    const QSqlRecord c = q.record();
    ReglagesChauffage r;
    r.annee = anneeFacturee(c);
    r.intervalle =
        intervalleChauffage(c.value(QStringLiteral("Intervalle facturation")).toString());
    r.tarif = nombre(c, QStringLiteral("Tarif chauffage"));
    // Kept apart from the amount because nombre has already turned an empty price into 0, after
    // which the two cases look alike.
    r.tarifRenseigne = !c.value(QStringLiteral("Tarif chauffage")).isNull();
    r.parQuinzaine = ValeursBase::booleen(c.value(QStringLiteral("Chauffage_prorata")));
    return r;
}

Facturation::Periode periodeChauffage(const ReglagesChauffage& reglages, int indice) {
    // Callers that should give 0 for an undefined interval test it before coming here; the others
    // let this refusal through.
    if (!reglages.intervalle)
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("L'intervalle de facturation du chauffage n'est ni "
                                         "mensuel ni trimestriel : il ne définit aucune "
                                         "période."));
    return Facturation::periode(*reglages.intervalle, reglages.annee, indice);
}

MontantChauffage calculChauffage(const ReglagesChauffage& reglages, int indice, double radiateurs,
                                 const QDate& debutOccupation, const QDate& finOccupation,
                                 bool parQuinzaine) {
    // Comes first because it throws on a missing interval, which makes the dereference below
    // valid.
    const Facturation::Periode periode = periodeChauffage(reglages, indice);
    const double annuel = reglages.tarif * radiateurs;
    // Starts from the full period: at 120 a year per radiator, 2 radiators cost 240, so 20 for a
    // month or 60 for a quarter. The bounds and the amount are then corrected below if the
    // occupancy is shorter.
    MontantChauffage m{periode.debut, periode.fin,
                       annuel / Facturation::nombrePeriodes(*reglages.intervalle)};
    // The bounds can only move inwards; an occupancy wider than the period, or an invalid date,
    // leaves them unchanged.
    if (debutOccupation.isValid() && debutOccupation > periode.debut)
        m.debut = debutOccupation;
    if (finOccupation.isValid() && finOccupation < periode.fin)
        m.fin = finOccupation;
    // For March, an occupancy starting on 5 April gives a start after 31 March and stops here.
    // This matters for the individual invoice, which picks its person by code without applying
    // condition.
    if (m.debut > m.fin)
        throw LogeraError(
            NumeroErreur::SaisieInvalide,
            QStringLiteral("L'occupation du logement ne recouvre pas la période "
                           "facturée, du %1 au %2.")
                .arg(Session::formatDate(periode.debut), Session::formatDate(periode.fin)));
    // Part of a period: the days billed at the annual price by day.
    if (m.debut != periode.debut || m.fin != periode.fin)
        m.montant = joursInclus(m.debut, m.fin) * (annuel / periode.debut.daysInYear());
    // Applied last, so it overrides both earlier amounts, even for a full period, while the
    // clipped bounds stay. Two fortnights at 120 for 2 radiators give 120 * (2 * 2/12), about 40;
    // no fortnight gives 0.
    if (parQuinzaine) {
        // The quotient is held in single precision and widened afterwards. Changing its type can
        // alter the last digits, and so the cent of an amount close to a rounding limit.
        const float quinzaines =
            Recherche_quinzaine_chauffage(reglages.annee, m.debut, m.fin) / 12.0f;
        m.montant = reglages.tarif * (radiateurs * static_cast<double>(quinzaines));
    }
    return m;
}

bool periodeChauffageFacturee(const QSqlDatabase& db, int indicePeriode) {
    // Looks at the period number alone, whatever the person or the invoice date, so one individual
    // invoice is enough to block a later run for that period.
    return Sql::valeur(
               db, QStringLiteral("SELECT Count(*) FROM [Factures chauffage] WHERE Periode = ?"),
               {indicePeriode})
               .toInt() > 0;
}

int personnesAChauffer(const QSqlDatabase& db, int indicePeriode) {
    const ReglagesChauffage r = reglagesChauffage(db);
    if (!r.intervalle)
        return 0;
    // Uses the same condition as the run's row query, so that the total announced and the persons
    // read follow one rule.
    return Sql::valeur(db, QStringLiteral("Select count(*) as Total from personnel where ") +
                               condition(periodeChauffage(r, indicePeriode)))
        .toInt();
}

int genererFacturesChauffage(const QSqlDatabase& db, int indicePeriode,
                             const Facturation::Proprietes_facture& options,
                             const QDate& dateFacture,
                             const std::function<void(int, int)>& progression) {
    const ReglagesChauffage r = reglagesChauffage(db);
    // An undefined interval ends quietly with 0, before periodeChauffage would throw. A bad index
    // or an empty price still throws, and does so before the run begins.
    if (!r.intervalle)
        return 0;
    const Facturation::Periode periode = periodeChauffage(r, indicePeriode);
    tarifRequis(r);
    // Declared outside the callbacks so that the one statement serves every person, but left empty
    // until the checks have passed.
    std::optional<InstructionRepetee> insertion;
    return Facturation::genererFactures(
        db, options, [&] { return personnesAChauffer(db, indicePeriode); },
        [&](int total) {
            // The test belongs in this callback, inside the run's transaction; made earlier, it
            // would let another program add invoices between the check and the inserts.
            if (periodeChauffageFacturee(db, indicePeriode))
                throw Facturation::DejaFacturee::periode(QStringLiteral("chauffage"),
                                                         indicePeriode);
            Facturation::verifierNumerosManuels(db, QStringLiteral("[Factures chauffage]"), options,
                                                Facturation::FamilleFacture::Chauffage,
                                                indicePeriode, total);
            insertion.emplace(db, InsertionChauffage);
        },
        [&] {
            // The order by code decides which number each person gets, since the rank of the row
            // is passed to numeroGeneration.
            return QStringLiteral("Select [Code personnel], Nom, Prénom, Début, Fin, Radiateur "
                                  "from personnel where ") +
                   condition(periode) + QStringLiteral(" ORDER BY [Code personnel]");
        },
        [&](const QSqlRecord& p, int rang) {
            // The key returned is not needed here. Any exception passes through to
            // genererFactures, which gives up the whole run.
            ecrire(*insertion, r, p, indicePeriode,
                   Facturation::numeroGeneration(options, Facturation::FamilleFacture::Chauffage,
                                                 indicePeriode, rang),
                   options, dateFacture, r.parQuinzaine);
        },
        progression);
}

qint64 creerFactureChauffageIndividuelle(const QSqlDatabase& db, qint32 codePersonnel,
                                         int indicePeriode,
                                         const Facturation::Proprietes_facture& options,
                                         const QDate& dateFacture, Facturation::Doublon doublon) {
    // The number is taken and the invoice stored together: no other program
    // can take the same automatic number, nor make the same invoice, in
    // between.
    Transaction transaction(db);
    // Stays after the opening of the transaction, so that the answer still holds when the row is
    // inserted. With Doublon::Accepte the query is skipped and a second invoice is allowed.
    if (doublon == Facturation::Doublon::Refuse &&
        factureChauffageExiste(db, codePersonnel, indicePeriode))
        throw Facturation::DejaFacturee(
            NumeroErreur::Generique,
            QStringLiteral("La personne de code %1 a déjà une facture de chauffage pour cette "
                           "période : rien n'a été créé.")
                .arg(codePersonnel));
    const ReglagesChauffage r = reglagesChauffage(db);
    tarifRequis(r);
    // Neither Attribut nor the number of radiators is tested: an individual invoice can be made
    // for someone the batch run leaves out.
    QSqlQuery personne = Sql::executer(
        db, QStringLiteral("Select * from personnel where [Code personnel]=?"), {codePersonnel});
    if (!Sql::suivant(personne))
        throw LogeraError(
            ErreurAucunEnregistrement,
            QStringLiteral("Aucune personne ne porte le code %1.").arg(codePersonnel));
    InstructionRepetee insertion(db, InsertionChauffage);
    // The number is worked out as an argument, before ecrire computes anything. The final false
    // turns fortnights off whatever Chauffage_prorata says, so a partial period is billed by days.
    const qint64 cle =
        ecrire(insertion, r, personne.record(), indicePeriode,
               Facturation::numeroIndividuel(db, options, Facturation::FamilleFacture::Chauffage,
                                             indicePeriode),
               options, dateFacture, false);
    // Comes after the insertion, and is the point from which the number and the invoice are kept;
    // an exception above skips it.
    transaction.valider();
    return cle;
}

bool factureChauffageExiste(const QSqlDatabase& db, qint32 codePersonnel, int indicePeriode) {
    return Sql::valeur(db,
                       QStringLiteral("SELECT count(*) FROM [Factures chauffage] WHERE [Numero "
                                      "personnel] = ? AND Periode = ?"),
                       {codePersonnel, indicePeriode})
               .toInt() > 0;
}

QSqlQuery listeFacturesChauffage(const QSqlDatabase& db, int indicePeriode) {
    // The table has no key column of its own: its row id stands for one.
    const QString source = QStringLiteral(
        "SELECT DISTINCTROW Personnel.[Code personnel],Personnel.Civilité, Personnel.Nom, "
        "Personnel.Prénom, [Factures chauffage].[Date facture], [Factures chauffage].[Nombre "
        "radiateur], [Factures chauffage].[Somme annuelle], Personnel.Fin, Personnel.Début, "
        "[Factures chauffage].Periode, [Factures chauffage].[Numero facture], [Factures "
        "chauffage].rowid AS Cle\n"
        "FROM Personnel INNER JOIN [Factures chauffage] ON Personnel.[Code personnel] = "
        "[Factures chauffage].[Numero personnel]\n");
    // Cle settles ties between persons of the same name, or several invoices of one person, so the
    // grid keeps a steady order.
    const QString ordre = QStringLiteral("ORDER BY Periode,Nom,Cle;");
    if (indicePeriode == 0)
        return Sql::lecturePourGrille(db, source + ordre);
    return Sql::lecturePourGrille(
        db, source + QStringLiteral("WHERE [Factures chauffage].Periode = ?\n") + ordre,
        {indicePeriode});
}

int supprimerFacturesChauffage(const QSqlDatabase& db, qint32 codePersonnel, int periode) {
    // Finding nothing to delete is not an error here: the result is then 0.
    return Sql::executer(db,
                         QStringLiteral("DELETE from [Factures chauffage] where [Numero "
                                        "personnel]=? AND Periode = ?"),
                         {codePersonnel, periode})
        .numRowsAffected();
}

DetailFactureChauffage lireFactureChauffage(const QSqlDatabase& db, qint64 cle) {
    // The LEFT JOIN keeps an invoice readable when its person has no staff row any more, whereas
    // the list, with its INNER JOIN, does not show it.
    QSqlQuery q = Sql::executer(
        db,
        QStringLiteral("SELECT [Factures chauffage].[Numero facture], [Factures chauffage].[Date "
                       "facture], [Factures chauffage].Periode, [Factures chauffage].Montant, "
                       "[Factures chauffage].[Montant libre], [Factures chauffage].[libelle "
                       "libre], Personnel.Civilité, Personnel.Prénom, Personnel.Nom FROM "
                       "[Factures chauffage] LEFT JOIN Personnel ON Personnel.[Code personnel] = "
                       "[Factures chauffage].[Numero personnel] WHERE [Factures chauffage].rowid "
                       "= ?"),
        {cle});
    if (!Sql::suivant(q))
        throw LogeraError(ErreurAucunEnregistrement,
                          QStringLiteral("Cette facture n'existe plus."));
    const QSqlRecord f = q.record();
    DetailFactureChauffage d;
    d.numero = f.value(QStringLiteral("Numero facture")).toString();
    d.dateFacture = ValeursBase::date(f.value(QStringLiteral("Date facture")));
    // The three texts are given in a single call to arg, so a name that itself contains "%2" is
    // not taken for a placeholder. Null parts come out as empty text.
    d.factureA = QStringLiteral("Facturé à %1 %2 %3")
                     .arg(f.value(QStringLiteral("Civilité")).toString(),
                          f.value(QStringLiteral("Prénom")).toString(),
                          f.value(QStringLiteral("Nom")).toString());
    d.periode = f.value(QStringLiteral("Periode")).toInt();
    d.montant = nombre(f, QStringLiteral("Montant"));
    d.montantLibre = nombre(f, QStringLiteral("Montant libre"));
    d.libelleLibre = f.value(QStringLiteral("libelle libre")).toString();
    return d;
}

} // namespace Declarations
