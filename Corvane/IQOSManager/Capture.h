#pragma once
// A session's conversation with the device as a BTSnoop capture that Wireshark reads as ATT on
// one LE connection, and the device's side of such a capture, for replaying it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Bytes.h"
#include "Central.h"
#include "Error.h"
#include "LinkTypes.h"

namespace corvane {
class IQOSManager;
}

namespace corvane::capture {

// What a capture is made of.
struct Session {
  std::string deviceName;         // told in an advertising report before the connection
  std::uint64_t address = 0;      // the device's Bluetooth address
  bool randomAddress = false;     // made up where the platform tells none: a static random one
  std::vector<Service> services;  // the GATT table discovered; characteristics the records use are added
  std::vector<AirRecord> records;
};

// The session as the link knows it: its device's name and address, the GATT table it discovered,
// and the given records.
Session sessionOf(const IQOSManager& link, std::vector<AirRecord> records);

// The whole file: an advertising report and the LE connection, the service and characteristic
// discovery that names every handle (at the first record's time), then each record.
Bytes write(const Session& session);

// The same file written as it goes, for a capture that runs for hours or is read while it grows:
// its beginning once, then each record's packets as the record comes (the bytes `write` gives
// for the same records). The handles are laid out at the beginning, from the session's table and
// the characteristics its records use by then; a later record on a characteristic outside them
// is passed over (a live link's records all use the table it discovered before them).
class Stream {
 public:
  // Appends the BTSnoop header, the advertising report, the connection and the discovery,
  // stamped with the time of the session's first record (now without one). The session's
  // records are not written: each is handed to `add` in turn.
  Stream(const Session& head, Bytes& out);
  Stream(Stream&&) noexcept;
  Stream& operator=(Stream&&) noexcept;
  ~Stream();

  // Appends the record's packets: none yet for a read answered while a write awaits its
  // response, which follows that response.
  void add(const AirRecord& record, Bytes& out);
  // Appends what is still held back, at the end.
  void finish(Bytes& out);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The device's side of a capture.
struct Recording {
  std::optional<std::string> name;  // from the advertising report of the connected address
  std::vector<Service> services;    // from the discovery; empty when the capture has none
  struct Exchange {
    Bytes frame;                 // written to the command characteristic
    std::vector<Bytes> answers;  // notifications of it before the next frame
  };
  std::vector<Exchange> exchanges;               // in the capture's order
  std::vector<std::pair<BleUuid, Bytes>> reads;  // the last value read of each characteristic
  std::optional<Bytes> battery;                  // the last value of the battery characteristic
};

// Finds the device's conversation in a capture (ours, Android's HCI snoop log, `btmon -w`):
// on the connection whose discovery shows the command characteristic or, without one, whose
// writes are frames of the catalogue. Other devices' traffic is passed over. Refused with why
// when the file is not a capture or holds no such conversation.
Result<Recording> read(const Bytes& file);

// The name a replay advertises: the captured one when it is the family's (the scan shows only
// those), the default simulated device's otherwise.
std::string replayName(const Recording& recording);

}  // namespace corvane::capture
