#include "exportetat.h"

#include "reports/modelelignesetat.h"

#include <QRegularExpression>

namespace Etats {

int exporterLignes(const QSqlDatabase& db, const DemandeEtat& demande, const QString& fichier,
                   ExportTableur::Format format, const QString& dossier) {
    DonneesEtat donnees = lireDonnees(db, demande, dossier);
    const QSet<qsizetype> monnaie = colonnesMonnaie(donnees, dossier);
    ExportTableur::Options options;
    // A sheet's name: 31 characters at most, none of : \ / ? * [ ].
    static const QRegularExpression interdits(QStringLiteral(R"([:\\/?*\[\]])"));
    options.feuille = QString(donnees.etat.titre).remove(interdits).left(31).trimmed();
    const ModeleLignesEtat modele(std::move(donnees.lignes), monnaie);
    ExportTableur::ecrire(modele, fichier, format, options);
    return modele.rowCount();
}

} // namespace Etats
