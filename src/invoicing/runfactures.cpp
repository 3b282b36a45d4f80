/*
 * Runs a batch of invoices as one unit: the caller supplies the counting, the checks, the
 * statement and the writing as functions, and they are called in that order inside one
 * transaction. Each row of persons gets the next rank and is handed to the writing function. The
 * commit is the last step, so an exception from a function or from the final check on the free
 * line leaves before it. The check of hand-typed numbers is a separate function, using the same
 * ranks from 1.
 */
#include "runfactures.h"

#include "benefits/calculavantages.h"
#include "common/messageservice.h"
#include "db/instructionrepetee.h"
#include "db/sql.h"
#include "db/transaction.h"

#include <QSet>

namespace Facturation {

namespace {

// Avoids naming the person twice. "Montant absent" with "NOM Prénom (code 7)" gives "NOM Prénom
// (code 7) : Montant absent"; a cause that already contains that exact text is returned unchanged.
QString nommerDans(const QString& cause, const QString& personne) {
    return cause.contains(personne) ? cause : QStringLiteral("%1 : %2").arg(personne, cause);
}

} // namespace

// The base is initialised before the members, so `qui` is still whole when nommerDans reads it,
// and is moved only afterwards.
FactureImpossible::FactureImpossible(const LogeraError& erreur, QString qui)
    : LogeraError(erreur.numero(), nommerDans(erreur.description(), qui)), personne(std::move(qui)),
      cause(erreur.description()) {}

void verifierNumerosManuels(const QSqlDatabase& db, const QString& table,
                            const Proprietes_facture& options, FamilleFacture famille,
                            int indicePeriode, int nombre) {
    if (options.Numerotation_automatique)
        return;
    QSet<QString> existants;
    // `table` goes into the statement as it stands, so it must be a valid SQL name with its
    // brackets.
    QSqlQuery q = Sql::executer(db, QStringLiteral("SELECT [Numero facture] FROM %1").arg(table));
    while (Sql::suivant(q))
        existants.insert(q.value(0).toString());
    // For `nombre` 3 the ranks 1, 2 and 3 are tried, and the first number already present stops
    // the check; for 0 nothing is tried.
    for (int rang = 1; rang <= nombre; ++rang) {
        const QString numero = numeroGeneration(options, famille, indicePeriode, rang);
        if (existants.contains(numero))
            throw LogeraError(NumeroErreur::SaisieInvalide,
                              QStringLiteral("Le numéro de facture « %1 » existe déjà : choisissez "
                                             "un autre premier numéro.")
                                  .arg(numero));
    }
}

int genererFactures(const QSqlDatabase& db, const Proprietes_facture& options,
                    const std::function<int()>& compter, const std::function<void(int)>& preparer,
                    const std::function<QString()>& personnes,
                    const std::function<void(const QSqlRecord&, int)>& facturer,
                    const std::function<void(int, int)>& progression) {
    // Declared before the transaction, hence destroyed after it, on success as on failure.
    MessagesDifferes messages;
    Transaction transaction(db);
    const int total = compter();
    preparer(total);
    InstructionRepetee q(db, personnes());
    // One record for every row, its values replaced.
    QSqlRecord p = q.enregistrement();
    // 0 means that there is no person to look for, so the check after the loop then passes.
    const qint32 personneLigne = options.Ligne_libre_demandee ? options.Code_personne_ligne : 0;
    bool ligneFacturee = personneLigne == 0;
    int rang = 0;
    while (q.ligneSuivante()) {
        q.remplir(p);
        ++rang;
        if (p.value(QStringLiteral("Code personnel")).toInt() == personneLigne)
            ligneFacturee = true;
        try {
            facturer(p, rang);
        } catch (const Sql::ErreurBase&) {
            // Handlers are tried in order: this one stands first so that a database failure is not
            // blamed on the person being invoiced.
            throw;
        } catch (const LogeraError& e) {
            throw FactureImpossible(e, Declarations::personneNommee(p));
        }
        if (progression)
            progression(rang, total);
    }
    // Known only when all rows have been read. With code 12 asked for and rows 3 and 8, both are
    // invoiced, then this throws before the commit.
    if (!ligneFacturee)
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("La ligne libre est demandée pour la personne de code "
                                         "%1, qui n'est pas facturée ici (aucune fiche ne porte "
                                         "ce code, ou son occupation ne donne pas lieu à cette "
                                         "facture) : rien n'a été créé.")
                              .arg(personneLigne));
    transaction.valider();
    // The rows really read, whereas `total` comes from `compter` and serves the preparation and
    // the progress.
    return rang;
}

} // namespace Facturation
