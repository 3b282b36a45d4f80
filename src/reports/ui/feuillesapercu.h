#pragma once

#include "reports/rendu/miseenpage.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>

namespace Etats {
class PaginationEnFond;
}

// A report's pages one under the other, as sheets on a grey ground, drawn
// only when they come on screen: a report of thousands of pages scrolls
// from its first page while the rest are counted. The zoom fits the
// sheets' width to the view until the user zooms in or out.
class FeuillesApercu : public QAbstractScrollArea {
    Q_OBJECT
public:
    FeuillesApercu(Etats::PaginationEnFond& pagination, const Etats::GeometriePages& geometrie,
                   const QString& titre, QWidget* parent = nullptr);

    // The pages counted grew, or their count is now known: the footers
    // drawn so far said no total, they are drawn again.
    void pagesComptees(int pages, bool fini);

    int pageCourante() const;
    void allerA(int page); // from 0
    void zoomer(double facteur);
    void ajusterLaLargeur();

signals:
    void pageChangee(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSize tailleFeuille() const;
    int pas() const; // a sheet and the gap under it
    QImage feuille(int page);
    void mettreAJourDefilement();
    void poserZoom(double zoom);

    Etats::PaginationEnFond& m_pagination;
    Etats::GeometriePages m_geometrie;
    QString m_titre;
    int m_pages = 0;
    bool m_fini = false;
    double m_zoom = 0.1; // screen pixels per device pixel
    bool m_ajuste = true;
    QHash<int, QImage> m_dessinees;
};
