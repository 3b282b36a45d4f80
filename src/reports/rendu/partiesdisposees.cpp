/*
 * Lays out every part once to learn the page counts, sharing the work between the calling thread
 * and helpers, then hands the parts out in order for drawing. Construction does the whole count
 * and returns only when the helpers are over, so the total is final from then on. Parts kept from
 * the count are given away as they are; the others are laid out again on request.
 */
#include "partiesdisposees.h"

#include <QThread>
#include <algorithm>
#include <exception>
#include <mutex>

namespace Etats {

PartiesDisposees::PartiesDisposees(std::shared_ptr<const PartiesEtat> parties,
                                   const QPaintDevice& appareil, const QSizeF& page,
                                   const QFont& police, const Progression& progression,
                                   qsizetype texteGarde)
    : m_parties(std::move(parties), appareil, page, police),
      m_gardees(static_cast<std::size_t>(m_parties.nombre())) {
    compter(progression, texteGarde);
}

PartiesDisposees::PartiesDisposees(const QString& html, const QPaintDevice& appareil,
                                   const QSizeF& page, const QFont& police,
                                   const Progression& progression, qsizetype texteGarde)
    : PartiesDisposees(std::make_shared<DecoupageParties>(html), appareil, page, police,
                       progression, texteGarde) {}

// The calling thread takes the parts from the first on, keeping them while
// their text stays within the bound; the other cores take them from the
// last back, until the two meet.
void PartiesDisposees::compter(const Progression& progression, qsizetype texteGarde) {
    // Each slot is written by the one thread that took that part and read after the helpers are
    // joined, so it needs no lock.
    std::vector<int> pages(static_cast<std::size_t>(nombre()));
    std::mutex verrou;
    int premiere = 0;
    int derniere = nombre() - 1;
    int faites = 0;
    std::exception_ptr echec;
    // Gives the next part from either end, or -1 once the ends have crossed or a part has failed.
    // With 5 parts, the caller may take 0 and 1 and a helper 4 and 3; part 2 goes to whichever
    // asks first.
    const auto prendre = [&](bool depuisLeDebut) {
        std::lock_guard garde(verrou);
        if (premiere > derniere || echec)
            return -1;
        return depuisLeDebut ? premiere++ : derniere--;
    };
    const auto travailler = [&](bool appelant) {
        qsizetype texteLu = 0;
        for (int i = prendre(appelant); i >= 0; i = prendre(appelant)) {
            try {
                qsizetype taille = 0;
                std::unique_ptr<QTextDocument> texte = m_parties.disposer(i, &taille);
                pages[static_cast<std::size_t>(i)] = texte->pageCount();
                texteLu += taille;
                // The length read only grows, so the kept parts are the first ones without a gap:
                // at 600,000 characters each, two are kept and the third, reaching 1,800,000, is
                // not. The first is kept whatever its length.
                if (appelant && (i == 0 || texteLu <= texteGarde))
                    m_gardees[static_cast<std::size_t>(i)] = std::move(texte);
            } catch (...) {
                std::lock_guard garde(verrou);
                if (!echec)
                    echec = std::current_exception();
            }
            int n = 0;
            {
                // The count is copied under the lock and reported outside it, so a slow callback
                // does not hold up the helpers.
                std::lock_guard garde(verrou);
                n = ++faites;
            }
            if (appelant && progression)
                progression(n, nombre());
        }
    };
    std::vector<std::unique_ptr<QThread>> aides;
    // The caller is one of the workers, hence the minus one: a single part starts no helper, and
    // neither does an empty report.
    const int autres = std::min(QThread::idealThreadCount(), nombre()) - 1;
    for (int k = 0; k < autres; ++k) {
        aides.emplace_back(QThread::create(travailler, false));
        aides.back()->start();
    }
    travailler(true);
    // The helpers use this function's local variables, so all are joined before a failure is
    // thrown on.
    for (const auto& aide : aides)
        aide->wait();
    if (echec)
        std::rethrow_exception(echec);
    for (const int n : pages)
        m_total += n;
}

// To be called at most nombre() times, as the index is not checked. A kept part leaves its slot
// empty and belongs to the caller.
std::unique_ptr<QTextDocument> PartiesDisposees::suivante() {
    const int i = m_prochaine++;
    if (auto& gardee = m_gardees[static_cast<std::size_t>(i)])
        return std::move(gardee);
    return m_parties.disposer(i);
}

} // namespace Etats
