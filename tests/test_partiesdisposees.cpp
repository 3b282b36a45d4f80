#include "reports/rendu/paginationenfond.h"
#include "reports/rendu/partiesdisposees.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QTest>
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

// A device at 300 dpi, pages 1 200 pixels high.
struct Appareil {
    Appareil() {
        tampon.open(QIODevice::WriteOnly);
        pdf.setResolution(300);
    }
    QSizeF page() const { return QSizeF(pdf.width(), 1200); }
    QBuffer tampon;
    QPdfWriter pdf{&tampon};
    QFont police{QStringLiteral("DejaVu Sans"), 10};
};

Parcours parcourir(const QString& html, qsizetype texteGarde) {
    Appareil a;
    Etats::PartiesDisposees disposees(html, a.pdf, a.page(), a.police, {}, texteGarde);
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

// Counted in the background, the parts give the pages printed: each page
// is found in its part, at its rank there.
TEST(PaginationEnFond, DonneLesPagesDeLImpression) {
    const QString html = document({2, 60, 1, 45, 3});
    const Parcours attendu = parcourir(html, 0);
    for (const int aides : {1, 3}) {
        Appareil a;
        Etats::PaginationEnFond pagination(html, a.pdf, a.page(), a.police, aides);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                pagination.avancer();
                return pagination.fini();
            },
            60000));
        ASSERT_EQ(pagination.pagesConnues(), attendu.pages) << aides;
        EXPECT_EQ(pagination.partiesComptees(), 5);
        QStringList textes;
        QList<int> pagesParPartie;
        for (int n = 0; n < pagination.pagesConnues(); ++n) {
            const auto [partie, rang] = pagination.page(n);
            if (rang == 0) {
                textes << partie->toPlainText();
                pagesParPartie << partie->pageCount();
            }
        }
        EXPECT_EQ(pagesParPartie, attendu.pagesParPartie) << aides;
        EXPECT_EQ(textes, attendu.textes) << aides;
        // Back to a part no longer kept, it is laid out the same again.
        EXPECT_EQ(pagination.page(0).first->toPlainText(), attendu.textes[0]);
    }
}

// Closing a preview while its pages are counted stops the helpers there.
TEST(PaginationEnFond, SArreteEnCoursDeComptage) {
    Appareil a;
    QString html = QStringLiteral("<html><body>");
    for (int i = 0; i < 300; ++i)
        html += QStringLiteral("<p%1>Facture %2</p>")
                    .arg(i ? QStringLiteral(" style=\"page-break-before: always\"") : QString())
                    .arg(i);
    html += QStringLiteral("</body></html>");
    {
        Etats::PaginationEnFond pagination(html, a.pdf, a.page(), a.police, 2);
        pagination.avancer();
        EXPECT_LE(pagination.pagesConnues(), 300);
    }
    Etats::PaginationEnFond pagination(html, a.pdf, a.page(), a.police, 2);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            pagination.avancer();
            return pagination.fini();
        },
        60000));
    EXPECT_EQ(pagination.pagesConnues(), 300);
    EXPECT_EQ(pagination.page(299).first->toPlainText(), QStringLiteral("Facture 299"));
}

} // namespace
