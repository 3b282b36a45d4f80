#pragma once

#include "reports/partiesdocument.h"
#include "reports/rendu/mesuresappareil.h"

#include <QFont>
#include <QSizeF>
#include <QTextDocument>
#include <memory>
#include <vector>

// A report's parts (PartiesEtat), each laid out on pages of a device
// on its own. The first layout of a part moves any row cut by a page to
// the next (mettreEnPages) and keeps the text so mended: laying the part
// out again, on this thread or another, needs no moving and gives the same
// pages.
//
// Parts may be laid out on several threads at once, each part by one
// thread at a time; a part laid out again on another thread must be so
// after its first layout is known to be over (a join, a lock).
namespace Etats {

class PartiesEnPages {
public:
    PartiesEnPages(std::shared_ptr<const PartiesEtat> parties, const QPaintDevice& appareil,
                   const QSizeF& page, const QFont& police);

    int nombre() const { return m_parties->nombre(); }

    // The part laid out, on the calling thread; `taille`: its text's length.
    std::unique_ptr<QTextDocument> disposer(int i, qsizetype* taille = nullptr);

private:
    std::shared_ptr<const PartiesEtat> m_parties;
    std::vector<QString> m_coupees; // the parts whose rows were moved to their pages
    MesuresAppareil m_mesures;
    QSizeF m_page;
    QFont m_police;
};

} // namespace Etats
