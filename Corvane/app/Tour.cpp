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
      {"not-connected", [] {}, [&link] { return link.state() == ConnState::idle; }},
      {"scanning-with-results", [&link] { link.startScan(); }, [&link] { return link.found().size() >= 2; }, 1200},
      {"connecting",
       [this, &link] {
         sim_.faults.outOfRange = true;  // hold the connection pending for the picture
         const int row = findRow("IQOS ILUMA i PRIME");
         if (row >= 0) link.connect(link.found()[std::size_t(row)].peripheral);
       },
       [&link] { return link.state() == ConnState::connecting; }},
      {"", [this] { sim_.setInRange(true); }, readyAndRefreshed, 200},
      {"ready-iluma-i-prime-charging",
       [this] {
         sim_.device().state.charging = true;
         for (int i = 0; i < 2; ++i) {
           sim_.device().chargeTick();
           sim_.pushBattery();
         }
       },
       [this] { return bridge_.chargerRising(); }, 1000},
      {"lock-menu-open", [this] { invokeOn("lockMenu", "open"); }, [] { return true; }, 500},
      {"refreshing-spinner",
       [this, &link] {
         invokeOn("lockMenu", "close");
         bridge_.refresh();
       },
       [&link] { return link.busy(); }, 250},
      {"narrow-window-320",
       [this] {
         savedSize_ = window_.size();
         window_.resize(320, savedSize_.height());
       },
       readyAndRefreshed, 900},
      {"battery-sheet", [this] { window_.resize(savedSize_); if (auto* d = dashboard()) QMetaObject::invokeMethod(d->property("batterySheet").value<QObject*>(), "open"); },
       [] { return true; }, 900},
      {"skin-picker",
       [this, dash] {
         if (auto* d = dashboard()) QMetaObject::invokeMethod(d->property("batterySheet").value<QObject*>(), "close");
         dash("showSkinPicker", true)();
       },
       [] { return true; }, 900},
      {"skin-garnet", skin("garnet"), [] { return true; }, 1000},
      {"skin-midnight", skin("midnight"), [] { return true; }, 1000},
      {"skin-violet", skin("violet"), [] { return true; }, 1000},
      {"skin-breeze", skin("breeze"), [] { return true; }, 1000},
      {"", [&link, dash] { dash("showSkinPicker", false)(); link.disconnect(); }, [&link] { return link.state() == ConnState::idle; }, 300},
      {"ready-iluma-one",
       [this, &link] {
         const int row = findRow("IQOS ILUMA ONE");
         if (row >= 0) link.connect(link.found()[std::size_t(row)].peripheral);
       },
       readyAndRefreshed, 1000},
      {"settings-ready", open("settings"), [] { return true; }, 900},
      {"vibration-with-settings", open("vibration"), [] { return true; }, 900},
      {"raw-counters", [back, open] { back(); open("counters")(); }, [] { return true; }, 900},
      {"console",
       [this, back, open, &link] {
         back();
         open("debug")();
         link.sendHex("00 C0 02 23 C3");
         link.sendHex("00 C0 0");
       },
       [] { return true; }, 1200},
      {"export-dialog", [this] { invokeOn("exportButton", "clicked"); }, [] { return true; }, 700},
      {"", [this, back, &link] { invokeOn("exportSheet", "close"); back(); back(); link.disconnect(); }, [&link] { return link.state() == ConnState::idle; }, 300},
      {"settings-not-ready", open("settings"), [] { return true; }, 900},
      {"vibration-without-settings", open("vibration"), [] { return true; }, 900},
      {"bluetooth-off",
       [this, back] {
         back();
         back();
         sim_.setRadio(CentralState::poweredOff);
       },
       [&link] { return link.state() == ConnState::bluetoothOff; }, 900},
  };
}

void Tour::start() {
  QDir().mkpath(dir_);
  QTimer::singleShot(800, this, [this] { next(); });  // the first frames and the radio report
}

QObject* Tour::dashboard() const { return window_.findChild<QObject*>("dashboard"); }

void Tour::invokeOn(const char* objectName, const char* method) {
  // Popups and their items are QObject children of the window's content, not QQuickItems.
  if (auto* object = window_.findChild<QObject*>(objectName)) {
    QMetaObject::invokeMethod(object, method);
  } else {
    ++failures_;
    std::fprintf(stderr, "corvane: tour found no %s\n", objectName);
  }
}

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
  const QString path = QDir(dir_).filePath(QStringLiteral("%1-%2.png").arg(++shots_, 2, 10, QChar('0')).arg(name));
  if (image.isNull() || !image.save(path)) {
    ++failures_;
    std::fprintf(stderr, "corvane: could not write %s\n", qPrintable(path));
    return;
  }
  std::fprintf(stderr, "corvane: wrote %s\n", qPrintable(path));
}

}  // namespace corvane
