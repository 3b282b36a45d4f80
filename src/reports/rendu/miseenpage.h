#pragma once

#include "reports/documentetat.h"

#include <QFont>
#include <QRect>
#include <QSizeF>
#include <functional>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

// Lays a report out on A4 pages and paints them: the template's
// orientation, margins, table headers repeated on each page, a page break
// before every block that asks for one, and a running footer with the
// title and "Page i / n". One path serves the preview, the printer and PDF.
namespace Etats {

// Work done so far out of the work to do: the parts whose pages are
// counted out of the parts, then the pages painted out of the pages.
using ProgressionPages = std::function<void(int faites, int total)>;

// Where a report's pages lie on a device, in its pixels.
struct GeometriePages {
    QRect feuille;  // the whole sheet
    QRect zone;     // what can be painted: the sheet within its margins
    QSizeF texte;   // the text's part of a page, from the zone's top left
    qreal pied = 0; // the footer's band under the text
};

// Sets the device's page (A4, the template's orientation, the margins)
// and gives where the pages lie on it.
GeometriePages preparerPages(const DocumentEtat& document, QPagedPaintDevice& appareil);

// The text's default font.
QFont policeEtat();

// Paints the `i`-th page of a part laid out on pages of `geometrie.texte`,
// the painter's origin at the zone's top left, then its footer: page
// `numero` of `pages`, or of a count not known yet when `pages` is 0.
void dessinerPage(QPainter& p, QTextDocument& partie, int i, const GeometriePages& geometrie,
                  const QString& titre, int numero, int pages);

// Paints the document on the device (a printer, a preview's printer, a
// PDF writer) and gives the number of pages.
int dessiner(const DocumentEtat& document, QPagedPaintDevice& appareil,
             const ProgressionPages& progression = {});

// Writes the document as a PDF at 300 dpi. The file appears only once
// complete: nothing is left behind on failure (LogeraError).
void ecrirePdf(const DocumentEtat& document, const QString& chemin);

} // namespace Etats
