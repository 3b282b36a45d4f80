/*
 * Turns the "unpaid" arguments into a list of overdue rents as of one day. The path, day and
 * options are settled first; the database is then opened by surLaBase, which runs the lambda with
 * the connection. One model feeds both outputs, so the CSV file and the printed table hold the
 * same rows.
 */
#include "arguments.h"
#include "commandes.h"

#include "common/exporttableur.h"
#include "invoicing/impayes.h"

#include <QDate>

namespace Commandes {

int impayes(const QStringList& arguments, QTextStream& sortie) {
    const QString usageVerbe = QStringLiteral("unpaid CHEMIN [--au JJ/MM/AAAA] [--csv FICHIER]");
    const QString au = QStringLiteral("--au");
    const QString csv = QStringLiteral("--csv");
    const Arguments a = analyser(arguments, {au, csv});
    if (a.positionnels.size() != 1)
        usage(usageVerbe);
    QDate jour = QDate::currentDate();
    if (a.options.contains(au)) {
        // Without --au the day is today. The pattern wants two-digit days and months, so 1/2/2024
        // is refused and 01/02/2024 accepted.
        jour = QDate::fromString(a.options.value(au), QStringLiteral("dd/MM/yyyy"));
        if (!jour.isValid())
            throw LogeraError(NumeroErreur::Generique,
                              QStringLiteral("--au : « %1 » n'est pas une date JJ/MM/AAAA.")
                                  .arg(a.options.value(au)));
    }
    appliquerSymbole(a);
    return surLaBase(a.positionnels, usageVerbe, [&](const QSqlDatabase& db) {
        const Impayes::Modele modele(Impayes::relances(db, jour));
        if (a.options.contains(csv)) {
            // Written before the table is printed: if the export throws, nothing has gone to the
            // output yet.
            ExportTableur::ecrire(modele, Connexion::cheminAbsolu(a.options.value(csv)),
                                  ExportTableur::Format::Csv);
        }
        // The table as the user reads it, one person per line.
        QStringList titres;
        for (int c = 0; c < modele.columnCount(); ++c)
            titres << modele.headerData(c, Qt::Horizontal).toString();
        sortie << titres.join(QStringLiteral(" | ")) << '\n';
        for (int r = 0; r < modele.rowCount(); ++r) {
            QStringList valeurs;
            for (int c = 0; c < modele.columnCount(); ++c)
                valeurs << modele.data(modele.index(r, c)).toString().trimmed();
            sortie << valeurs.join(QStringLiteral(" | ")) << '\n';
        }
        return 0;
    });
}

} // namespace Commandes
