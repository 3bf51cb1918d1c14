#pragma once
// The screens' clock: the wall clock, or one instant held for pictures that must come out the same
// on every run (the tour), where the looping animations also rest on their first frame.
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantMap>

namespace corvane {

class ScreenClock final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool still READ still CONSTANT)
 public:
  // From now on the screens see this instant (seconds since 1970 UTC); before the first window.
  static void hold(double secondsSinceEpoch);
  static double now();
  static bool held();

  bool still() const { return held(); }
  // The aura's frame for the current time, for the dashboard background.
  Q_INVOKABLE QVariantMap frame(bool active, bool charging) const;
  // The hero float: sin(1.35 t).
  Q_INVOKABLE double floatPhase() const;
};

}  // namespace corvane
