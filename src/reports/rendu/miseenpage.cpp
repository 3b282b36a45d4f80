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

qreal mmVersPixels(qreal mm, const QPaintDevice& appareil) {
    return mm * appareil.logicalDpiY() / 25.4;
}

void dessinerPied(QPainter& p, const QRectF& bande, const QString& titre, int page, int pages) {
    p.save();
    QFont police(Police);
    police.setPointSizeF(8);
    p.setFont(police);
    p.setPen(Qt::darkGray);
    p.drawLine(bande.topLeft(), bande.topRight());
    p.drawText(bande, Qt::AlignLeft | Qt::AlignBottom, titre);
    p.drawText(bande, Qt::AlignRight | Qt::AlignBottom,
               QStringLiteral("Page %1 / %2").arg(page).arg(pages));
    p.restore();
}

} // namespace

int dessiner(const DocumentEtat& document, QPagedPaintDevice& appareil,
             const ProgressionPages& progression) {
    appareil.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), document.paysage ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(MargeMm, MargeMm, MargeMm, MargeMm), QPageLayout::Millimeter));
    const QRect zone = appareil.pageLayout().paintRectPixels(appareil.logicalDpiX());
    const qreal pied = mmVersPixels(PiedMm, appareil);

    // Each part laid out on its own, at the device's own resolution so that
    // what is measured is what is drawn; the pages are counted before any
    // is drawn, for the footers.
    const QSizeF page(zone.width(), zone.height() - pied);
    QFont police(Police);
    police.setPointSizeF(10);
    PartiesDisposees parties(document.html, appareil, page, police, progression);
    const int pages = parties.pages();

    QPainter p(&appareil);
    if (!p.isActive())
        throw LogeraError(
            NumeroErreur::Generique,
            QStringLiteral("Impossible de dessiner l'état « %1 ».").arg(document.titre));
    int numero = 0;
    for (int partie = 0; partie < parties.nombre(); ++partie) {
        const std::unique_ptr<QTextDocument> texte = parties.suivante();
        for (int i = 0; i < texte->pageCount(); ++i) {
            if (numero > 0)
                appareil.newPage();
            ++numero;
            p.save();
            p.translate(0, -i * page.height());
            texte->drawContents(&p, QRectF(QPointF(0, i * page.height()), page));
            p.restore();
            dessinerPied(p, QRectF(0, page.height(), page.width(), pied), document.titre, numero,
                         pages);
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
    if (!fichier.commit())
        throw LogeraError(
            NumeroErreur::Generique,
            QStringLiteral("Impossible d'écrire le fichier « %1 » : %2.")
                .arg(QDir::toNativeSeparators(chemin), CauseSysteme::fichier(fichier)));
}

} // namespace Etats
