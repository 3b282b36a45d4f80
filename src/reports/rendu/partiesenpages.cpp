/*
 * Lays out one part on request, starting from its mended text if an earlier layout had to move
 * rows and from the source text otherwise.
 */
#include "partiesenpages.h"

#include "reports/rendu/lignesentieres.h"

namespace Etats {

PartiesEnPages::PartiesEnPages(std::shared_ptr<const PartiesEtat> parties,
                               const QPaintDevice& appareil, const QSizeF& page,
                               const QFont& police)
    : m_parties(std::move(parties)), m_coupees(static_cast<std::size_t>(m_parties->nombre())),
      m_mesures(appareil), m_page(page), m_police(police) {}

std::unique_ptr<QTextDocument> PartiesEnPages::disposer(int i, qsizetype* taille) {
    // A null string means no row of this part has been moved. Only parts whose text grew are
    // stored, so the others cost no second copy.
    QString& coupee = m_coupees[static_cast<std::size_t>(i)];
    QString texte = coupee.isNull() ? m_parties->partie(i) : coupee;
    const qsizetype avant = texte.size();
    std::unique_ptr<QTextDocument> r = mettreEnPages(texte, m_page, m_mesures, m_police);
    // Moving a row only adds to the text.
    if (texte.size() != avant)
        coupee = texte;
    if (taille)
        *taille = texte.size();
    return r;
}

} // namespace Etats
