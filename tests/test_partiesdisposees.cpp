#include "reports/rendu/partiesdisposees.h"

#include <QBuffer>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace {

// A part of `lignes` rows of a table, each of two short lines.
QString partie(int lignes) {
    QString html = QStringLiteral("<html><body><table><thead><tr><th>Nom</th></tr></thead>");
    for (int i = 0; i < lignes; ++i)
        html += QStringLiteral("<tr><td>Ligne %1<br>suite</td></tr>").arg(i);
    return html + QStringLiteral("</table></body></html>");
}

struct Parcours {
    int pages = 0;
    QList<int> pagesParPartie;
    QStringList textes;
};

Parcours parcourir(const QStringList& parties, qsizetype texteGarde) {
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&tampon);
    pdf.setResolution(300);
    const QSizeF page(pdf.width(), 1200);
    Etats::PartiesDisposees disposees(parties, pdf, page, QFont(QStringLiteral("DejaVu Sans"), 10),
                                      {}, texteGarde);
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
    const QStringList parties = {partie(2), partie(60), partie(1), partie(45), partie(3)};
    const Parcours toutesGardees = parcourir(parties, 1'000'000'000);
    ASSERT_EQ(toutesGardees.pagesParPartie.size(), parties.size());
    EXPECT_GT(toutesGardees.pagesParPartie[1], 1);
    EXPECT_GT(toutesGardees.pagesParPartie[3], 1);
    int somme = 0;
    for (const int n : toutesGardees.pagesParPartie)
        somme += n;
    EXPECT_EQ(toutesGardees.pages, somme);
    for (const qsizetype garde : {qsizetype(0), parties[0].size() + parties[1].size()}) {
        const Parcours refaites = parcourir(parties, garde);
        EXPECT_EQ(refaites.pages, toutesGardees.pages) << garde;
        EXPECT_EQ(refaites.pagesParPartie, toutesGardees.pagesParPartie) << garde;
        EXPECT_EQ(refaites.textes, toutesGardees.textes) << garde;
    }
    EXPECT_TRUE(toutesGardees.textes[3].contains(QStringLiteral("Ligne 44")));
}

TEST(PartiesDisposees, UnDocumentSansPartie) {
    const Parcours vide = parcourir({}, 0);
    EXPECT_EQ(vide.pages, 0);
    EXPECT_TRUE(vide.pagesParPartie.isEmpty());
}

} // namespace
