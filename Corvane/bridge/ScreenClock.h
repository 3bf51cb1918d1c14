#pragma once
// The aura's frame for the current time, for the dashboard background.
#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QVariantMap>

#include "Aura.h"

namespace corvane {

class AuraClock final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  Q_INVOKABLE QVariantMap frame(bool active, bool charging) const {
    // Seconds since 1 January 2001 UTC.
    constexpr double k2001 = 978307200.0;
    const double t = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - k2001;
    const AuraFrame f = auraFrame(t, active, charging);
    return {{"topOpacity", f.topOpacity},
            {"movingOpacity", f.movingOpacity},
            {"movingRadius", f.movingRadius},
            {"sideOpacity", f.sideOpacity},
            {"movingX", f.movingX},
            {"movingY", f.movingY},
            {"sideX", f.sideX},
            {"sideY", f.sideY}};
  }
  // The hero float: sin(1.35 t).
  Q_INVOKABLE double floatPhase() const {
    constexpr double k2001 = 978307200.0;
    return std::sin(1.35 * (double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - k2001));
  }
};

}  // namespace corvane
