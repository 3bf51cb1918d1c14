#pragma once
// A light tap when a device action succeeds. Desktops have none: there it does nothing.
namespace corvane {

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void lightTap() = 0;
};

class NoHaptics final : public Haptics {
 public:
  void lightTap() override {}
};

}  // namespace corvane
