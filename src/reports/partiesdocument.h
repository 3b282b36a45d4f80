#pragma once

#include <QString>
#include <QStringList>

// A report's HTML cut where it asks for a new page: each element of the
// body's top level whose style says "page-break-before: always" starts a
// part. Every part is a whole HTML text (the head, the body's opening tag,
// the part's elements, the closing tags), without the break on its first
// element, so that it can be laid out on its own from the top of a page:
// a thousand invoices lay out as a thousand small documents, not as one
// whose layout grows with its length.
namespace Etats {

QStringList partiesDocument(const QString& html);

} // namespace Etats
