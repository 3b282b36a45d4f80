/*
 * Shows a report's pages as a vertical strip of sheets, painting those that cross the view and
 * keeping a few drawn images for scrolling back. Positions all derive from one step, the sheet's
 * height at the current zoom plus the margin, so a change of zoom or page count must be followed
 * by new scroll ranges. The owner feeds the page count through pagesComptees, and scrolling
 * reports the current page through pageChangee. Cached images depend on the zoom and on the total
 * in the footer, and are dropped when either changes.
 */
#include "feuillesapercu.h"

#include "reports/rendu/paginationenfond.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {
constexpr int Marge = 12;           // grey around the sheets, in screen pixels
constexpr int DessineesGardees = 8; // sheets kept drawn, for scrolling back
constexpr double ZoomMin = 0.02;
constexpr double ZoomMax = 1.0;
const QColor Fond(0x80, 0x80, 0x80);
const QColor Ombre(0x50, 0x50, 0x50);
} // namespace

// The pagination is held by reference and must outlive this widget; the geometry and title are
// copied.
FeuillesApercu::FeuillesApercu(Etats::PaginationEnFond& pagination,
                               const Etats::GeometriePages& geometrie, const QString& titre,
                               QWidget* parent)
    : QAbstractScrollArea(parent), m_pagination(pagination), m_geometrie(geometrie),
      m_titre(titre) {
    setObjectName(QStringLiteral("Feuilles"));
    setFocusPolicy(Qt::StrongFocus);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { emit pageChangee(pageCourante()); });
}

QSize FeuillesApercu::tailleFeuille() const {
    return QSize(qRound(m_geometrie.feuille.width() * m_zoom),
                 qRound(m_geometrie.feuille.height() * m_zoom));
}

int FeuillesApercu::pas() const {
    return tailleFeuille().height() + Marge;
}

void FeuillesApercu::pagesComptees(int pages, bool fini) {
    // Sheets drawn during the count were given a total of 0, so they are dropped once, when the
    // count ends. Growth before that leaves them valid.
    if (fini && !m_fini)
        m_dessinees.clear();
    const bool changees = pages != m_pages || fini != m_fini;
    m_pages = pages;
    m_fini = fini;
    if (changees) {
        mettreAJourDefilement();
        viewport()->update();
    }
}

int FeuillesApercu::pageCourante() const {
    // The page across the view's middle line.
    const int y = verticalScrollBar()->value() + viewport()->height() / 2;
    // With a step of 500, a scroll of 700 and a view 600 high, the middle is at 1000, hence page
    // 2, counted from 0. The inner max keeps the bounds in order when there is no page yet.
    return std::clamp(y / pas(), 0, std::max(0, m_pages - 1));
}

void FeuillesApercu::allerA(int page) {
    verticalScrollBar()->setValue(std::clamp(page, 0, std::max(0, m_pages - 1)) * pas());
}

void FeuillesApercu::zoomer(double facteur) {
    // A zoom chosen by the user ends the fitting, otherwise the next resize would undo it.
    m_ajuste = false;
    poserZoom(m_zoom * facteur);
}

void FeuillesApercu::ajusterLaLargeur() {
    m_ajuste = true;
    // A view 1024 wide leaves 1000 between the margins; a sheet of 5000 device pixels then gets a
    // zoom of 0.2.
    poserZoom(double(viewport()->width() - 2 * Marge) / m_geometrie.feuille.width());
}

// Keeps the page across the view's middle where it was.
void FeuillesApercu::poserZoom(double zoom) {
    zoom = std::clamp(zoom, ZoomMin, ZoomMax);
    if (zoom == m_zoom)
        return;
    // Page and fraction are measured with the old step, before m_zoom changes. With a step of 500
    // and the middle at 1250, that is page 2 and 0.5; if the step becomes 900, the middle goes to
    // 2250.
    const int page = pageCourante();
    const double dans =
        double(verticalScrollBar()->value() + viewport()->height() / 2 - page * pas()) / pas();
    m_zoom = zoom;
    m_dessinees.clear();
    // The range must be renewed before the value is set, because the scroll bar would cut the new
    // value to its old range.
    mettreAJourDefilement();
    verticalScrollBar()->setValue(qRound((page + dans) * pas()) - viewport()->height() / 2);
    viewport()->update();
}

void FeuillesApercu::mettreAJourDefilement() {
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, m_pages * pas() + Marge - viewport()->height()));
    vertical->setPageStep(viewport()->height());
    vertical->setSingleStep(std::max(1, pas() / 20));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, tailleFeuille().width() + 2 * Marge - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
}

QImage FeuillesApercu::feuille(int page) {
    if (const auto it = m_dessinees.constFind(page); it != m_dessinees.cend())
        return *it;
    // The image holds physical pixels and is marked with the ratio, so it stays sharp on a
    // high-density screen while the painting below uses screen units.
    const qreal ratio = devicePixelRatioF();
    QImage image(tailleFeuille() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is copied into the cache.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(m_zoom, m_zoom);
        // This shift is in device pixels, since the scale is already set: a zone 100 inside the
        // sheet's edge lands 10 screen pixels in at a zoom of 0.1.
        p.translate(m_geometrie.zone.topLeft() - m_geometrie.feuille.topLeft());
        const auto [partie, rang] = m_pagination.page(page);
        Etats::dessinerPage(p, *partie, rang, m_geometrie, m_titre, page + 1, m_fini ? m_pages : 0);
    }
    // The cache is emptied whole rather than one sheet at a time; images already returned are
    // copies and stay valid.
    if (m_dessinees.size() >= DessineesGardees)
        m_dessinees.clear();
    m_dessinees.insert(page, image);
    return image;
}

void FeuillesApercu::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), Fond);
    if (m_pages == 0)
        return;
    const QSize taille = tailleFeuille();
    const int haut = verticalScrollBar()->value();
    const int x = std::max(Marge, (viewport()->width() - taille.width()) / 2) -
                  horizontalScrollBar()->value();
    // With a scroll of 1100, a step of 500 and a view 600 high, this gives pages 2 to 3. The max
    // covers the top margin, where the difference is negative.
    const int premiere = std::max(0, (haut - Marge) / pas());
    const int derniere = std::min(m_pages - 1, (haut + viewport()->height()) / pas());
    for (int page = premiere; page <= derniere; ++page) {
        const QRect cadre(QPoint(x, Marge + page * pas() - haut), taille);
        p.fillRect(cadre.translated(3, 3), Ombre);
        p.drawImage(cadre.topLeft(), feuille(page));
    }
}

void FeuillesApercu::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (m_ajuste)
        ajusterLaLargeur();
    // Needed even after a fit: poserZoom returns early when the zoom has not changed, though the
    // view's height may have.
    mettreAJourDefilement();
}

void FeuillesApercu::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Home:
        allerA(0);
        return;
    case Qt::Key_End:
        allerA(m_pages - 1);
        return;
    case Qt::Key_Plus:
        zoomer(1.25);
        return;
    case Qt::Key_Minus:
        zoomer(0.8);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}
