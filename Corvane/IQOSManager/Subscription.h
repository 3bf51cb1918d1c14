#pragma once
// A registration with the link (an observer, a listener) that ends when its handle goes: no
// caller can leave an entry behind by forgetting to end it. A handle that outlives the link ends
// nothing (the link's lists went with it).
#include <functional>
#include <memory>
#include <utility>

namespace corvane {

class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<const void> owner, std::function<void()> end)
      : owner_(std::move(owner)), end_(std::move(end)) {}
  Subscription(Subscription&& other) noexcept
      : owner_(std::move(other.owner_)), end_(std::exchange(other.end_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      owner_ = std::move(other.owner_);
      end_ = std::exchange(other.end_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  // Ends the registration now (once).
  void reset() {
    if (auto end = std::exchange(end_, nullptr); end && !owner_.expired()) end();
    owner_.reset();
  }
  explicit operator bool() const { return end_ != nullptr; }

 private:
  std::weak_ptr<const void> owner_;
  std::function<void()> end_;
};

}  // namespace corvane
