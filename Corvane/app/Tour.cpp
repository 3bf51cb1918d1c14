/*
 * Runs a fixed list of steps against the simulated device and photographs the window after each
 * named one. The constructor only builds the list; start() sets up the window and the first timer.
 * From there next() runs a step's action and polls its condition, settled() waits for the screens
 * to rest, takes the picture and checks its texts, and afterCapture() moves on to the next step.
 * Misses of every kind add to failures_, which decides the exit status. holdStill() and
 * seedHistory() are static preparations that make the pictures repeatable and fill the history.
 */
#include "Tour.h"

#include "DailySticks.h"
#include "ScreenClock.h"
#include "SteppedAnimations.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QScreen>
#include <QStyleHints>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace corvane {

Tour::Tour(QQuickWindow& window, ViewModels& screens, sim::SimCentral& central, QString dir)
    : window_(window), screens_(screens), sim_(central), dir_(std::move(dir)) {
  auto& link = screens_.link();
  auto dash = [this](const char* property, QVariant value) {
    // The dashboard is looked up when the step runs, not while the list is built. If there is
    // none, the property is left unset and no failure is counted here.
    return [this, property, value = std::move(value)] {
      if (auto* d = dashboard()) d->setProperty(property, value);
    };
  };
  auto skin = [this](const char* name) { return [this, name] { screens_.preferences().setSkin(name); }; };
  // Being ready is not enough for a picture of values: the link must also have finished its reads.
  auto readyAndRefreshed = [&link] { return link.state() == ConnState::ready && !link.busy(); };
  auto open = [this](const char* screen) {
    return [this, screen] { call("openScreen", Q_ARG(QVariant, QString(screen))); };
  };
  auto back = [this] { call("back"); };

  // The order matters: each step starts from the screens, connection and simulator faults the one
  // before left behind. A step added or moved must leave the state its successor expects. Steps
  // with an empty name only change state.
  steps_ = {
      {"not-connected", [] {}, [&link] { return link.state() == ConnState::idle; }},
      {"scanning-with-results", [&link] { link.startScan(); }, [&link] { return link.found().size() >= 3; }, 1200},
      {"connecting",
       [this] {
         sim_.faults.outOfRange = true;  // hold the connection pending for the picture
         connectTo("IQOS ILUMA i PRIME");
       },
       [&link] { return link.state() == ConnState::connecting; }},
      {"", [this] { sim_.setInRange(true); }, readyAndRefreshed, 200},
      {"ready-iluma-i-prime-charging",
       [this] {
         sim_.device().state.charging = true;
         // Each tick is pushed at once, so the app is sent two successive battery readings before
         // the step waits for the tracker to see a rise.
         for (int i = 0; i < 2; ++i) {
           sim_.device().chargeTick();
           sim_.pushBattery();
         }
       },
       [this] { return screens_.tracker().chargerRising(); }, 1000},
      {"lock-menu-open", [this] { invokeOn("lockMenu", "open"); }, [] { return true; }, 500},
      {"refreshing-spinner",
       [this, &link] {
         invokeOn("lockMenu", "close");
         screens_.connection().refresh();
       },
       [&link] { return link.busy(); }, 250},
      {"narrow-window-320",
       [this] {
         // Kept until the battery-sheet step, which puts this size back. A step between the two
         // sees the narrow window.
         savedSize_ = window_.size();
         window_.resize(320, savedSize_.height());
       },
       readyAndRefreshed, 900},
      {"device-information-expanded", dash("showFullSpecs", true),
       [this, readyAndRefreshed] {
         // Scrolled down to the card's last row once the expanded card is laid out.
         auto* scroller = dashboard() ? dashboard()->findChild<QObject*>("scroller") : nullptr;
         // Not there yet: returning false makes next() ask again 100 ms later.
         if (!scroller) return false;
         // With originY 0, contentHeight 1400 and height 800 the bottom is at 600; content shorter
         // than the view gives originY itself.
         const qreal bottom =
             scroller->property("originY").toReal() +
             std::max(0.0, scroller->property("contentHeight").toReal() - scroller->property("height").toReal());
         // Compared before contentY is set, so the step passes only on a poll that finds the view
         // already at the bottom. If the card is still growing, the bottom has moved since the
         // last poll and another round follows.
         const bool there = std::abs(scroller->property("contentY").toReal() - bottom) < 1;
         scroller->setProperty("contentY", bottom);
         return there && readyAndRefreshed();
       },
       900},
      {"battery-sheet",
       [this, dash] {
         // dash() returns a function; the second pair of parentheses runs it now. This and the
         // next lines undo the scrolled, narrow view of the two steps before.
         dash("showFullSpecs", false)();
         if (auto* scroller = dashboard() ? dashboard()->findChild<QObject*>("scroller") : nullptr)
           scroller->setProperty("contentY", scroller->property("originY"));
         window_.resize(savedSize_);
         if (auto* d = dashboard()) QMetaObject::invokeMethod(d->property("batterySheet").value<QObject*>(), "open");
       },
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
      // The find-device card while the device vibrates, and the lock card once the lock is set.
      {"vibrating",
       [&link, dash] {
         dash("showSkinPicker", false)();
         link.spawn(link.startVibration(30));
       },
       [&link] { return link.vibrating(); }, 600},
      {"lock-set",
       [&link] {
         // The vibration is ended here, and the condition below waits for that as well as for the
         // lock, so neither can spill into the next picture.
         link.spawn(link.stopVibration());
         link.spawn(link.change(Setting::locked, true));
       },
       [&link] { return !link.vibrating() && link.locked() == true && !link.busy(); }, 600},
      // Every row of the settings table (a model that offers them all), before the one-row ILUMA ONE.
      {"settings-every-row",
       [open, &link] {
         link.spawn(link.change(Setting::locked, false));
         open("settings")();
       },
       [&link] { return link.locked() == false && !link.busy(); }, 900},
      // The history of a month (seeded before the tour) and of today's connection.
      {"history-week",
       [back, open] {
         back();
         open("history")();
       },
       [this] { return !screens_.history().reading(); }, 900},
      {"history-month",
       [this] {
         if (auto* page = window_.findChild<QObject*>("historyView")) {
           page->setProperty("monthOfSticks", true);
           page->setProperty("weekOfLevels", true);
         } else {
           // Counted by hand, since the condition below looks only at the reading and would pass
           // without the page.
           ++failures_;
           std::fprintf(stderr, "corvane: tour found no historyView\n");
         }
       },
       [this] { return !screens_.history().reading(); }, 900},
      // The saved device's picture, dimmed once the link is down.
      {"disconnected",
       [&link, back] {
         back();
         link.disconnect();
       },
       [&link] { return link.state() == ConnState::idle; }, 900},
      {"ready-iluma-one", [this] { connectTo("IQOS ILUMA ONE"); }, readyAndRefreshed, 1000},
      {"settings-ready", open("settings"), [] { return true; }, 900},
      {"vibration-with-settings", open("vibration"), [] { return true; }, 900},
      {"raw-counters",
       [back, open] {
         back();
         open("counters")();
       },
       [] { return true; }, 900},
      {"console",
       [this, back, open, &link] {
         back();
         open("debug")();
         // One frame of whole bytes and one that ends in a single hex digit, so the console is
         // given both kinds of input.
         link.spawn(link.sendFrame("00 C0 02 23 C3"));
         link.spawn(link.sendFrame("00 C0 0"));
       },
       [] { return true; }, 1200},
      {"export-dialog", [this] { invokeOn("exportButton", "clicked"); }, [] { return true; }, 700},
      {"",
       [this, back, &link] {
         // Settings and the console are still open above the dashboard at this point, hence two
         // calls of back() once the sheet is closed.
         invokeOn("exportSheet", "close");
         back();
         back();
         link.disconnect();
       },
       [&link] { return link.state() == ConnState::idle; }, 300},
      {"settings-not-ready", open("settings"), [] { return true; }, 900},
      {"vibration-without-settings", open("vibration"), [] { return true; }, 900},
      // A device of the family whose model its name does not tell, connected but silent yet: every
      // value waits to be read.
      {"value-absent",
       [this, back] {
         back();
         back();
         // Both faults are set before connecting, so they hold from the first exchange. The
         // condition asks only for the ready state, not for finished reads.
         sim_.faults.silent = sim_.faults.unreadable = true;
         connectTo("IQOS 8C2F");
       },
       [&link] { return link.state() == ConnState::ready; }, 900},
      {"",
       [this, &link] {
         link.disconnect();
         // Cleared once the link is told to disconnect, because the next step connects to the same
         // device and needs its values.
         sim_.faults.silent = sim_.faults.unreadable = false;
       },
       [&link] { return link.state() == ConnState::idle; }, 300},
      {"unknown-model", [this] { connectTo("IQOS 8C2F"); }, readyAndRefreshed, 1000},
      {"bluetooth-off", [this] { sim_.setRadio(CentralState::poweredOff); },
       [&link] { return link.state() == ConnState::bluetoothOff; }, 900},
  };
}

std::unique_ptr<QAnimationDriver> Tour::holdStill(QtScheduler& scheduler) {
  // A Monday morning in June, on the machine's own calendar: the same dates and times on every
  // machine, whatever its time zone.
  const QDateTime instant(QDate(2026, 6, 15), QTime(10, 30));
  // The same instant feeds the screens' clock and the scheduler's wall clock, so times shown by
  // either agree.
  ScreenClock::hold(double(instant.toSecsSinceEpoch()));
  scheduler.holdWallClock(WallTime(std::chrono::seconds(instant.toSecsSinceEpoch())));
  // Zero turns blinking off; otherwise a picture could catch the cursor in either phase.
  QGuiApplication::styleHints()->setCursorFlashTime(0);
  auto animations = std::make_unique<SteppedAnimations>();
  animations->install();
  return animations;
}

void Tour::seedHistory(HistoryStore& store, const std::string& device, long long sticksNow, double now) {
  // Four readings a day for the 29 days before today: 6 to 15 sticks a day, the charger drained
  // by day and charged in the evening, the cell a little lower each week. They end three sticks
  // below the device's counter: today's connection adds those.
  struct Reading {
    int hour, level;
  };
  const Reading day[] = {{8, 95}, {13, 62}, {18, 31}, {22, 88}};
  // Day 1 back gives 6 + 7 = 13 sticks, day 2 gives 6 + 4 = 10, day 10 gives 6. The result depends
  // on the day alone, so both loops below get the same numbers.
  auto perDay = [](int back) { return 6 + (back * 7) % 10; };
  long long sticks = sticksNow - 3;
  // Takes off the whole month first, so that counting up again ends exactly at sticksNow - 3. The
  // 29 days add up to 309: a counter of 1000 starts from 688 and ends at 997.
  for (int back = 1; back <= 29; ++back) sticks -= perDay(back);
  for (int back = 29; back >= 1; --back) {
    // The last share takes what integer division drops: 13 sticks become 0, 6, 3 and 4, so a day
    // adds up to its total.
    const int total = perDay(back), shares[] = {0, total / 2, total / 4, total - total / 2 - total / 4};
    for (int i = 0; i < 4; ++i) {
      sticks += shares[i];
      HistorySample s;
      s.time = localDayStart(now, back) + day[i].hour * 3600.0;
      s.device = device;
      s.puffCount = sticks;
      s.chargerBattery = day[i].level;
      s.holderBattery = 100;
      // A level of 95 on the oldest day gives 3.80 + 0.1805 - 0.0348 = 3.9457 V.
      s.chargerVoltage = 3.80 + day[i].level * 0.0019 - back * 0.0012;
      s.daysUsed = 187 - back;
      store.add(s);
    }
  }
}

void Tour::start() {
  QDir().mkpath(dir_);
  if (const QString width = qEnvironmentVariable("CORVANE_TOUR_WIDTH"); width == QLatin1String("max")) {
    if (const QScreen* screen = window_.screen()) window_.setGeometry(screen->availableGeometry());
  } else if (width.toInt() > 0) {
    // An unset or unreadable width converts to 0 and leaves the window as it is.
    window_.resize(width.toInt(), window_.height());
  }
  stepwise_ = qEnvironmentVariableIntValue("CORVANE_TOUR_STEPWISE") != 0;
  if (stepwise_) {
    input_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    // Off until settled() has a picture ready, so a line sent early stays in standard input
    // instead of advancing the tour in the middle of a step.
    input_->setEnabled(false);
    connect(input_.get(), &QSocketNotifier::activated, this, [this] {
      char buffer[64];
      // At end of input or on an error the rest of the tour runs unattended, rather than waiting
      // for an answer that cannot come.
      if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) stepwise_ = false;  // the reader went away
      input_->setEnabled(false);
      afterCapture();
    });
  }
  QTimer::singleShot(800, this, [this] { next(); });  // the first frames and the radio report
}

QObject* Tour::dashboard() const { return window_.findChild<QObject*>("dashboard"); }

template <typename... Args>
void Tour::call(const char* method, Args... args) {
  // A call the window does not take (a renamed function, a changed signature) is a step missed.
  if (!QMetaObject::invokeMethod(&window_, method, args...)) {
    ++failures_;
    std::fprintf(stderr, "corvane: tour could not call %s\n", method);
  }
}

void Tour::invokeOn(const char* objectName, const char* method) {
  // Popups and their items are QObject children of the window's content, not QQuickItems.
  if (auto* object = window_.findChild<QObject*>(objectName)) {
    if (!QMetaObject::invokeMethod(object, method)) {
      ++failures_;
      std::fprintf(stderr, "corvane: tour could not call %s on %s\n", method, objectName);
    }
  } else {
    ++failures_;
    std::fprintf(stderr, "corvane: tour found no %s\n", objectName);
  }
}

void Tour::connectTo(const char* name) {
  // Relies on the results of the earlier scan step; the name must match exactly.
  for (const auto& device : screens_.link().found())
    if (device.name == name) return screens_.link().connect(device.peripheral);
  ++failures_;
  std::fprintf(stderr, "corvane: tour found no %s nearby\n", name);
}

void Tour::next() {
  if (index_ >= steps_.size()) {
    std::fprintf(stderr, "corvane: tour finished, %d state(s) not reached\n", failures_);
    // The status comes from every counted miss, including cut texts and pictures not written, not
    // only from steps that timed out.
    QCoreApplication::exit(failures_ ? 1 : 0);
    return;
  }
  Step& step = steps_[index_];
  // waited_ is 0 only on the first pass, so polling again does not repeat the action.
  if (waited_ == 0) step.action();
  // Up to 150 polls, 100 ms apart. A step that runs out of time is counted but still photographed,
  // and the tour goes on.
  if (!step.ready() && waited_ < 15000) {
    waited_ += 100;
    QTimer::singleShot(100, this, [this] { next(); });
    return;
  }
  // The condition is evaluated again after it has passed, so it must bear repeated calls.
  if (!step.ready()) {
    ++failures_;
    std::fprintf(stderr, "corvane: tour step %s did not reach its state\n", qPrintable(step.shot));
  }
  waited_ = 0;
  QTimer::singleShot(step.settleMs, this, [this] { settled(); });
}

void Tour::settled() {
  // Screens at rest: while a push or pop still moves them, wait (a busy machine is slower).
  if (const auto* stack = window_.property("stack").value<QObject*>(); stack && stack->property("busy").toBool()) {
    QTimer::singleShot(100, this, [this] { settled(); });
    return;
  }
  const QString shot = steps_[index_].shot;
  // No picture means no text check and no wait for the reader either.
  if (shot.isEmpty()) return afterCapture();
  capture(shot);
  failures_ += cutTexts(shot);
  if (stepwise_) {
    // The line capture() printed tells the reader which state is up, so it has to be out before
    // the wait begins.
    std::fflush(stderr);
    input_->setEnabled(true);  // the test reads this state, then answers with a line
    return;
  }
  afterCapture();
}

void Tour::afterCapture() {
  // index_ moves only here, after next() has reset waited_, so the new step begins with its
  // action.
  ++index_;
  next();
}

// Every text shown is drawn in full: none elided, none wider than its own box, none running past
// a clipping (or layered) ancestor or the window. A cut number reads as another number.
int Tour::cutTexts(const QString& shot) const {
  int cut = 0;
  const qreal windowWidth = window_.width();
  std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
    // A hidden or fully transparent item takes its whole subtree out of the check.
    if (!item->isVisible() || item->opacity() <= 0) return;
    const QString text = item->property("text").toString();
    if (item->inherits("QQuickText") && !text.trimmed().isEmpty()) {
      const qreal width = item->width(), drawn = item->property("contentWidth").toReal();
      const int align = item->property("effectiveHorizontalAlignment").toInt();
      // Where the drawn text starts within its box: 60 wide in a box of 100 starts at 40 when
      // right-aligned and at 20 when centred. Text wider than its box can start below 0.
      const qreal left = align & Qt::AlignRight ? width - drawn : align & Qt::AlignHCenter ? (width - drawn) / 2 : 0;
      QString why;
      if (item->property("truncated").toBool())
        why = QStringLiteral("elided");
      else if (drawn > width + 1)
        why = QStringLiteral("wider than its box (%1 > %2)").arg(drawn).arg(width);
      // Stops at the first reason found, so a text is counted once and the nearest cutting
      // ancestor is named.
      for (QQuickItem* a = item->parentItem(); a && why.isEmpty(); a = a->parentItem()) {
        const QObject* layer = a->property("layer").value<QObject*>();
        // An enabled layer draws the item into a texture, which cuts what lies outside it even
        // where clip is off.
        if (!a->clip() && !(layer && layer->property("enabled").toBool())) continue;
        const qreal from = item->mapToItem(a, QPointF(left, 0)).x(),
                    to = item->mapToItem(a, QPointF(left + drawn, 0)).x();
        // One pixel of slack on each side absorbs rounding. Only horizontal cuts are looked for.
        if (from < -1 || to > a->width() + 1)
          why = QStringLiteral("cut by %1").arg(QString::fromLatin1(a->metaObject()->className()));
      }
      const qreal from = item->mapToScene(QPointF(left, 0)).x(), to = item->mapToScene(QPointF(left + drawn, 0)).x();
      if (why.isEmpty() && (from < -1 || to > windowWidth + 1)) why = QStringLiteral("outside the window");
      if (!why.isEmpty()) {
        ++cut;
        std::fprintf(stderr, "corvane: tour %s: \"%s\" (%s) %s\n", qPrintable(shot), qPrintable(text),
                     qPrintable(item->objectName()), qPrintable(why));
      }
    }
    for (QQuickItem* child : item->childItems()) visit(child);
  };
  visit(window_.contentItem());
  return cut;
}

void Tour::capture(const QString& name) {
  const QImage image = window_.grabWindow();
  // The number is padded to two digits and counts named steps only, as in 01-not-connected.png. It
  // goes up even when writing fails, so later pictures keep their numbers.
  const QString path = QDir(dir_).filePath(QStringLiteral("%1-%2.png").arg(++shots_, 2, 10, QChar('0')).arg(name));
  if (image.isNull() || !image.save(path)) {
    ++failures_;
    std::fprintf(stderr, "corvane: could not write %s\n", qPrintable(path));
    return;
  }
  std::fprintf(stderr, "corvane: wrote %s\n", qPrintable(path));
}

}  // namespace corvane
