/*
 * Checks how detect() finds a DeviceModel in a free-form device name, how models convert to and
 * from their fixed texts, and which groups each model belongs to. Name detection is lenient about
 * case and surrounding text, while the conversion from raw text accepts exact matches only.
 */
#include <gtest/gtest.h>

#include "DeviceModel.h"

using namespace corvane;

struct DetectCase {
  const char* name;
  DeviceModel model;
};

// "ILUMA" is contained in the longer names, so a longer match must win over it. "ILUMA IX" counts
// as ilumaI because the text after the match is not looked at, and two blanks break the match with
// "ILUMA ONE", leaving plain iluma.
TEST(DetectDeviceModel, MostSpecificTextWinsAndCaseIsIgnored) {
  const DetectCase cases[] = {
      {"", DeviceModel::unknown},
      {"Kitchen Speaker", DeviceModel::unknown},
      {"IQOS", DeviceModel::unknown},
      {"IQOS ILUMA i PRIME", DeviceModel::ilumaIPrime},
      {"IQOS ILUMA i PRIME 0A1B", DeviceModel::ilumaIPrime},
      {"iqos iluma i one", DeviceModel::ilumaIOne},
      {"IQOS ILUMA i", DeviceModel::ilumaI},
      {"IQOS ILUMA PRIME", DeviceModel::ilumaPrime},
      {"IQOS ILUMA ONE", DeviceModel::ilumaOne},
      {"IQOS ILUMA", DeviceModel::iluma},
      {"ILUMA IX", DeviceModel::ilumaI},
      {"ILUMA  ONE", DeviceModel::iluma},  // two blanks
      {"ILUMAONE", DeviceModel::iluma},
      {"IQOS ILU MA", DeviceModel::unknown},
      // Full Unicode upper-casing: dotless ı and ﬁ-like expansions still match.
      {"IQOS ılUMA ı PRIME", DeviceModel::ilumaIPrime},
      {"ıluma ı one", DeviceModel::ilumaIOne},
      {"ＩＬＵＭＡ", DeviceModel::unknown},          // full-width letters are other characters
      {"IQOS ILUMA İ ONE", DeviceModel::iluma},      // capital dotted İ is not I
      {"\xFF\xFEILUMA ONE", DeviceModel::ilumaOne},  // invalid bytes around a good name
  };
  for (const auto& c : cases) EXPECT_EQ(detect(c.name), c.model) << c.name;
}

TEST(DeviceModelText, RawValuesRoundTripAndNothingElseParses) {
  // Must stay in the order of kAllDeviceModels, whose size bounds the loop: a model added there
  // needs its text at the same position here.
  const char* texts[] = {"ILUMA ONE", "ILUMA", "ILUMA PRIME", "ILUMA i ONE", "ILUMA i", "ILUMA i PRIME", "Unknown"};
  for (std::size_t i = 0; i < kAllDeviceModels.size(); ++i) {
    EXPECT_EQ(rawValue(kAllDeviceModels[i]), texts[i]);
    EXPECT_EQ(deviceModelFromRawValue(texts[i]), kAllDeviceModels[i]);
  }
  for (const char* bad : {"ILUMA I", "iluma", "unknown", "", "ILUMA i PRIME "})
    EXPECT_FALSE(deviceModelFromRawValue(bad));
}

TEST(DeviceModelGroups, PredicatesPerModel) {
  struct Row {
    DeviceModel model;
    bool holder, iGeneration, iHolderOrUnknown;
  };
  // The unknown model belongs to the last group although it counts neither as having a holder nor
  // as i generation.
  const Row rows[] = {
      {DeviceModel::ilumaOne, false, false, false},  {DeviceModel::iluma, true, false, false},
      {DeviceModel::ilumaPrime, true, false, false}, {DeviceModel::ilumaIOne, false, true, false},
      {DeviceModel::ilumaI, true, true, true},       {DeviceModel::ilumaIPrime, true, true, true},
      {DeviceModel::unknown, false, false, true},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(hasHolder(r.model), r.holder) << rawValue(r.model);
    EXPECT_EQ(isIGeneration(r.model), r.iGeneration) << rawValue(r.model);
    EXPECT_EQ(isIHolderOrUnknown(r.model), r.iHolderOrUnknown) << rawValue(r.model);
  }
}
