/*
 * Exercises the simulated device alone, without a link or an event loop. Frames go in through
 * handleFrame, which returns the answers as a list, empty when the device stays silent. Requests
 * come from the catalogue and answers go through the decoders, so the simulation, the frame
 * builders and the decoders are held to one layout. Where a frame gives no answer to look at, the
 * tests read the device's state directly.
 */
#include <gtest/gtest.h>

#include "Decoders.h"
#include "SimDevice.h"

using namespace corvane;
using namespace corvane::sim;

TEST(SimDevice, AnswersEveryCatalogueRequestItsModelHasInTheDocumentedLayout) {
  for (auto model : kAllDeviceModels) {
    const std::string name = "IQOS " + std::string(rawValue(model));
    // The unknown model is represented by a concrete device name; the others use "IQOS " followed
    // by the model's raw value.
    SimDevice device(model == DeviceModel::unknown ? "IQOS 3 DUO" : name);
    for (const auto& r : requests::all()) {
      auto answers = device.handleFrame(r.bytes);
      const bool holderOnly =
          r.name == "holderFirmware" || r.name == "holderProduct" || r.name == "chargeStartVibration";
      const bool iHolderOnly = r.name == "flexPuff" || r.name == "flexBattery" || r.name == "pauseMode";
      const bool iGenOnly = r.name == "autoStart";
      // Each group restricts only its own requests, so one that belongs to no group is expected of
      // every model. For flexPuff only hasIHolderFeatures decides, as the other two terms are then
      // true.
      const bool expected = (!holderOnly || device.hasHolderFeatures()) &&
                            (!iHolderOnly || device.hasIHolderFeatures()) &&
                            (!iGenOnly || device.hasIGenerationFeatures());
      // This has to be an ASSERT: the next check reads answers[0], which does not exist when the
      // list is empty.
      ASSERT_EQ(answers.size(), expected ? 1u : 0u) << name << " " << r.name;
      if (expected) {
        EXPECT_TRUE(r.matches(answers[0])) << name << " " << r.name << " " << hexString(answers[0]);
      }
    }
  }
}

TEST(SimDevice, WritesChangeWhatIsReadBack) {
  SimDevice d("IQOS ILUMA i PRIME");
  // at(0) throws when the device gives no answer, so a missing answer fails the test instead of
  // reading past the end.
  auto read = [&](const IQOSRequest& r) { return d.handleFrame(r.bytes).at(0); };
  for (auto& f : frames::brightnessFrames(false)) d.handleFrame(f);
  EXPECT_EQ(decodeBrightness(read(requests::brightness())), false);
  d.handleFrame(frames::flexPuffFrame(false));
  EXPECT_EQ(decodeSwitch(read(requests::flexPuff()), 5), false);
  d.handleFrame(frames::flexBatteryEcoFrame(true));
  EXPECT_EQ(decodeSwitch(read(requests::flexBattery()), 4), true);
  d.handleFrame(frames::pauseModeFrame(true));
  EXPECT_EQ(decodeSwitch(read(requests::pauseMode()), 5), true);
  d.handleFrame(frames::autoStartFrame(false));
  EXPECT_EQ(decodeSwitch(read(requests::autoStart()), 5), false);
  for (auto& f : frames::vibrationFrames({false, true, false, true, false}, DeviceModel::ilumaIPrime)) d.handleFrame(f);
  // Five switches are written but the fifth comes back as nullopt, because this answer does not
  // carry it; the charge start setting is read by its own request below.
  EXPECT_EQ(decodeVibration(read(requests::vibration())), (VibrationSettings{false, true, false, true, std::nullopt}));
  EXPECT_EQ(decodeChargeStart(read(requests::chargeStartVibration())), false);
  for (auto& f : frames::lockFrames()) d.handleFrame(f);
  EXPECT_TRUE(d.state.locked);
  d.handleFrame(frames::vibrateStartFrame());
  EXPECT_TRUE(d.state.vibrating);
  d.useStick();
  EXPECT_EQ(decodeUsage(read(requests::telemetry())).puffCount, 1235);
}

TEST(SimDevice, IgnoresFramesWithAWrongCheckByteOrUnknownLayout) {
  SimDevice d("IQOS ILUMA i PRIME");
  EXPECT_TRUE(d.handleFrame(*parseHex("00 C0 02 23 C4")).empty());
  EXPECT_TRUE(d.handleFrame(*parseHex("00")).empty());
  EXPECT_TRUE(d.handleFrame({}).empty());
  Bytes pause = frames::pauseModeFrame(true);
  // Flips the lowest bit of the last byte, so the frame is well formed except for its check byte.
  pause.back() ^= 1;
  d.handleFrame(pause);
  // Pause mode must be off to begin with for this to show that the damaged frame was ignored.
  EXPECT_FALSE(d.state.pauseMode);
}

TEST(SimDevice, SameNameSameDeviceASeedVariesTheFigures) {
  // The first two share name and seed and must agree; the third differs from them in the seed
  // alone.
  SimDevice a("IQOS ILUMA"), b("IQOS ILUMA"), c("IQOS ILUMA", 7);
  EXPECT_EQ(a.batteryFrame(), b.batteryFrame());
  EXPECT_EQ(a.handleFrame(requests::telemetry().bytes), b.handleFrame(requests::telemetry().bytes));
  EXPECT_NE(a.batteryFrame(), c.batteryFrame());
  EXPECT_EQ(SimDevice("IQOS ILUMA ONE").batteryFrame().size(), 6u);  // no holder byte
  EXPECT_EQ(a.batteryFrame().size(), 7u);
}

TEST(SimDevice, ChargingRaisesTheLevel) {
  SimDevice d("IQOS ILUMA");
  d.state.charging = true;
  // The starting level is noted, not assumed, so the test depends only on each tick adding one.
  const int before = d.state.chargerLevel;
  d.chargeTick();
  d.chargeTick();
  EXPECT_EQ(d.state.chargerLevel, before + 2);
}
