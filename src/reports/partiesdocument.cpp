/*
 * Cuts a report's HTML into documents that each start a page. The constructor walks the tags of
 * the body once, tracking nesting depth, and records only the offsets of the slices; partie later
 * joins the shared head, one slice and the shared ending. Those offsets refer to the whole text
 * kept in m_html, whereas the tag walker counts from the start of the body's content.
 */
#include "partiesdocument.h"

#include <QRegularExpression>
#include <optional>

namespace Etats {

namespace {

// Elements that have no closing tag.
bool estVide(QStringView nom) {
    static const QStringList vides = {
        QStringLiteral("area"),  QStringLiteral("base"), QStringLiteral("br"),
        QStringLiteral("col"),   QStringLiteral("hr"),   QStringLiteral("img"),
        QStringLiteral("input"), QStringLiteral("link"), QStringLiteral("meta")};
    // Counting one of these as an open element would leave the depth above zero for good, and
    // later page breaks would be missed.
    return vides.contains(nom, Qt::CaseInsensitive);
}

const QRegularExpression& sautDePage() {
    static const QRegularExpression motif(QStringLiteral(R"(page-break-before\s*:\s*always\s*;?)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return motif;
}

bool estCaractereDeNom(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// A tag of the text: `<name attributes>` or `</name ...>`.
struct Balise {
    // Position of the `<` within the text being walked.
    qsizetype debut = 0;
    bool fermante = false;
    // Both views point into the walked text, which must outlive the tag.
    QStringView nom;
    QStringView attributs;
};

// Walks the tags of a text in order, comments skipped, as a browser reads
// them: `<` not followed by a name is text. Hand-written: a year of
// invoices holds millions of tags.
class Balises {
public:
    explicit Balises(QStringView texte) : m_texte(texte) {}

    std::optional<Balise> suivante() {
        const qsizetype n = m_texte.size();
        while (true) {
            const qsizetype i = m_texte.indexOf(u'<', m_position);
            if (i < 0)
                return std::nullopt;
            // Moving past the `<` first means that every `continue` below makes progress.
            m_position = i + 1;
            if (m_texte.mid(i).startsWith(u"<!--")) {
                const qsizetype fin = m_texte.indexOf(u"-->", i + 4);
                // A comment that is never closed falls through: `!` is not a name character, so
                // its `<` is then passed over as text.
                if (fin >= 0) {
                    m_position = fin + 3;
                    continue;
                }
            }
            Balise b;
            b.debut = i;
            qsizetype j = i + 1;
            if (j < n && m_texte[j] == u'/') {
                b.fermante = true;
                ++j;
            }
            const qsizetype debutNom = j;
            while (j < n && estCaractereDeNom(m_texte[j]))
                ++j;
            // No name follows, as in "a < 5": the search resumes just after this `<`.
            if (j == debutNom)
                continue;
            const qsizetype fin = m_texte.indexOf(u'>', j);
            // Without a `>` further on, no later tag can be complete either, so the walk ends.
            if (fin < 0)
                return std::nullopt;
            b.nom = m_texte.mid(debutNom, j - debutNom);
            b.attributs = m_texte.mid(j, fin - j);
            m_position = fin + 1;
            return b;
        }
    }

private:
    QStringView m_texte;
    qsizetype m_position = 0;
};

} // namespace

qsizetype debutDuCorps(const QString& html) {
    static const QRegularExpression ouverture(QStringLiteral(R"(<body\b[^>]*>)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch corps = ouverture.match(html);
    return corps.hasMatch() ? corps.capturedEnd() : -1;
}

qsizetype finDuCorps(const QString& html) {
    // The last occurrence is taken, so an earlier one within the content does not end the body.
    return html.lastIndexOf(QStringLiteral("</body"), -1, Qt::CaseInsensitive);
}

DecoupageParties::DecoupageParties(const QString& html) : m_html(html) {
    const qsizetype debut = debutDuCorps(html);
    const qsizetype fermeture = finDuCorps(html);
    // A missing closing tag gives -1, which is also below `debut`, so this covers both absences.
    if (debut < 0 || fermeture < debut) {
        // Not a document with a body: one part, the whole text.
        m_finTete = 0;
        m_fermeture = html.size();
        m_tranches = {{0, html.size()}};
        return;
    }
    m_finTete = debut;
    m_fermeture = fermeture;
    const QStringView contenu = QStringView(html).mid(m_finTete, fermeture - m_finTete);

    // Offsets here are relative to `contenu`; the first part starts at 0 whether or not a break is
    // asked for.
    QList<qsizetype> debuts{0};
    int profondeur = 0;
    Balises balises(contenu);
    for (std::optional<Balise> b = balises.suivante(); b; b = balises.suivante()) {
        if (b->fermante) {
            // The floor at zero keeps a stray closing tag from making the depth negative, which
            // would hide the top-level elements after it.
            profondeur = std::max(0, profondeur - 1);
            continue;
        }
        // Tested before the depth grows, since the element itself sits at the top level. A break
        // at offset 0 adds nothing: the first part already starts there, and its slice would be
        // empty.
        if (profondeur == 0 && b->debut > 0 && b->attributs.contains(sautDePage()))
            debuts << b->debut;
        if (!estVide(b->nom) && !b->attributs.endsWith(u'/'))
            ++profondeur;
    }
    // The end closes the last slice. With breaks at 300 and 600 in 900 characters, the list 0,
    // 300, 600, 900 gives three slices, each then shifted by m_finTete.
    debuts << contenu.size();
    for (qsizetype i = 0; i + 1 < debuts.size(); ++i)
        m_tranches.append({m_finTete + debuts[i], m_finTete + debuts[i + 1]});
}

QString sansSautInitial(const QString& contenu) {
    const qsizetype finBalise = contenu.indexOf(u'>');
    // Only the first tag is altered, so breaks asked for deeper in the part remain.
    return contenu.left(finBalise).remove(sautDePage()) + contenu.mid(finBalise);
}

QString DecoupageParties::partie(int i) const {
    // `i` must lie between 0 and nombre() - 1; it is not checked here.
    const auto [debut, fin] = m_tranches[i];
    const QString partie = m_html.mid(debut, fin - debut);
    // These bounds are those set for a text without a body, which has no head or ending to add.
    if (m_finTete == 0 && m_fermeture == m_html.size())
        return partie;
    // Parts after the first begin with the very element that asked for the break, so it is removed
    // there; part 0 is kept as written.
    return m_html.left(m_finTete) + (i > 0 ? sansSautInitial(partie) : partie) +
           m_html.mid(m_fermeture);
}

} // namespace Etats
