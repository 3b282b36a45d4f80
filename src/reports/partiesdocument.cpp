#include "partiesdocument.h"

#include <QRegularExpression>

namespace Etats {

namespace {

// Elements that have no closing tag.
bool estVide(const QString& nom) {
    static const QStringList vides = {
        QStringLiteral("area"),  QStringLiteral("base"), QStringLiteral("br"),
        QStringLiteral("col"),   QStringLiteral("hr"),   QStringLiteral("img"),
        QStringLiteral("input"), QStringLiteral("link"), QStringLiteral("meta")};
    return vides.contains(nom, Qt::CaseInsensitive);
}

const QRegularExpression& sautDePage() {
    static const QRegularExpression motif(QStringLiteral(R"(page-break-before\s*:\s*always\s*;?)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return motif;
}

} // namespace

QStringList partiesDocument(const QString& html) {
    static const QRegularExpression ouvertureCorps(QStringLiteral(R"(<body\b[^>]*>)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression balise(
        QStringLiteral(R"(<!--.*?-->|<(/?)([A-Za-z0-9]+)([^>]*)>)"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch corps = ouvertureCorps.match(html);
    const qsizetype fermeture = html.lastIndexOf(QStringLiteral("</body"), -1, Qt::CaseInsensitive);
    if (!corps.hasMatch() || fermeture < corps.capturedEnd())
        return {html};
    const QString tete = html.left(corps.capturedEnd());
    const QString fin = html.mid(fermeture);
    const QString contenu = html.mid(corps.capturedEnd(), fermeture - corps.capturedEnd());

    QList<qsizetype> debuts{0};
    int profondeur = 0;
    for (auto it = balise.globalMatch(contenu); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(2).isEmpty())
            continue; // a comment
        if (!m.captured(1).isEmpty()) {
            profondeur = std::max(0, profondeur - 1);
            continue;
        }
        if (profondeur == 0 && m.capturedStart() > 0 && m.captured(3).contains(sautDePage()))
            debuts << m.capturedStart();
        if (!estVide(m.captured(2)) && !m.captured(3).endsWith(u'/'))
            ++profondeur;
    }
    debuts << contenu.size();

    QStringList parties;
    for (qsizetype i = 0; i + 1 < debuts.size(); ++i) {
        QString partie = contenu.mid(debuts[i], debuts[i + 1] - debuts[i]);
        if (i > 0) {
            const qsizetype finBalise = partie.indexOf(u'>');
            partie = partie.left(finBalise).remove(sautDePage()) + partie.mid(finBalise);
        }
        parties << tete + partie + fin;
    }
    return parties;
}

} // namespace Etats
