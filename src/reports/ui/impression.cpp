#include "impression.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/ui/exportgrille.h"
#include "common/ui/placementfenetre.h"
#include "common/ui/progression.h"
#include "reports/documentetat.h"
#include "reports/exportetat.h"
#include "reports/rendu/miseenpage.h"
#include "reports/tableetats.h"
#include "reports/ui/enregistrementpdf.h"
#include "shell/ui/imprimante.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>
#include <memory>

namespace {

void signalerEchec(const LogeraError& e) {
    afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Impression"),
                           QStringLiteral("Declarations"));
}

// Paints the document on the preview's pages, the page count growing in a
// progress box. A failure closes the preview after the standard box.
void dessinerApercu(QPrintPreviewDialog* apercu, const Etats::DocumentEtat& document,
                    QPrinter* imprimante) {
    try {
        ProgressionTravail progression(apercu, document.titre);
        progression.etape(QStringLiteral("Mise en page de l'état..."));
        const auto rappel = progression.rappel();
        Etats::dessiner(document, *imprimante, [&](int faites, int total) {
            rappel(faites, total);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const LogeraError& e) {
        signalerEchec(e);
        QMetaObject::invokeMethod(apercu, &QDialog::reject, Qt::QueuedConnection);
    }
}

// The preview's "Exporter les données": the records the report prints, as a
// spreadsheet, beside printing.
void permettreExport(QPrintPreviewDialog* apercu, const QSqlDatabase& db,
                     const Etats::DemandeEtat& demande, const QString& titre) {
    auto* barre = apercu->findChild<QToolBar*>();
    if (!barre)
        return;
    barre->addSeparator();
    QAction* action = barre->addAction(QStringLiteral("Exporter les données"));
    action->setObjectName(QStringLiteral("Exporter_donnees"));
    action->setToolTip(QStringLiteral("Enregistrer les lignes de l'état en classeur ou en CSV"));
    QObject::connect(action, &QAction::triggered, apercu, [apercu, db, demande, titre] {
        const QString fichier = ExportGrille::choisirFichier(apercu, titre);
        if (fichier.isEmpty())
            return;
        try {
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
    auto document = std::make_shared<Etats::DocumentEtat>();
    Etats::DemandeEtat demande;
    try {
        ProgressionTravail progression(parent, QStringLiteral("Impression"));
        progression.etape(QStringLiteral("Lecture des données de l'état..."));
        demande.numero = numero;
        if (dateEdition.isValid())
            demande.dateEdition = dateEdition;
        demande.formule = formule;
        demande.valeurs = Etats::valeursNommees(db, numero, dates);
        *document = Etats::composer(db, demande);
    } catch (const LogeraError& e) {
        signalerEchec(e);
        return;
    }

    QWidget* modal = QApplication::activeModalWidget();
    auto* apercu =
        new QPrintPreviewDialog(&Imprimante::courante(), modal ? modal : parent, Qt::Window);
    apercu->setObjectName(QStringLiteral("Apercu"));
    apercu->setAttribute(Qt::WA_DeleteOnClose);
    apercu->setWindowTitle(document->titre);
    QObject::connect(apercu, &QPrintPreviewDialog::paintRequested, apercu,
                     [apercu, document](QPrinter* imprimante) {
                         dessinerApercu(apercu, *document, imprimante);
                     });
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
