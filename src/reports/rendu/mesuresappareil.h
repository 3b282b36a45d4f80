#pragma once

#include <QPaintDevice>
#include <array>

// A paint device that measures as another one does (size, resolution,
// kind) and paints nothing: text laid out against it on another thread is
// laid out exactly as against the device it will be drawn on, without that
// device being touched from two threads.
namespace Etats {

class MesuresAppareil final : public QPaintDevice {
public:
    explicit MesuresAppareil(const QPaintDevice& modele);

    int devType() const override { return m_type; }
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric mesure) const override;

private:
    int m_type;
    std::array<int, PdmDevicePixelRatioScaled + 1> m_mesures{};
};

} // namespace Etats
