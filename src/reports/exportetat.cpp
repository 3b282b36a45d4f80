/*
 * Writes a report's records to a spreadsheet, using the same reading as the printed document.
 */
#include "exportetat.h"

#include "reports/modelelignesetat.h"

namespace Etats {

int exporterLignes(const QSqlDatabase& db, const DemandeEtat& demande, const QString& fichier,
                   ExportTableur::Format format, const QString& dossier) {
    DonneesEtat donnees = lireDonnees(db, demande, dossier);
    // Found before the records are moved into the model below, because it reads their column
    // names.
    const QSet<qsizetype> monnaie = colonnesMonnaie(donnees, dossier);
    ExportTableur::Options options;
    options.feuille = ExportTableur::nomDeFeuille(donnees.etat.titre);
    const ModeleLignesEtat modele(std::move(donnees.lignes), monnaie);
    ExportTableur::ecrire(modele, fichier, format, options);
    return modele.rowCount();
}

} // namespace Etats
