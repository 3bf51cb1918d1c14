#pragma once
// One link for the length of one live command: the platform under it (the simulated device, or
// real Bluetooth through Qt), the event loop that drives it, the preferences it remembers the
// device in, and the tool's ways of waiting on it and of turning its outcomes into exits.
#include <filesystem>
#include <functional>
#include <memory>

#include "Args.h"
#include "BackgroundHistory.h"
#include "Commands.h"
#include "HistoryRecorder.h"
#include "IQOSManager.h"
#include "IniPreferences.h"
#include "LiveCommands.h"

namespace corvane::sim {
class SimCentral;
}

namespace corvanectl {

// The longest a live command waits for the device to answer one step.
inline constexpr corvane::Duration kRefreshLimit = corvane::live::kReadLimit;

// The user's preferences, or a simulated run's own file: a simulated device never becomes the
// user's saved device. A path that is not a regular file is refused before anything is written.
std::filesystem::path preferencesFile(const GlobalOptions& g);

// While the app runs in the session it owns the real device: live commands go through it
// (AppLink.h). Refuses, as a usage error, what cannot be done that way.
bool throughApp(const GlobalOptions& g);

// Whether a session of this run could not save the preferences: a command that wrote nothing
// of what it had to write is no success (exit 1), though it said the rest.
bool preferencesUnsaved();

// What runs the link: the standard event loop or Qt's (defined with the session).
class Driver;

class Session {
 public:
  explicit Session(const GlobalOptions& g);
  ~Session();

  corvane::IQOSManager& link() { return *link_; }
  corvane::Preferences& preferences() { return prefs_; }
  corvane::Duration now();
  bool interrupted() const;

  // Runs the loop until `done` holds, the limit passes or the user interrupts.
  bool runUntil(const std::function<bool()>& done, corvane::Duration limit);
  // Waits for the radio's first report; no adapter, no permission or a radio that stays off
  // ends the command.
  void awaitRadio();
  // Cheap enough to ask on every turn: the link follows the radio's reports.
  bool radioGone() const { return link_->state() == corvane::ConnState::bluetoothOff; }
  void throwIfRadioGone() const;
  // A live command's outcome as the tool's exit: the contract's statuses and messages.
  CliError failed(const corvane::live::Outcome& outcome, const corvane::Uuid& target) const;
  // Runs a command of the shared layer to its end (or its limit, or an interruption, which
  // cancels it and lets it finish what it must, for a moment); throws its failure.
  corvane::live::Outcome run(corvane::Task<corvane::live::Outcome> command, corvane::Duration limit,
                             const corvane::Uuid& target);
  corvane::CancelToken& cancelToken() { return cancel_; }

  // Connects to the chosen device and waits until it is ready and a whole read has ended.
  void connectAndRefresh(const GlobalOptions& g);
  const corvane::Uuid& target() const { return target_; }
  // The link waits for the saved device by itself when the radio comes on; a command that
  // wants another device, or a scan (a connected device stops advertising), cancels that.
  void cancelReconnection();
  void disconnect();
  // The exit for a command that ended before its device answered: the signal's, or a failure.
  CliError stopped() const;

 private:
  corvane::Uuid targetDevice(const GlobalOptions& g);
  corvane::PeripheralRef scanFor(const corvane::Uuid& id);
  void onLog();
  void reportUnsavedPreferences() const;

  std::unique_ptr<Driver> driver_;
  corvane::IniPreferences prefs_;
  std::string loadError_ = prefs_.lastError();
  corvane::NoHaptics haptics_;
  corvane::sim::SimCentral* sim_ = nullptr;
  std::unique_ptr<corvane::IQOSManager> link_;
  corvane::Subscription logLines_;  // what the link logs, shown as progress
  // Each read of the device is kept in the history, as the app keeps it: written beside the link,
  // so that another program's lock on it never holds the link up; on disk when the session ends.
  std::unique_ptr<corvane::BackgroundHistory> history_;
  std::unique_ptr<corvane::HistoryRecorder> recorder_;
  bool progress_;
  corvane::CancelToken cancel_;  // cancelled when the user interrupts
  corvane::Uuid target_;
};

}  // namespace corvanectl
