#pragma once

#include <QPaintDevice>
#include <QSizeF>
#include <QString>
#include <QTextDocument>
#include <memory>

// A report's HTML laid out on pages so that no table row is shared between
// two pages: the engine may print the first lines of a row at the bottom
// of a page and the rest (without the name it began with) on the next, and
// cannot be told not to. A row that does not fit is sent whole to the next
// page, its table continued there under its header.
namespace Etats {

// The document laid out at the device's resolution on pages of `page`,
// with `police` as its default font. `html` becomes the text laid out, its
// rows moved to their pages, so that laying it out again needs no moving.
std::unique_ptr<QTextDocument> mettreEnPages(QString& html, const QSizeF& page,
                                             QPaintDevice& appareil, const QFont& police);

} // namespace Etats
