#pragma once
// `corvane --simulate --tour <dir>`: drives the app through its states on the simulated device
// and writes one PNG per state, then quits.
#include <QObject>
#include <QQuickWindow>
#include <QString>
#include <functional>
#include <vector>

#include "LinkBridge.h"
#include "SimCentral.h"

namespace corvane {

class Tour final : public QObject {
  Q_OBJECT
 public:
  Tour(QQuickWindow& window, LinkBridge& bridge, sim::SimCentral& central, QString dir);
  void start();

 private:
  struct Step {
    QString shot;                    // picture name, numbered in order when written; empty: none
    std::function<void()> action;    // done first
    std::function<bool()> ready;     // then waited for (at most 15 s)
    int settleMs = 700;              // then let animations settle
  };
  void next();
  void capture(const QString& name);
  QObject* dashboard() const;
  int findRow(const QString& name) const;
  void invokeOn(const char* objectName, const char* method);

  QQuickWindow& window_;
  LinkBridge& bridge_;
  sim::SimCentral& sim_;
  QString dir_;
  std::vector<Step> steps_;
  std::size_t index_ = 0;
  int waited_ = 0;
  int failures_ = 0;
  int shots_ = 0;
  QSize savedSize_;
};

}  // namespace corvane
