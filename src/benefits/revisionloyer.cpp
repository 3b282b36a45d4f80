/*
 * Multiplies each staff rent by the ratio of the current index to the previous one, then stores
 * the current index as the previous one. Revision_loyer first takes the whole list from aReviser,
 * then updates those rows inside the same transaction. It is validated only after the last row, so
 * one unusable value leaves every rent as it was. Because the previous index moves with the rent,
 * a second run with unchanged indexes multiplies by 1.
 */
#include "revisionloyer.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "db/dbvalues.h"
#include "db/instructionrepetee.h"
#include "db/sql.h"
#include "db/transaction.h"

#include <cmath>

namespace Declarations {

namespace {

struct Revision {
    qint64 code;
    QString nom;
    QString prenom;
    double loyer;
    float icc;
    float precedent;

    QString personne() const { return personneNommee(nom, prenom, code); }
};

// The rows to revise: rent, index and previous index all numbers above 0.
// A value that is not a number stops the revision, naming the person.
QList<Revision> aReviser(const QSqlDatabase& db) {
    QList<Revision> lignes;
    InstructionRepetee lecture(
        db, QStringLiteral("SELECT [Code personnel], Nom, Prénom, Loyer, Icc, [Icc precedent] "
                           "FROM Personnel ORDER BY [Code personnel]"));
    while (lecture.ligneSuivante()) {
        const qint64 code = lecture.valeur(0).toLongLong();
        auto nombre = [&](int colonne, const char* champ, bool simple) {
            try {
                // Null is read as 0, so the test below leaves the row out instead of stopping the
                // revision.
                return ValeursBase::nombreLu(lecture.valeur(colonne), simple).value_or(0.0);
            } catch (const ValeursBase::NombreIllisible& e) {
                throw e.nomme(QString::fromUtf8(champ),
                              personneNommee(lecture.valeur(1).toString(),
                                             lecture.valeur(2).toString(), code));
            }
        };
        const double loyer = nombre(3, "Loyer", false);
        // The indexes are single precision.
        const double icc = nombre(4, "Icc", true);
        const double precedent = nombre(5, "Icc precedent", true);
        if (loyer > 0 && icc > 0 && precedent > 0)
            lignes.append({code, lecture.valeur(1).toString(), lecture.valeur(2).toString(), loyer,
                           static_cast<float>(icc), static_cast<float>(precedent)});
    }
    return lignes;
}

} // namespace

BilanTraitement Revision_loyer(const QSqlDatabase& db) {
    BilanTraitement bilan;
    // Declared before the transaction, so destroyed after it: boxes raised here wait until the
    // transaction has ended.
    MessagesDifferes messages;
    Transaction transaction(db);
    // Read inside the write transaction: no other program can change a rent
    // between its reading and its revision.
    QList<Revision> lignes;
    try {
        lignes = aReviser(db);
    } catch (const Sql::ErreurBase&) {
        // A database failure goes to the caller; only a bad value becomes an interrupted result.
        throw;
    } catch (const LogeraError& erreur) {
        afficherErreurStandard(erreur.numero(), erreur.description(),
                               QStringLiteral("Revision_loyer"), QStringLiteral("Declarations"));
        bilan.interrompu = true;
        return bilan;
    }
    // Counts only the rows to revise, not the whole staff.
    bilan.total = static_cast<int>(lignes.size());
    InstructionRepetee ecriture(
        db, QStringLiteral("UPDATE Personnel SET Loyer = ?, [Icc precedent] = ? WHERE [Code "
                           "personnel] = ?"));
    for (const Revision& l : lignes) {
        // Computed in double precision: a rent of 500 with indexes 120 and 100 gives 500 * 120 /
        // 100 = 600.
        const double loyer = (l.loyer * l.icc) / l.precedent;
        if (!std::isfinite(loyer)) {
            afficherErreurStandard(
                NumeroErreur::SaisieInvalide,
                QStringLiteral("Le loyer révisé dépasse les limites : vérifiez le loyer et les "
                               "indices de la fiche."),
                QStringLiteral("Revision_loyer"), QStringLiteral("Declarations"), l.personne());
            bilan.interrompu = true;
            bilan.personne = l.personne();
            // Rows already updated in this run are not kept, since the return skips valider.
            bilan.traites = 0;
            return bilan;
        }
        ecriture.lier(0, loyer);
        // Must be written together with the rent, or the next run would apply the same increase
        // again.
        ecriture.lier(1, static_cast<double>(l.icc));
        ecriture.lier(2, l.code);
        ecriture.executer();
        ++bilan.traites;
    }
    transaction.valider();
    return bilan;
}

} // namespace Declarations
