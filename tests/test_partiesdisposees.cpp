#include "reports/rendu/partiesdisposees.h"

#include <QBuffer>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace {

// A document of one table per number, each of that many rows of two short
// lines, each table on a new page.
QString document(std::initializer_list<int> tables) {
    QString html = QStringLiteral("<html><body>");
    bool premiere = true;
    for (const int lignes : tables) {
        html += premiere ? QStringLiteral("<table>")
                         : QStringLiteral("<table style=\"page-break-before: always\">");
        premiere = false;
        html += QStringLiteral("<thead><tr><th>Nom</th></tr></thead>");
        for (int i = 0; i < lignes; ++i)
            html += QStringLiteral("<tr><td>Ligne %1<br>suite</td></tr>").arg(i);
        html += QStringLiteral("</table>");
    }
    return html + QStringLiteral("</body></html>");
}

struct Parcours {
    int pages = 0;
    QList<int> pagesParPartie;
    QStringList textes;
};

Parcours parcourir(const QString& html, qsizetype texteGarde) {
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&tampon);
    pdf.setResolution(300);
    const QSizeF page(pdf.width(), 1200);
    Etats::PartiesDisposees disposees(html, pdf, page, QFont(QStringLiteral("DejaVu Sans"), 10), {},
                                      texteGarde);
    Parcours r;
    r.pages = disposees.pages();
    for (int i = 0; i < disposees.nombre(); ++i) {
        const std::unique_ptr<QTextDocument> texte = disposees.suivante();
        r.pagesParPartie << texte->pageCount();
        r.textes << texte->toPlainText();
    }
    return r;
}

// The parts come out in order, laid out as when counted, whether they were
// kept from the count or laid out again; a part that spans pages keeps its
// rows whole there too.
TEST(PartiesDisposees, LesPartiesGardeesOuRefaitesDonnentLesMemesPages) {
    const QString html = document({2, 60, 1, 45, 3});
    const Parcours toutesGardees = parcourir(html, 1'000'000'000);
    ASSERT_EQ(toutesGardees.pagesParPartie.size(), 5);
    EXPECT_GT(toutesGardees.pagesParPartie[1], 1);
    EXPECT_GT(toutesGardees.pagesParPartie[3], 1);
    int somme = 0;
    for (const int n : toutesGardees.pagesParPartie)
        somme += n;
    EXPECT_EQ(toutesGardees.pages, somme);
    for (const qsizetype garde : {qsizetype(0), html.size() / 2}) {
        const Parcours refaites = parcourir(html, garde);
        EXPECT_EQ(refaites.pages, toutesGardees.pages) << garde;
        EXPECT_EQ(refaites.pagesParPartie, toutesGardees.pagesParPartie) << garde;
        EXPECT_EQ(refaites.textes, toutesGardees.textes) << garde;
    }
    EXPECT_TRUE(toutesGardees.textes[3].contains(QStringLiteral("Ligne 44")));
}

TEST(PartiesDisposees, UnDocumentVideFaitUnePage) {
    const Parcours vide = parcourir(QStringLiteral("<html><body></body></html>"), 0);
    EXPECT_EQ(vide.pages, 1);
    EXPECT_EQ(vide.pagesParPartie, QList<int>{1});
}

} // namespace
