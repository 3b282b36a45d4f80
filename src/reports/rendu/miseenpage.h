#pragma once

#include "reports/documentetat.h"

#include <functional>

class QPagedPaintDevice;

// Lays a report out on A4 pages and paints them: the template's
// orientation, margins, table headers repeated on each page, a page break
// before every block that asks for one, and a running footer with the
// title and "Page i / n". One path serves the preview, the printer and PDF.
namespace Etats {

// Work done so far out of the work to do: the parts whose pages are
// counted out of the parts, then the pages painted out of the pages.
using ProgressionPages = std::function<void(int faites, int total)>;

// Paints the document on the device (a printer, a preview's printer, a
// PDF writer) and gives the number of pages.
int dessiner(const DocumentEtat& document, QPagedPaintDevice& appareil,
             const ProgressionPages& progression = {});

// Writes the document as a PDF at 300 dpi. The file appears only once
// complete: nothing is left behind on failure (LogeraError).
void ecrirePdf(const DocumentEtat& document, const QString& chemin);

} // namespace Etats
