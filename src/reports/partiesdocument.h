#pragma once

#include <QList>
#include <QString>
#include <utility>

// A report's HTML cut where it asks for a new page: each element of the
// body's top level whose style says "page-break-before: always" starts a
// part. Every part is a whole HTML text (the head, the body's opening tag,
// the part's elements, the closing tags), without the break on its first
// element, so that it can be laid out on its own from the top of a page:
// a thousand invoices lay out as a thousand small documents, not as one
// whose layout grows with its length. Each part's text is made only when
// asked for: a year of invoices is not held twice.
namespace Etats {

class DecoupageParties {
public:
    explicit DecoupageParties(const QString& html);
    int nombre() const { return static_cast<int>(m_tranches.size()); }
    QString partie(int i) const;

private:
    QString m_html;
    qsizetype m_finTete = 0;                           // where the body's content begins
    qsizetype m_fermeture = 0;                         // where the closing tags begin
    QList<std::pair<qsizetype, qsizetype>> m_tranches; // each part's content
};

} // namespace Etats
