#pragma once
// The value types of the link: connection state, nearby devices, log lines and the names of
// the observable properties.
#include <string>
#include <string_view>

#include "Bytes.h"
#include "Central.h"
#include "Error.h"
#include "Scheduler.h"
#include "SettingList.h"
#include "Uuid.h"

namespace corvane {

enum class ConnState { bluetoothOff, idle, scanning, connecting, discovering, ready };
std::string_view toString(ConnState state);

struct FoundDevice {
  Uuid id;
  PeripheralRef peripheral;
  std::string name;
  int rssi = 0;
};

struct LogLine {
  enum class Kind { tx, rx, info, error };
  Uuid id;
  WallTime date;
  Kind kind = Kind::info;
  std::string text;
};
// What the last change to the log did: lines added at the end, lines dropped from the front by
// the cap, or everything cleared.
struct LogChange {
  enum class Kind { appended, trimmed, cleared };
  Kind kind = Kind::cleared;
  std::size_t lines = 0;
};

// One attribute operation on the air, as a capture shows it: what the link wrote, read or was
// told, on which characteristic, and when.
struct AirRecord {
  enum class Kind {
    writeRequest,   // value: the frame, written with response
    writeCommand,   // value: the frame, written without response
    writeResponse,  // the acknowledgement of a write request (failed: refused)
    readRequest,
    readResponse,  // value: what was read (failed: refused)
    notification,  // value: what the device told
    subscribed,    // notifications of the characteristic turned on
  };
  WallTime time;
  Kind kind = Kind::notification;
  Characteristic characteristic;
  Bytes value;
  bool failed = false;
};

// The most one frame carries: what one ATT write of the command characteristic holds (the longest
// attribute value ATT allows). A hand-typed frame is held to it wherever it is typed: the
// console, the tool, the app's bus.
inline constexpr std::size_t kLongestFrame = 512;
// A hand-typed frame (as parseHex reads it), or why the link would not send it: "Bad hex: <text>",
// or longer than one write carries (said without the text, which may be huge).
Result<Bytes> handTypedFrame(const std::string& text);

// What happens on the link, as it happens. The event log is one reader of these; callers that
// must decide something (the tool, the app's bus service) read the events, never the log text.
struct LinkEvent {
  enum class Kind {
    connectFailed,        // text: the stack's reason
    servicesMissing,      // the device has no core service
    notificationsFailed,  // text: the stack's reason
    permissionDenied,
    ready,          // connected, notifications on: requests may go
    linkLost,       // the connection ended (not by the radio going off)
    frameSent,      // bytes: the frame written to the command characteristic
    frameReceived,  // bytes: a notification of the command characteristic
    writeFailed,    // text: why
    refreshed,      // a whole read ended; status: whether every value was read
    air,            // air: an attribute operation, for captures
  };
  Kind kind;
  std::string text;
  Bytes bytes;
  Status status;
  AirRecord air;
  static LinkEvent of(Kind kind, std::string text = {}, Bytes bytes = {}, Status status = {}) {
    return LinkEvent{kind, std::move(text), std::move(bytes), std::move(status), {}};
  }
};

// "TX", "RX", "--" or "!!".
std::string_view symbol(LogLine::Kind kind);
// A moment in local time: "HH:mm:ss.SSS", or with `iso` "YYYY-MM-DDTHH:mm:ss.SSS+hh:mm".
std::string localClock(WallTime t, bool iso = false);

// Every observable property of IQOSManager, in the order `status` lists them; the settings' from
// their list.
#define CORVANE_SETTING_PROPERTY(setting, property) property,
enum class Property {
  state,
  found,
  deviceName,
  model,
  modelNumber,
  serialNumber,
  softwareRevision,
  stickFirmware,
  holderFirmware,
  stickProduct,
  holderProduct,
  chargerBattery,
  holderBattery,
  chargerVoltage,
  lastBatteryFrame,
  batteryVoltage,
  puffCount,
  daysUsed,
  counters,
  timestampRaw,
  CORVANE_FIRST_SETTING(CORVANE_SETTING_PROPERTY) vibration,
  CORVANE_OTHER_SETTINGS(CORVANE_SETTING_PROPERTY) vibrating,
  busy,
  log,
  showAllDevices,
  autoReconnect,
  count  // not a property: the number of them, for the tables indexed by them
};
#undef CORVANE_SETTING_PROPERTY
inline constexpr int kPropertyCount = int(Property::count);
std::string_view propertyName(Property p);

}  // namespace corvane
