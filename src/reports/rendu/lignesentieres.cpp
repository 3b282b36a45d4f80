#include "lignesentieres.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextTable>
#include <limits>
#include <optional>

namespace Etats {

namespace {

// The most times a document is laid out again: each time sends one more
// row to its next page.
constexpr int ReprisesMax = 200;
constexpr qreal Tolerance = 0.5; // pixels

// A row of the `tableau`-th table of the document (tables within table
// cells aside) that starts on one page and ends on the next.
struct LigneCoupee {
    int tableau = 0;
    int ligne = 0;
};

// The first row, in the order of the document, that is shared between two
// pages and that moving would mend: not a header row, not the first row on
// top of its page, not a row taller than a page.
std::optional<LigneCoupee> premiereLigneCoupee(QTextDocument& texte, qreal hauteurPage) {
    // On one page nothing is shared between pages.
    if (texte.pageCount() < 2)
        return std::nullopt;
    QAbstractTextDocumentLayout* mise = texte.documentLayout();
    const auto page = [&](qreal y) { return static_cast<int>(y / hauteurPage); };
    int tableau = -1;
    for (auto it = texte.rootFrame()->begin(); !it.atEnd(); ++it) {
        QTextTable* t = qobject_cast<QTextTable*>(it.currentFrame());
        if (!t)
            continue;
        ++tableau;
        const int entetes = t->format().headerRowCount();
        for (int r = entetes; r < t->rows(); ++r) {
            qreal haut = std::numeric_limits<qreal>::max();
            qreal bas = std::numeric_limits<qreal>::lowest();
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cellule = t->cellAt(r, c);
                for (auto b = cellule.begin(); !b.atEnd(); ++b) {
                    const QRectF rect = mise->blockBoundingRect(b.currentBlock());
                    haut = std::min(haut, rect.top());
                    bas = std::max(bas, rect.bottom());
                }
            }
            if (bas < haut || page(haut + Tolerance) == page(bas - Tolerance))
                continue;
            const bool enHaut = haut - page(haut + Tolerance) * hauteurPage < hauteurPage / 20;
            if (bas - haut < hauteurPage * 0.9 && !enHaut)
                return LigneCoupee{tableau, r};
        }
    }
    return std::nullopt;
}

// Where each table of the HTML begins, tables within tables aside.
QList<qsizetype> tableaux(const QString& html) {
    static const QRegularExpression balise(QStringLiteral("<(/?)table\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    QList<qsizetype> debuts;
    int profondeur = 0;
    for (auto it = balise.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).isEmpty()) {
            if (profondeur++ == 0)
                debuts << m.capturedStart();
        } else {
            --profondeur;
        }
    }
    return debuts;
}

// Where the `ligne`-th row (from 0, header rows counted) of the table that
// begins at `debut` begins, rows of tables within its cells aside.
qsizetype debutLigne(const QString& html, qsizetype debut, int ligne) {
    static const QRegularExpression balise(QStringLiteral("<(/?)(table|tr)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    int profondeur = 0;
    int rang = -1;
    for (auto it = balise.globalMatch(html, debut); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const bool fermante = !m.captured(1).isEmpty();
        if (m.captured(2).compare(QLatin1String("table"), Qt::CaseInsensitive) == 0) {
            profondeur += fermante ? -1 : 1;
            if (profondeur == 0)
                return -1;
        } else if (!fermante && profondeur == 1 && ++rang == ligne) {
            return m.capturedStart();
        }
    }
    return -1;
}

// The opening tag of a table, asking for a new page.
QString surUneNouvellePage(QString balise) {
    static const QRegularExpression style(QStringLiteral("\\bstyle\\s*=\\s*\"([^\"]*)\""),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = style.match(balise);
    if (m.hasMatch())
        return balise.insert(m.capturedStart(1), QStringLiteral("page-break-before: always; "));
    return balise.insert(balise.size() - 1, QStringLiteral(" style=\"page-break-before: always\""));
}

// The HTML with the table cut before the row: the rows from there on make
// a table of their own, on a new page, under the same header.
QString couper(const QString& html, const LigneCoupee& coupee) {
    const QList<qsizetype> debuts = tableaux(html);
    if (coupee.tableau >= debuts.size())
        return {};
    const qsizetype debut = debuts[coupee.tableau];
    const qsizetype finBalise = html.indexOf(u'>', debut);
    const qsizetype ligne = debutLigne(html, debut, coupee.ligne);
    if (finBalise < 0 || ligne < 0)
        return {};
    const QString balise = html.mid(debut, finBalise - debut + 1);
    static const QRegularExpression entete(QStringLiteral("<thead\\b.*?</thead>"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    const QString table = html.mid(debut, ligne - debut);
    const QString enTete = entete.match(table).captured(0);
    return html.left(ligne) + QStringLiteral("</table>") + surUneNouvellePage(balise) + enTete +
           html.mid(ligne);
}

std::unique_ptr<QTextDocument> disposer(const QString& html, const QSizeF& page,
                                        QPaintDevice& appareil, const QFont& police) {
    auto texte = std::make_unique<QTextDocument>();
    texte->documentLayout()->setPaintDevice(&appareil);
    texte->setDefaultFont(police);
    texte->setDocumentMargin(0);
    // The page size first: set after the text, it would lay it all out again.
    texte->setPageSize(page);
    texte->setHtml(html);
    return texte;
}

} // namespace

std::unique_ptr<QTextDocument> mettreEnPages(QString& html, const QSizeF& page,
                                             QPaintDevice& appareil, const QFont& police) {
    std::unique_ptr<QTextDocument> texte = disposer(html, page, appareil, police);
    for (int reprise = 0; reprise < ReprisesMax; ++reprise) {
        const std::optional<LigneCoupee> coupee = premiereLigneCoupee(*texte, page.height());
        if (!coupee)
            break;
        QString suite = couper(html, *coupee);
        if (suite.isEmpty())
            break;
        html = std::move(suite);
        texte = disposer(html, page, appareil, police);
    }
    return texte;
}

} // namespace Etats
