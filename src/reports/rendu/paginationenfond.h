#pragma once

#include "reports/rendu/partiesenpages.h"

#include <QThread>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// A report's pages counted in the background, from the first part on, while
// the pages already counted are drawn: a preview shows its first page as
// soon as the first invoice is laid out, and its page count grows until
// every part is counted.
//
// The helpers count on other threads and keep nothing laid out. The pages
// are drawn on the thread that made the object, each part laid out again
// there as it is asked for (a few are kept, for the pages on screen).
namespace Etats {

class PaginationEnFond {
public:
    // Counts on `aides` threads (at least one).
    PaginationEnFond(std::shared_ptr<const PartiesEtat> parties, const QPaintDevice& appareil,
                     const QSizeF& page, const QFont& police,
                     int aides = QThread::idealThreadCount());
    // The parts of a whole text.
    PaginationEnFond(const QString& html, const QPaintDevice& appareil, const QSizeF& page,
                     const QFont& police, int aides = QThread::idealThreadCount());
    // Stops the helpers after the part each is on.
    ~PaginationEnFond();
    PaginationEnFond(const PaginationEnFond&) = delete;
    PaginationEnFond& operator=(const PaginationEnFond&) = delete;

    int parties() const { return m_parties.nombre(); }

    // Takes in what the helpers counted: the parts counted from the first
    // without a gap, then their pages. A helper's failure is thrown here.
    void avancer();
    int partiesComptees() const { return static_cast<int>(m_debuts.size()) - 1; }
    int pagesConnues() const { return m_debuts.back(); }
    bool fini() const { return partiesComptees() == parties(); }

    // The part laid out that holds the `n`-th page (from 0, below
    // pagesConnues()), and that page's rank within it.
    std::pair<QTextDocument*, int> page(int n);

private:
    void compter();

    PartiesEnPages m_parties;
    std::vector<std::unique_ptr<QThread>> m_aides;

    std::mutex m_verrou;      // guards what follows, up to m_debuts
    std::vector<int> m_pages; // each part's pages; -1 not counted yet
    int m_prochaine = 0;
    std::exception_ptr m_echec;
    std::atomic<bool> m_arret = false;

    // The thread that made the object only.
    std::vector<int> m_debuts{0}; // each counted part's first page, then the end
    std::vector<std::pair<int, std::unique_ptr<QTextDocument>>> m_disposees; // last used first
};

} // namespace Etats
