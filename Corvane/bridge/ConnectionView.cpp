/*
 * Passes what the link reports on to the screens and turns their taps into link calls. The
 * constructor's observer sorts the link's property changes into this object's signals and the list
 * of found devices, while getters read the link anew. Refreshing and vibrating are started through
 * the link's spawn.
 */
#include "ConnectionView.h"

#include <QCoreApplication>

#include "SettingsLogic.h"

namespace corvane {

// The header's state() casts the link's number straight to State, so reordering either enum has to
// stop the build here.
static_assert(int(ConnState::bluetoothOff) == ConnectionView::BluetoothOff &&
              int(ConnState::idle) == ConnectionView::Idle && int(ConnState::scanning) == ConnectionView::Scanning &&
              int(ConnState::connecting) == ConnectionView::Connecting &&
              int(ConnState::discovering) == ConnectionView::Discovering &&
              int(ConnState::ready) == ConnectionView::Ready);

ConnectionView::ConnectionView(IQOSManager& link, const Companion& companion, QObject* parent)
    : QObject(parent), link_(link), companion_(companion), found_(link, this) {
  observer_ = link_.observe([this](Property p) {
    switch (p) {
      case Property::found:
        found_.linkChanged();
        break;
      case Property::state:
        emit stateChanged();
        emit statusChanged();
        break;
      case Property::deviceName:  // a connection saves the device
      case Property::autoReconnect:
      case Property::chargerBattery:  // the charging suffix
        emit statusChanged();
        break;
      case Property::busy:
        emit busyChanged();
        break;
      case Property::vibrating:
        emit vibratingChanged();
        break;
      default:
        break;
    }
  });
}

// The observer's callback captures this, so it is dropped before the members and the signals it
// uses go.
ConnectionView::~ConnectionView() { observer_.reset(); }

QString ConnectionView::statusText() const {
  // The Qt-free logic's text, in the app's language.
  return QCoreApplication::translate(
      "Logic",
      corvane::statusText(link_.state(), companion_.chargerRising(), hasSavedDevice(), link_.autoReconnect()).c_str());
}

void ConnectionView::connectDevice(int row) {
  const auto& found = link_.found();
  // The row comes from the screen and may no longer exist: with three devices found, 0 to 2
  // connect and -1 or 3 does nothing. The negative test comes before the cast, which would turn -1
  // into a huge index.
  if (row < 0 || std::size_t(row) >= found.size()) return;
  link_.connect(found[std::size_t(row)].peripheral);
}

void ConnectionView::forget() {
  link_.forget();
  emit statusChanged();  // the saved device is a preference: nothing else tells the status line
}

void ConnectionView::refresh() {
  if (ready()) link_.spawn(link_.refresh());
}

void ConnectionView::toggleFindDevice() {
  link_.spawn(link_.vibrating() ? link_.stopVibration() : link_.startVibration(10));
}

}  // namespace corvane
