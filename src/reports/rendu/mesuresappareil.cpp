/*
 * Copies another device's metrics once, in the constructor, and answers later queries from that
 * copy, so the model is not read again.
 */
#include "mesuresappareil.h"

#include <QtMath>

namespace Etats {

MesuresAppareil::MesuresAppareil(const QPaintDevice& modele) : m_type(modele.devType()) {
    m_mesures[PdmWidth] = modele.width();
    m_mesures[PdmHeight] = modele.height();
    m_mesures[PdmWidthMM] = modele.widthMM();
    m_mesures[PdmHeightMM] = modele.heightMM();
    m_mesures[PdmNumColors] = modele.colorCount();
    m_mesures[PdmDepth] = modele.depth();
    m_mesures[PdmDpiX] = modele.logicalDpiX();
    m_mesures[PdmDpiY] = modele.logicalDpiY();
    m_mesures[PdmPhysicalDpiX] = modele.physicalDpiX();
    m_mesures[PdmPhysicalDpiY] = modele.physicalDpiY();
    m_mesures[PdmDevicePixelRatio] = qRound(modele.devicePixelRatio());
    // Scaled to an integer so that a fractional ratio survives: 1.5 is rounded to 2 in the line
    // above but not here.
    m_mesures[PdmDevicePixelRatioScaled] =
        qRound(modele.devicePixelRatio() * QPaintDevice::devicePixelRatioFScale());
}

int MesuresAppareil::metric(PaintDeviceMetric mesure) const {
    // The sign is tested before the cast, which would turn a negative number into a huge index; a
    // metric beyond the array goes to the base class.
    if (mesure >= 0 && static_cast<std::size_t>(mesure) < m_mesures.size())
        return m_mesures[static_cast<std::size_t>(mesure)];
    return QPaintDevice::metric(mesure);
}

} // namespace Etats
