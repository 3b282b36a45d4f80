/*
 * Turns a report into painted pages on a paged device. The page is set first, because the text
 * area it yields is the size the parts are laid out to; the parts are then counted, and drawn one
 * after the other with a footer under each page. The PDF export runs the same path into a
 * temporary file that replaces the target only at the end.
 */
#include "miseenpage.h"

#include "common/causesysteme.h"
#include "common/logeraerror.h"
#include "reports/rendu/partiesdisposees.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <memory>

namespace Etats {

namespace {

constexpr qreal MargeMm = 15;
constexpr qreal PiedMm = 8; // the footer's band at the bottom of each page
const QString Police = QStringLiteral("DejaVu Sans");

// An inch is 25.4 mm, so the 8 mm footer at 300 dpi takes 8 * 300 / 25.4, about 94.5 pixels.
qreal mmVersPixels(qreal mm, const QPaintDevice& appareil) {
    return mm * appareil.logicalDpiY() / 25.4;
}

} // namespace

GeometriePages preparerPages(const DocumentEtat& document, QPagedPaintDevice& appareil) {
    appareil.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), document.paysage ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(MargeMm, MargeMm, MargeMm, MargeMm), QPageLayout::Millimeter));
    GeometriePages r;
    r.feuille = appareil.pageLayout().fullRectPixels(appareil.logicalDpiX());
    r.zone = appareil.pageLayout().paintRectPixels(appareil.logicalDpiX());
    r.pied = mmVersPixels(PiedMm, appareil);
    // The footer's band is taken out of the printable zone before any layout, so the text breaks
    // above it and cannot run into it.
    r.texte = QSizeF(r.zone.width(), r.zone.height() - r.pied);
    return r;
}

QFont policeEtat() {
    QFont police(Police);
    police.setPointSizeF(10);
    return police;
}

void dessinerPage(QPainter& p, QTextDocument& partie, int i, const GeometriePages& geometrie,
                  const QString& titre, int numero, int pages) {
    const QSizeF& page = geometrie.texte;
    p.save();
    // The layout stacks a part's pages in one tall column. With pages 1000 high, page 2 covers
    // 2000 to 3000: the painter moves up by 2000 and the rectangle keeps the neighbouring pages
    // out.
    p.translate(0, -i * page.height());
    partie.drawContents(&p, QRectF(QPointF(0, i * page.height()), page));
    p.restore();

    // A second save, taken after the shift is undone: the band is placed from the zone's top left,
    // and the small font and grey pen must not reach the next page.
    p.save();
    QFont police(Police);
    police.setPointSizeF(8);
    p.setFont(police);
    p.setPen(Qt::darkGray);
    const QRectF bande(0, page.height(), page.width(), geometrie.pied);
    p.drawLine(bande.topLeft(), bande.topRight());
    p.drawText(bande, Qt::AlignLeft | Qt::AlignBottom, titre);
    p.drawText(bande, Qt::AlignRight | Qt::AlignBottom,
               pages > 0 ? QStringLiteral("Page %1 / %2").arg(numero).arg(pages)
                         : QStringLiteral("Page %1").arg(numero));
    p.restore();
}

int dessiner(const DocumentEtat& document, QPagedPaintDevice& appareil,
             const ProgressionPages& progression) {
    const GeometriePages geometrie = preparerPages(document, appareil);
    // Each part laid out on its own, at the device's own resolution so that
    // what is measured is what is drawn; the pages are counted before any
    // is drawn, for the footers.
    PartiesDisposees parties(document.parties, appareil, geometrie.texte, policeEtat(),
                             progression);
    const int pages = parties.pages();

    QPainter p(&appareil);
    // The painter is inactive when the device could not be started, for instance a printer that
    // refuses the job; stopping here avoids reporting pages that were never painted.
    if (!p.isActive())
        throw LogeraError(
            NumeroErreur::Generique,
            QStringLiteral("Impossible de dessiner l'état « %1 ».").arg(document.titre));
    int numero = 0;
    for (int partie = 0; partie < parties.nombre(); ++partie) {
        // Owned by this turn of the loop, so a part is freed before the next one is asked for.
        const std::unique_ptr<QTextDocument> texte = parties.suivante();
        for (int i = 0; i < texte->pageCount(); ++i) {
            // Starting the painter already opens the first page; asking for one before it would
            // leave a blank sheet in front. The test uses the report's running number, so each
            // later part also starts on a new page.
            if (numero > 0)
                appareil.newPage();
            ++numero;
            dessinerPage(p, *texte, i, geometrie, document.titre, numero, pages);
            if (progression)
                progression(numero, pages);
        }
    }
    return pages;
}

void ecrirePdf(const DocumentEtat& document, const QString& chemin) {
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        throw LogeraError(
            NumeroErreur::Generique,
            QStringLiteral("Impossible d'écrire le fichier « %1 » : %2.")
                .arg(QDir::toNativeSeparators(chemin), CauseSysteme::fichier(fichier)));
    {
        QPdfWriter pdf(&fichier);
        pdf.setResolution(300);
        pdf.setTitle(document.titre);
        pdf.setCreator(QStringLiteral("Logera"));
        dessiner(document, pdf);
    } // the writer finishes the file when it goes
    // Commit puts the temporary file in place of the target. If the drawing throws, this is not
    // reached and a file already at that path keeps its content.
    if (!fichier.commit())
        throw LogeraError(
            NumeroErreur::Generique,
            QStringLiteral("Impossible d'écrire le fichier « %1 » : %2.")
                .arg(QDir::toNativeSeparators(chemin), CauseSysteme::fichier(fichier)));
}

} // namespace Etats
