#include "paginationenfond.h"

#include <algorithm>

namespace Etats {

namespace {
// The parts kept laid out for drawing: the pages on screen, and a step back.
constexpr std::size_t DisposeesGardees = 4;
} // namespace

PaginationEnFond::PaginationEnFond(const QString& html, const QPaintDevice& appareil,
                                   const QSizeF& page, const QFont& police, int aides)
    : PaginationEnFond(std::make_shared<DecoupageParties>(html), appareil, page, police, aides) {}

PaginationEnFond::PaginationEnFond(std::shared_ptr<const PartiesEtat> parties,
                                   const QPaintDevice& appareil, const QSizeF& page,
                                   const QFont& police, int aides)
    : m_parties(std::move(parties), appareil, page, police),
      m_pages(static_cast<std::size_t>(m_parties.nombre()), -1) {
    // The first part laid out here, kept for the first page on screen: it
    // is ready before the helpers take the cores.
    if (m_parties.nombre() > 0) {
        std::unique_ptr<QTextDocument> premiere = m_parties.disposer(0);
        m_pages[0] = premiere->pageCount();
        m_disposees.emplace_back(0, std::move(premiere));
        m_prochaine = 1;
    }
    const int n = std::clamp(aides, 1, std::max(1, m_parties.nombre()));
    for (int k = 0; k < n; ++k) {
        m_aides.emplace_back(QThread::create([this] { compter(); }));
        m_aides.back()->start();
    }
}

PaginationEnFond::~PaginationEnFond() {
    m_arret = true;
    for (const auto& aide : m_aides)
        aide->wait();
}

// Each helper takes the next part not taken, in the document's order.
void PaginationEnFond::compter() {
    while (!m_arret) {
        int i = 0;
        {
            std::lock_guard garde(m_verrou);
            if (m_prochaine >= m_parties.nombre() || m_echec)
                return;
            i = m_prochaine++;
        }
        try {
            const int pages = m_parties.disposer(i)->pageCount();
            std::lock_guard garde(m_verrou);
            m_pages[static_cast<std::size_t>(i)] = pages;
        } catch (...) {
            std::lock_guard garde(m_verrou);
            if (!m_echec)
                m_echec = std::current_exception();
            return;
        }
    }
}

void PaginationEnFond::avancer() {
    std::lock_guard garde(m_verrou);
    if (m_echec)
        std::rethrow_exception(m_echec);
    for (auto i = m_debuts.size() - 1; i < m_pages.size() && m_pages[i] >= 0; ++i)
        m_debuts.push_back(m_debuts.back() + m_pages[i]);
}

std::pair<QTextDocument*, int> PaginationEnFond::page(int n) {
    // The last part whose first page is at or before n.
    const auto suivant = std::upper_bound(m_debuts.begin(), m_debuts.end(), n);
    const int partie = static_cast<int>(suivant - m_debuts.begin()) - 1;
    const int rang = n - m_debuts[static_cast<std::size_t>(partie)];
    const auto gardee = std::find_if(m_disposees.begin(), m_disposees.end(),
                                     [partie](const auto& d) { return d.first == partie; });
    if (gardee != m_disposees.end()) {
        std::rotate(m_disposees.begin(), gardee, gardee + 1);
    } else {
        // Counted, so laid out once already: its text needs no more moving.
        m_disposees.insert(m_disposees.begin(), {partie, m_parties.disposer(partie)});
        if (m_disposees.size() > DisposeesGardees)
            m_disposees.pop_back();
    }
    return {m_disposees.front().second.get(), rang};
}

} // namespace Etats
