#pragma once
// The connected device's charger battery in the desktop's own battery menu: while a level is
// known, the app registers with BlueZ as a battery provider and serves, under its own object
// manager, one org.bluez.BatteryProvider1 object for the device (BlueZ mirrors it as its
// Battery1, and UPower shows it). Linux only.
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <cstdint>
#include <optional>

namespace corvane {

class BatteryProvider final : public QDBusVirtualObject {
  Q_OBJECT
 public:
  static constexpr const char* kRootPath = "/org/corvane/battery";

  explicit BatteryProvider(QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);
  ~BatteryProvider() override;

  // The device now connected (its Bluetooth address) and its charger level; nullopt for either
  // takes the battery away.
  void update(std::optional<std::uint64_t> address, std::optional<int> percentage);

  // Whether BlueZ lacks the battery provider manager on the device's adapter (BlueZ offers it
  // only with its experimental interfaces on): nothing can reach the battery menu then.
  bool managerMissing() const { return managerMissing_; }

  QString introspect(const QString& path) const override;

 signals:
  // When the manager is found missing, and when it is there again after that.
  void managerFoundMissing();
  void managerFound();

 public:
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  void provide(const QString& devicePath, const QString& adapterPath);
  void withdraw();
  QVariantMap properties() const;

  QDBusConnection bus_;
  std::optional<std::uint64_t> address_;  // the device asked for
  int percentage_ = -1;
  QString object_;       // our object for it; empty while nothing is provided
  QString devicePath_;   // BlueZ's object of the device
  QString adapterPath_;  // where we registered
  int lookups_ = 0;      // a lookup answered after a newer update is void
  bool managerMissing_ = false;
};

}  // namespace corvane
