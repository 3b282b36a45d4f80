/*
 * Draws the icon in code at six sizes, so that QIcon can pick a close match instead of stretching
 * one picture.
 */
#include "icone.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QIcon iconeLogera() {
    QIcon icone;
    for (int taille : {16, 24, 32, 48, 64, 128}) {
        QPixmap image(taille, taille);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The drawing is laid out on a 16-unit square and u is the pixels per unit. At 48 pixels u
        // is 3, so the background runs from 1.5 to 46.5 with corners of radius 9.
        const qreal u = taille / 16.0;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2c, 0x4a, 0x6b));
        p.drawRoundedRect(QRectF(0.5 * u, 0.5 * u, 15 * u, 15 * u), 3 * u, 3 * u);
        QPainterPath toit;
        toit.moveTo(2.5 * u, 7.5 * u);
        toit.lineTo(8 * u, 2.5 * u);
        toit.lineTo(13.5 * u, 7.5 * u);
        p.setPen(
            QPen(QColor(0xf4, 0xb9, 0x42), 1.6 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(toit);
        p.setPen(QPen(Qt::white, 1.8 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF(
            {QPointF(6 * u, 7.5 * u), QPointF(6 * u, 12.5 * u), QPointF(10.5 * u, 12.5 * u)}));
        icone.addPixmap(image);
    }
    return icone;
}
