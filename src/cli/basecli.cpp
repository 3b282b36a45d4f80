#include "arguments.h"
#include "commandes.h"

#include "db/sauvegarde.h"

#include <QFileInfo>

namespace Commandes {

int verifierBase(const QStringList& arguments, QTextStream& sortie) {
    return surLaBase(arguments, QStringLiteral("check CHEMIN"), [&](const QSqlDatabase& db) {
        const QStringList problemes = Sauvegarde::verifierIntegrite(db);
        if (!problemes.isEmpty())
            throw LogeraError(NumeroErreur::Generique,
                              QStringLiteral("Base endommagée : %1 ; restaurez une sauvegarde.")
                                  .arg(problemes.join(QStringLiteral(" ; "))));
        sortie << QStringLiteral("Base saine.\n");
        return 0;
    });
}

int compacterBase(const QStringList& arguments, QTextStream& sortie) {
    return surLaBase(arguments, QStringLiteral("compact CHEMIN"), [&](const QSqlDatabase& db) {
        const QString chemin = Sauvegarde::cheminBase(db);
        const qint64 avant = QFileInfo(chemin).size();
        Sauvegarde::compacter(db);
        sortie << QStringLiteral("Base compactée : %1 octets avant, %2 après.\n")
                      .arg(avant)
                      .arg(QFileInfo(chemin).size());
        return 0;
    });
}

} // namespace Commandes
