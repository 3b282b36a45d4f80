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

DecoupageParties::DecoupageParties(const QString& html) : m_html(html) {
    static const QRegularExpression ouvertureCorps(QStringLiteral(R"(<body\b[^>]*>)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression balise(
        QStringLiteral(R"(<!--.*?-->|<(/?)([A-Za-z0-9]+)([^>]*)>)"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch corps = ouvertureCorps.match(html);
    const qsizetype fermeture = html.lastIndexOf(QStringLiteral("</body"), -1, Qt::CaseInsensitive);
    if (!corps.hasMatch() || fermeture < corps.capturedEnd()) {
        // Not a document with a body: one part, the whole text.
        m_finTete = 0;
        m_fermeture = html.size();
        m_tranches = {{0, html.size()}};
        return;
    }
    m_finTete = corps.capturedEnd();
    m_fermeture = fermeture;
    const QStringView contenu = QStringView(html).mid(m_finTete, fermeture - m_finTete);

    QList<qsizetype> debuts{0};
    int profondeur = 0;
    for (auto it = balise.globalMatch(contenu); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedView(2).isEmpty())
            continue; // a comment
        if (!m.capturedView(1).isEmpty()) {
            profondeur = std::max(0, profondeur - 1);
            continue;
        }
        if (profondeur == 0 && m.capturedStart() > 0 && m.capturedView(3).contains(sautDePage()))
            debuts << m.capturedStart();
        if (!estVide(m.captured(2)) && !m.capturedView(3).endsWith(u'/'))
            ++profondeur;
    }
    debuts << contenu.size();
    for (qsizetype i = 0; i + 1 < debuts.size(); ++i)
        m_tranches.append({m_finTete + debuts[i], m_finTete + debuts[i + 1]});
}

QString DecoupageParties::partie(int i) const {
    const auto [debut, fin] = m_tranches[i];
    QString partie = m_html.mid(debut, fin - debut);
    if (m_finTete == 0 && m_fermeture == m_html.size())
        return partie;
    if (i > 0) {
        const qsizetype finBalise = partie.indexOf(u'>');
        partie = partie.left(finBalise).remove(sautDePage()) + partie.mid(finBalise);
    }
    return m_html.left(m_finTete) + partie + m_html.mid(m_fermeture);
}

} // namespace Etats
