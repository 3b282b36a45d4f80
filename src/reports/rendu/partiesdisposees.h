#pragma once

#include "reports/rendu/partiesenpages.h"

#include <QFont>
#include <QSizeF>
#include <QTextDocument>
#include <functional>
#include <memory>
#include <vector>

// A report's parts (PartiesEtat) laid out for drawing, one after the
// other, with every part's page count known before the first is drawn.
//
// The parts are laid out once on every core to count their pages, then
// again, one at a time, as they are drawn. Only the first parts, up to a
// bounded amount of text, are kept from the count: memory stays flat
// whatever the number of invoices, and a short report is laid out once.
//
// A document laid out on one thread is drawn on that thread only: the
// fonts it holds belong to the thread that laid it out. The other threads
// count pages and keep nothing.
namespace Etats {

class PartiesDisposees {
public:
    // Parts counted so far out of the parts.
    using Progression = std::function<void(int faites, int total)>;

    // The text of the parts kept laid out from the count, at most: a
    // laid-out invoice takes about thirty times its HTML in memory, some
    // fifty megabytes for the default.
    static constexpr qsizetype TexteGarde = 1'500'000;

    PartiesDisposees(std::shared_ptr<const PartiesEtat> parties, const QPaintDevice& appareil,
                     const QSizeF& page, const QFont& police, const Progression& progression = {},
                     qsizetype texteGarde = TexteGarde);
    // The parts of a whole text.
    PartiesDisposees(const QString& html, const QPaintDevice& appareil, const QSizeF& page,
                     const QFont& police, const Progression& progression = {},
                     qsizetype texteGarde = TexteGarde);

    int nombre() const { return m_parties.nombre(); }
    int pages() const { return m_total; }

    // The next part laid out, in the document's order, on the thread that
    // made this object.
    std::unique_ptr<QTextDocument> suivante();

private:
    void compter(const Progression& progression, qsizetype texteGarde);

    PartiesEnPages m_parties;
    int m_total = 0;
    int m_prochaine = 0;
    std::vector<std::unique_ptr<QTextDocument>> m_gardees;
};

} // namespace Etats
