/*
 * Commits a change of settings only if the recalculation that follows it runs to its end, and
 * counts the staff rows attached to a value.
 */
#include "enregistrementrecalcul.h"

#include "common/messageservice.h"
#include "db/sql.h"
#include "db/transaction.h"

namespace Reference {

Declarations::BilanTraitement
enregistrerEtRecalculer(const QSqlDatabase& db, const std::function<void()>& ecrire,
                        const Declarations::Progression& progression) {
    // Declared before the transaction, hence destroyed after it.
    MessagesDifferes messages;
    Transaction transaction(db);
    ecrire();
    const Declarations::BilanTraitement bilan = Declarations::Recalcul_personne(db, progression);
    // Without this commit the settings just written are dropped too.
    if (!bilan.interrompu)
        transaction.valider();
    return bilan;
}

int personnesRattachees(const QSqlDatabase& db, const QString& colonne, const QVariant& valeur) {
    return Sql::valeur(db,
                       QStringLiteral("SELECT Count(*) FROM Personnel WHERE [%1] = ?").arg(colonne),
                       {valeur})
        .toInt();
}

} // namespace Reference
