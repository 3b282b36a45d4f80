/*
 * Runs the windowless overload under a progress display and turns both of its failures, a thrown
 * LogeraError and a result marked interrompu, into a message box and a false return. Callers
 * therefore test one boolean and show nothing themselves.
 */
#include "enregistrementfenetre.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/ui/progression.h"
#include "reference/enregistrementrecalcul.h"

namespace Reference {

bool enregistrerEtRecalculer(QWidget* parent, const QSqlDatabase& db,
                             const std::function<void()>& ecrire, const QString& procedure,
                             const QString& module) {
    Declarations::BilanTraitement bilan;
    try {
        // The progress object belongs to the try block, so it is destroyed before either message
        // box opens and cannot stay up behind it.
        ProgressionTravail progression(parent, QStringLiteral("Recalcul de toutes les fiches"));
        progression.etape(QStringLiteral("Recalcul des fiches du personnel..."));
        bilan = enregistrerEtRecalculer(db, ecrire, progression.rappel());
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), procedure, module);
        return false;
    }
    if (bilan.interrompu) {
        afficher({Message::Icone::Avertissement,
                  Message::Boutons::Ok,
                  QStringLiteral("Informations"),
                  QStringLiteral("Le recalcul s'est arrêté à la fiche de %1 : les modifications "
                                 "n'ont pas été enregistrées et aucune fiche n'a été modifiée.")
                      .arg(bilan.personne),
                  {}});
        return false;
    }
    return true;
}

} // namespace Reference
