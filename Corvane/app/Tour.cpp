#include "Tour.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTimer>
#include <cstdio>

namespace corvane {

Tour::Tour(QQuickWindow& window, LinkBridge& bridge, sim::SimCentral& central, QString dir)
    : window_(window), bridge_(bridge), sim_(central), dir_(std::move(dir)) {
  auto& link = bridge_.link();
  auto dash = [this](const char* property, QVariant value) {
    return [this, property, value] {
      if (auto* d = dashboard()) d->setProperty(property, value);
    };
  };
  auto skin = [this](const char* name) { return [this, name] { bridge_.setSkin(name); }; };
  auto readyAndRefreshed = [&link] { return link.state() == ConnState::ready && !link.busy(); };
  auto open = [this](const char* screen) {
    return [this, screen] { QMetaObject::invokeMethod(&window_, "openScreen", Q_ARG(QVariant, QString(screen))); };
  };
  auto back = [this] { QMetaObject::invokeMethod(&window_, "back"); };

  steps_ = {
      {"01-not-connected", [] {}, [&link] { return link.state() == ConnState::idle; }},
      {"02-scanning-with-results", [&link] { link.startScan(); }, [&link] { return link.found().size() >= 2; }, 1200},
      {"03-connecting",
       [this, &link] {
         sim_.faults.outOfRange = true;  // hold the connection pending for the picture
         const int row = findRow("IQOS ILUMA i PRIME");
         if (row >= 0) link.connect(link.found()[std::size_t(row)].peripheral);
       },
       [&link] { return link.state() == ConnState::connecting; }},
      {"", [this] { sim_.setInRange(true); }, readyAndRefreshed, 200},
      {"04-ready-iluma-i-prime-charging",
       [this] {
         sim_.device().state.charging = true;
         for (int i = 0; i < 2; ++i) {
           sim_.device().chargeTick();
           sim_.pushBattery();
         }
       },
       [this] { return bridge_.chargerRising(); }, 1000},
      {"05-battery-sheet", [this] { if (auto* d = dashboard()) QMetaObject::invokeMethod(d->property("batterySheet").value<QObject*>(), "open"); },
       [] { return true; }, 900},
      {"06-skin-picker",
       [this, dash] {
         if (auto* d = dashboard()) QMetaObject::invokeMethod(d->property("batterySheet").value<QObject*>(), "close");
         dash("showSkinPicker", true)();
       },
       [] { return true; }, 900},
      {"07-skin-garnet", skin("garnet"), [] { return true; }, 1000},
      {"08-skin-midnight", skin("midnight"), [] { return true; }, 1000},
      {"09-skin-violet", skin("violet"), [] { return true; }, 1000},
      {"10-skin-breeze", skin("breeze"), [] { return true; }, 1000},
      {"", [&link, dash] { dash("showSkinPicker", false)(); link.disconnect(); }, [&link] { return link.state() == ConnState::idle; }, 300},
      {"11-ready-iluma-one",
       [this, &link] {
         const int row = findRow("IQOS ILUMA ONE");
         if (row >= 0) link.connect(link.found()[std::size_t(row)].peripheral);
       },
       readyAndRefreshed, 1000},
      {"12-settings-ready", open("settings"), [] { return true; }, 900},
      {"13-vibration-with-settings", open("vibration"), [] { return true; }, 900},
      {"14-raw-counters", [back, open] { back(); open("counters")(); }, [] { return true; }, 900},
      {"15-console",
       [this, back, open, &link] {
         back();
         open("debug")();
         link.sendHex("00 C0 02 23 C3");
         link.sendHex("00 C0 0");
       },
       [] { return true; }, 1200},
      {"", [back, &link] { back(); back(); link.disconnect(); }, [&link] { return link.state() == ConnState::idle; }, 300},
      {"16-settings-not-ready", open("settings"), [] { return true; }, 900},
      {"17-vibration-without-settings", open("vibration"), [] { return true; }, 900},
  };
}

void Tour::start() {
  QDir().mkpath(dir_);
  QTimer::singleShot(800, this, [this] { next(); });  // the first frames and the radio report
}

QObject* Tour::dashboard() const { return window_.findChild<QObject*>("dashboard"); }

int Tour::findRow(const QString& name) const {
  const auto& found = bridge_.link().found();
  for (std::size_t i = 0; i < found.size(); ++i)
    if (QString::fromStdString(found[i].name) == name) return int(i);
  return -1;
}

void Tour::next() {
  if (index_ >= steps_.size()) {
    std::fprintf(stderr, "corvane: tour finished, %d state(s) not reached\n", failures_);
    QCoreApplication::exit(failures_ ? 1 : 0);
    return;
  }
  Step& step = steps_[index_];
  if (waited_ == 0) step.action();
  if (!step.ready() && waited_ < 15000) {
    waited_ += 100;
    QTimer::singleShot(100, this, [this] { next(); });
    return;
  }
  if (!step.ready()) {
    ++failures_;
    std::fprintf(stderr, "corvane: tour step %s did not reach its state\n", qPrintable(step.shot));
  }
  waited_ = 0;
  QTimer::singleShot(step.settleMs, this, [this] {
    const QString shot = steps_[index_].shot;
    if (!shot.isEmpty()) capture(shot);
    ++index_;
    next();
  });
}

void Tour::capture(const QString& name) {
  const QImage image = window_.grabWindow();
  const QString path = QDir(dir_).filePath(name + ".png");
  if (image.isNull() || !image.save(path)) {
    ++failures_;
    std::fprintf(stderr, "corvane: could not write %s\n", qPrintable(path));
    return;
  }
  std::fprintf(stderr, "corvane: wrote %s\n", qPrintable(path));
}

}  // namespace corvane
