/*
 * Adds a PDF action to a preview's tool bar and, when it is triggered, asks for a file, settles
 * its extension, checks for replacement and writes the report. Errors thrown while writing end in
 * the standard error box, and the preview stays open.
 */
#include "enregistrementpdf.h"

#include "common/fichierecrit.h"
#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "reports/rendu/miseenpage.h"
#include "reports/ui/apercuetat.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QToolBar>

namespace EnregistrementPdf {

namespace {

const QString Titre = QStringLiteral("Enregistrer en PDF");

void enregistrer(ApercuEtat* apercu, const Etats::DocumentEtat& document, const QDate& jour) {
    // The file dialog's own overwrite question is turned off because the name can still change
    // below; remplacementAccepte asks about the final one.
    QString fichier = QFileDialog::getSaveFileName(
        apercu, Titre, fichierPropose(document.titre, jour), QStringLiteral("Document PDF (*.pdf)"),
        nullptr, QFileDialog::DontConfirmOverwrite);
    if (fichier.isEmpty())
        return;
    // "bail" becomes "bail.pdf", while "BAIL.PDF" is kept as typed.
    if (!fichier.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        fichier += QStringLiteral(".pdf");
    if (!FichierEcrit::remplacementAccepte(fichier, Titre))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        Etats::ecrirePdf(document, fichier);
        QApplication::restoreOverrideCursor();
    } catch (const LogeraError& e) {
        // The wait cursor goes before the error box opens, so the user does not answer it under an
        // hourglass.
        QApplication::restoreOverrideCursor();
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Enregistrer_pdf"),
                               apercu->objectName());
    }
}

} // namespace

QString fichierPropose(const QString& titre, const QDate& jour) {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(FichierEcrit::nomDepuisTitre(titre + u' ' +
                                               jour.toString(QStringLiteral("yyyy-MM-dd"))) +
                  QStringLiteral(".pdf"));
}

void permettre(ApercuEtat* apercu, std::shared_ptr<const Etats::DocumentEtat> document,
               const QDate& jour) {
    QToolBar* barre = apercu->barre();
    barre->addSeparator();
    QAction* action = barre->addAction(Titre);
    action->setObjectName(QStringLiteral("Enregistrer_pdf"));
    action->setToolTip(QStringLiteral("Enregistrer l'état dans un fichier PDF"));
    // The lambda's shared pointer keeps the document alive for as long as the action can be
    // triggered.
    QObject::connect(action, &QAction::triggered, apercu,
                     [apercu, document, jour] { enregistrer(apercu, *document, jour); });
}

} // namespace EnregistrementPdf
