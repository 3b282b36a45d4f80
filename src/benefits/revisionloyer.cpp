#include "revisionloyer.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "db/sql.h"
#include "db/transaction.h"

namespace Declarations {

BilanTraitement Revision_loyer(const QSqlDatabase& db) {
    struct Ligne {
        QVariant code;
        QString nom;
        double loyer;
        double icc;
        double precedent;
    };
    // Read first: the revision changes the columns that select the rows.
    QList<Ligne> lignes;
    QSqlQuery lecture = Sql::executer(
        db, QStringLiteral("SELECT [Code personnel], Nom, Loyer, Icc, [Icc precedent] FROM "
                           "Personnel WHERE Loyer >0 AND Icc >0 AND [Icc precedent]>0"));
    while (lecture.next()) {
        // The indexes are single precision.
        lignes.append({lecture.value(0), lecture.value(1).toString(), lecture.value(2).toDouble(),
                       static_cast<float>(lecture.value(3).toDouble()),
                       static_cast<float>(lecture.value(4).toDouble())});
    }
    lecture.finish();

    BilanTraitement bilan;
    bilan.total = static_cast<int>(lignes.size());
    QSqlQuery ecriture = Sql::preparer(
        db, QStringLiteral("UPDATE Personnel SET Loyer = ?, [Icc precedent] = ? WHERE [Code "
                           "personnel] = ?"));
    Transaction transaction(db);
    for (const Ligne& l : lignes) {
        try {
            Sql::lier(ecriture, 0, (l.loyer * l.icc) / l.precedent);
            Sql::lier(ecriture, 1, l.icc);
            Sql::lier(ecriture, 2, l.code);
            Sql::executerPrepare(ecriture);
        } catch (const LogeraError& erreur) {
            afficherErreurStandard(erreur.numero(), erreur.description(),
                                   QStringLiteral("Revision_loyer"),
                                   QStringLiteral("Declarations"));
            bilan.interrompu = true;
            bilan.personne = l.nom;
            break;
        }
        ++bilan.traites;
    }
    transaction.valider();
    return bilan;
}

} // namespace Declarations
