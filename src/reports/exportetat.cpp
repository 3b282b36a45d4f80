#include "exportetat.h"

#include "common/logeraerror.h"
#include "reports/lignesetat.h"
#include "reports/modelelignesetat.h"
#include "reports/tableetats.h"

#include <optional>

namespace Etats {

void exporterLignes(const QSqlDatabase& db, int numero, const QString& formule,
                    const QString& fichier, ExportTableur::Format format) {
    const std::optional<Etat> e = etat(numero);
    if (!e)
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("L'état n°%1 n'existe pas : les états sont numérotés "
                                         "de 1 à 20.")
                              .arg(numero));
    const ModeleLignesEtat modele(lireLignes(db, *e, formule));
    ExportTableur::ecrire(modele, fichier, format);
}

} // namespace Etats
