/*
 * Composes a report from its request, then opens it in a preview fitted with a PDF action and an
 * export action. The request is built once and copied into the export action, so exporting uses
 * the same formula, values and date as the pages shown. Composition must succeed before a window
 * is created; errors caught on the way end in the same error box. Whether a modal dialog is active
 * decides between a blocking preview and an independent one.
 */
#include "impression.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/ui/exportgrille.h"
#include "common/ui/placementfenetre.h"
#include "common/ui/progression.h"
#include "reports/documentetat.h"
#include "reports/exportetat.h"
#include "reports/tableetats.h"
#include "reports/ui/apercuetat.h"
#include "reports/ui/enregistrementpdf.h"

#include <QApplication>
#include <QToolBar>
#include <memory>

namespace {

void signalerEchec(const LogeraError& e) {
    afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Impression"),
                           QStringLiteral("Declarations"));
}

// The preview's "Exporter les données": the records the report prints, as a
// spreadsheet, beside printing.
void permettreExport(ApercuEtat* apercu, const QSqlDatabase& db, const Etats::DemandeEtat& demande,
                     const QString& titre) {
    QToolBar* barre = apercu->barre();
    barre->addSeparator();
    QAction* action = barre->addAction(QStringLiteral("Exporter les données"));
    action->setObjectName(QStringLiteral("Exporter_donnees"));
    action->setToolTip(QStringLiteral("Enregistrer les lignes de l'état en classeur ou en CSV"));
    // Captured by value, because the preview can outlive the call to Impression that made these
    // objects.
    QObject::connect(action, &QAction::triggered, apercu, [apercu, db, demande, titre] {
        const QString fichier = ExportGrille::choisirFichier(apercu, titre);
        if (fichier.isEmpty())
            return;
        try {
            // The chosen file's name decides the format written.
            const int lignes = Etats::exporterLignes(db, demande, fichier,
                                                     ExportTableur::formatDuFichier(fichier));
            ExportGrille::annoncer(lignes, fichier);
        } catch (const LogeraError& e) {
            signalerEchec(e);
        }
    });
}

} // namespace

void Impression(QWidget* parent, const QSqlDatabase& db, int numero, const QString& formule,
                const Etats::DatesContrat& dates, const QDate& dateEdition) {
    // Shared between the preview and its PDF action, so neither has to outlive the other.
    auto document = std::make_shared<Etats::DocumentEtat>();
    Etats::DemandeEtat demande;
    try {
        // Its scope is the try block: it is destroyed before the error box or the preview opens.
        ProgressionTravail progression(parent, QStringLiteral("Impression"));
        progression.etape(QStringLiteral("Lecture des données de l'état..."));
        demande.numero = numero;
        // Without a valid date the request keeps the one it was constructed with, which also names
        // the PDF below.
        if (dateEdition.isValid())
            demande.dateEdition = dateEdition;
        demande.formule = formule;
        demande.valeurs = Etats::valeursNommees(db, numero, dates);
        *document = Etats::composerEnParties(db, demande);
    } catch (const LogeraError& e) {
        signalerEchec(e);
        return;
    }

    // Looked up after the progress object is gone. A preview opened from a modal dialog must be
    // its child and modal in turn, or the dialog would block input to it.
    QWidget* modal = QApplication::activeModalWidget();
    auto* apercu = new ApercuEtat(document, modal ? modal : parent);
    // The preview deletes itself on closing, including at the end of exec(), so the pointer must
    // not be used after that call.
    apercu->setAttribute(Qt::WA_DeleteOnClose);
    EnregistrementPdf::permettre(apercu, document, demande.dateEdition);
    permettreExport(apercu, db, demande, document->titre);
    // Large enough to read a page at once, whole on the main window's screen.
    PlacementFenetre::placer(apercu, 0.85);
    if (modal) {
        apercu->exec();
        return;
    }
    apercu->show();
}
