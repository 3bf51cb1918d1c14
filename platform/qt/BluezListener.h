#pragma once
// Listens for sought devices on BlueZ without Qt's discovery agent. The agent follows every
// device in range (each advertisement's new RSSI is a bus signal that wakes the process); a
// connection waiting for an absent device needs only to hear that one. So: a discovery session
// of this process's own, and the signals of the sought devices' objects alone. The process
// sleeps until the device, or a device BlueZ has never met, is heard.
#include <QBluetoothAddress>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <set>

namespace corvane {

class BluezListener final : public QObject {
  Q_OBJECT
 public:
  explicit BluezListener(QObject* parent = nullptr);
  ~BluezListener() override;

  // Listens on the adapter at this object path for these devices; nothing sought, or no
  // adapter: not listening.
  void listen(const QString& adapterPath, const std::set<quint64>& devices);
  void stop() { listen({}, {}); }
  // Whether BlueZ has started this listener's discovery (the device would be heard now).
  bool listening() const { return started_; }

 signals:
  // With the name it advertises, when BlueZ has one.
  void heard(const QBluetoothAddress& device, const QString& name);

 private slots:
  void deviceChanged(const QDBusMessage& message);
  void objectAdded(const QDBusMessage& message);

 private:
  QString devicePath(quint64 address) const;
  void follow(quint64 address);
  void unfollow(quint64 address);
  void askHeard(quint64 address);
  void report(const QString& path, const QVariantMap& device);
  void startDiscovery();

  QString adapterPath_;
  std::set<quint64> sought_;
  bool started_ = false;
  int epoch_ = 0;  // which listening session an answer belongs to
  QTimer retry_;
};

}  // namespace corvane
