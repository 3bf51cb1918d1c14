#pragma once
// Gives the Quick tests the screens' view models over a fresh link on the simulated device (real
// time, short latency), and the handles to move it through its states.
#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <algorithm>
#include <deque>
#include <memory>

#include "CaptureFile.h"
#include "IQOSManager.h"
#include "QtScheduler.h"
#include "SimCentral.h"
#include "ViewModels.h"

class QuickHarness : public QObject {
  Q_OBJECT
  // The view models of the current link, as the screens take them.
  Q_PROPERTY(corvane::ConnectionView* connection READ connection NOTIFY screensChanged)
  Q_PROPERTY(corvane::DeviceValues* device READ device NOTIFY screensChanged)
  Q_PROPERTY(corvane::TrackerView* tracker READ tracker NOTIFY screensChanged)
  Q_PROPERTY(corvane::ScreenPreferences* preferences READ preferences NOTIFY screensChanged)
  Q_PROPERTY(corvane::Console* devConsole READ devConsole NOTIFY screensChanged)
  Q_PROPERTY(corvane::DesktopChoices* desktop READ desktop NOTIFY screensChanged)
  Q_PROPERTY(corvane::HistoryValues* history READ history NOTIFY screensChanged)
 public:
  corvane::ConnectionView* connection() const { return screens_ ? &screens_->connection() : nullptr; }
  corvane::DeviceValues* device() const { return screens_ ? &screens_->device() : nullptr; }
  corvane::TrackerView* tracker() const { return screens_ ? &screens_->tracker() : nullptr; }
  corvane::ScreenPreferences* preferences() const { return screens_ ? &screens_->preferences() : nullptr; }
  corvane::Console* devConsole() const { return screens_ ? &screens_->console() : nullptr; }
  corvane::DesktopChoices* desktop() const { return screens_ ? &screens_->desktop() : nullptr; }
  corvane::HistoryValues* history() const { return screens_ ? &screens_->history() : nullptr; }

  // A new link on a simulated device of this name, radio on or off; nothing saved. Returns the
  // harness, whose properties are now that link's view models.
  Q_INVOKABLE QObject* start(const QString& name, bool radioOn = true) {
    // The windows of the last test are destroyed later (QML defers it) and may still draw or
    // bind to their link until then: its view models, link and preferences are kept, quiet,
    // for two more starts instead of being deleted under them.
    if (link_) {
      link_->disconnect();
      retired_.push_back({std::move(prefs_), std::move(link_), std::move(screens_)});
      if (retired_.size() > 2) retired_.pop_front();
    }
    prefs_ = std::make_unique<corvane::MemoryPreferences>();
    corvane::sim::SimOptions options;
    options.name = name.toStdString();
    options.latency = std::chrono::milliseconds(5);
    link_ = std::make_unique<corvane::IQOSManager>(corvane::LinkPorts{
        scheduler_, *prefs_, haptics_, [&](corvane::CentralDelegate& d) {
          auto c = std::make_unique<corvane::sim::SimCentral>(
              scheduler_, d, options, radioOn ? corvane::CentralState::poweredOn : corvane::CentralState::poweredOff);
          sim_ = c.get();
          return c;
        }});
    history_.stored.clear();
    now_ = defaultNow();
    screens_ = std::make_unique<corvane::ViewModels>(*link_, *prefs_, &history_, [this] { return now_; });
    // The screens read the history in memory at once: a test looks right after a change.
    screens_->history().setReadsInPlace(true);
    emit screensChanged();
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);  // returned to QML, still ours
    return this;
  }
  Q_INVOKABLE void connectSimulated() { link_->connect(link_->knownPeripheral(sim_->deviceId())); }
  Q_INVOKABLE void holdConnectionPending() { sim_->faults.outOfRange = true; }
  Q_INVOKABLE void dropLink() { sim_->dropLink(); }
  // Any object under this one by its name, popups (which are no items' children) included.
  Q_INVOKABLE QObject* findObject(QObject* root, const QString& name) const {
    return root ? root->findChild<QObject*>(name) : nullptr;
  }
  // A scratch folder for the export tests, and what a file there holds ("" if none).
  // The words of the settings the table puts on the settings screen.
  Q_INVOKABLE QStringList screenSettingWords() const {
    QStringList words;
    for (const auto& d : corvane::settingTable())
      if (d.control != corvane::SettingControl::none)
        words << QString::fromUtf8(d.word.data(), qsizetype(d.word.size()));
    return words;
  }
  Q_INVOKABLE QString scratchFolder() const { return scratch_.path(); }
  // Whether a file can be read or written by others than its owner (group or world).
  Q_INVOKABLE bool othersMayRead(const QString& path) const {
    const auto p = QFile::permissions(path);
    return p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
  }
  Q_INVOKABLE QString readFile(const QString& path) const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // The command characteristic's frames in a capture file, "TX <hex>" and "RX <hex>" in order;
  // the reason when the file is not a capture.
  Q_INVOKABLE QStringList capturedFrames(const QString& path) const {
    auto recording = corvane::readCaptureFile(path.toStdString());
    if (!recording) return {QString::fromStdString(recording.error().description)};
    QStringList out;
    for (const auto& e : recording.value().exchanges) {
      out << "TX " + QString::fromStdString(corvane::hexString(e.frame));
      for (const auto& a : e.answers) out << "RX " + QString::fromStdString(corvane::hexString(a));
    }
    return out;
  }
  Q_INVOKABLE void writeFile(const QString& path, const QString& text) const {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
  }
  // The random-use test: a fixed seed and a minute unless the environment says otherwise.
  Q_INVOKABLE int randomUseSeed() const { return qEnvironmentVariableIntValue("CORVANE_RANDOM_USE_SEED") ?: 1217; }
  Q_INVOKABLE int randomUseMs() const { return qEnvironmentVariableIntValue("CORVANE_RANDOM_USE_MS") ?: 60000; }
  Q_INVOKABLE void chargeStep() {
    sim_->device().state.charging = true;
    sim_->device().chargeTick();
    sim_->pushBattery();
  }
  // The charger's level as the device reports it next, charging or not.
  Q_INVOKABLE void setChargerLevel(int level, bool charging) {
    sim_->device().state.charging = charging;
    sim_->device().state.chargerLevel = level;
    sim_->pushBattery();
  }
  Q_INVOKABLE void setBatteryNotifications(bool on) { prefs_->setValue("batteryNotifications", on); }
  Q_INVOKABLE bool simulatedLocked() const { return sim_->device().state.locked; }
  Q_INVOKABLE bool simulatedVibrating() const { return sim_->device().state.vibrating; }
  Q_INVOKABLE QString storedSkin() const {
    return QString::fromStdString(prefs_->stringValue("selectedDeviceSkin").value_or(""));
  }
  Q_INVOKABLE void storeSkin(const QString& raw) { prefs_->setValue("selectedDeviceSkin", raw.toStdString()); }
  // The screens' clock: it stands still, at a weekday afternoon after each start, so that what
  // a test sees never depends on the hour at which the suite runs. `local` is an ISO local time
  // ("2026-12-31T23:59:00") in the test's time zone.
  Q_INVOKABLE void setNow(const QString& local) {
    const QDateTime t = QDateTime::fromString(local, Qt::ISODateWithMs);
    Q_ASSERT(t.isValid());
    now_ = double(t.toMSecsSinceEpoch()) / 1000.0;
  }
  Q_INVOKABLE void advance(double seconds) { now_ += seconds; }
  Q_INVOKABLE double now() const { return now_ * 1000.0; }  // ms since 1970, as QML's Date takes
  // A sample in the history, `hoursAgo` before now (the screens hear of it as of a stored one).
  Q_INVOKABLE void addSample(double hoursAgo, int sticks, int level, double volts) {
    corvane::HistorySample s;
    s.time = now_ - hoursAgo * 3600;
    s.device = "test", s.puffCount = sticks, s.chargerBattery = level, s.chargerVoltage = volts;
    history_.add(s);
    screens_->history().sampleStored();
  }

 signals:
  void screensChanged();

 private:
  static double defaultNow() {
    return double(QDateTime::fromString("2026-06-10T14:00:00", Qt::ISODate).toMSecsSinceEpoch()) / 1000.0;
  }
  corvane::QtScheduler scheduler_;
  double now_ = defaultNow();
  corvane::NoHaptics haptics_;
  std::unique_ptr<corvane::MemoryPreferences> prefs_;
  corvane::sim::SimCentral* sim_ = nullptr;
  std::unique_ptr<corvane::IQOSManager> link_;
  // The history the screens read: samples in memory, oldest first.
  struct MemoryHistory final : corvane::HistoryStore {
    std::vector<corvane::HistorySample> stored;
    bool add(const corvane::HistorySample& s) override {
      stored.insert(std::upper_bound(stored.begin(), stored.end(), s, [](auto& a, auto& b) { return a.time < b.time; }),
                    s);
      return true;
    }
    std::vector<corvane::HistorySample> samples_(std::optional<double> since) const {
      std::vector<corvane::HistorySample> out;
      for (const auto& s : stored)
        if (!since || s.time >= *since) out.push_back(s);
      return out;
    }
    std::vector<corvane::HistorySample> samples(std::optional<double> since,
                                                const std::optional<std::string>&) override {
      return samples_(since);
    }
    std::vector<corvane::HistorySample> lastBefore(double time) override {
      std::vector<corvane::HistorySample> out;
      for (const auto& s : stored)
        if (s.time < time && s.puffCount) out = {s};  // one device here
      return out;
    }
    std::vector<corvane::HistorySample> counters(double since) override { return samples_(since); }
  } history_;
  std::unique_ptr<corvane::ViewModels> screens_;
  struct Retired {  // destroyed from the last member up: the screens, the link, its preferences
    std::unique_ptr<corvane::MemoryPreferences> prefs;
    std::unique_ptr<corvane::IQOSManager> link;
    std::unique_ptr<corvane::ViewModels> screens;
  };
  std::deque<Retired> retired_;  // oldest first
  QTemporaryDir scratch_;
};
