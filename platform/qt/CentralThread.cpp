#include "CentralThread.h"

#include <QThread>
#include <atomic>
#include <mutex>

#include "DeviceAddress.h"

namespace corvane {

namespace {
std::atomic<int> leftRunning{0};
}

int CentralThread::threadsLeftRunning() { return leftRunning.load(); }

// Both ways between the threads. Calls go to the central's thread through its context object;
// callbacks come back through the link's, which the link's side removes under the lock before it
// goes, so that nothing is delivered to a link that has ended.
struct CentralThread::Channel {
  QObject* centralContext = nullptr;  // lives on the central's thread
  Worker* worker = nullptr;           // used on the central's thread only
  bool open = true;                   // link side: false once the end has begun

  std::mutex lock;
  QObject* linkContext = nullptr;  // lives on the link's thread

  // From the link's thread.
  void post(std::function<void(Worker&)> fn) {
    if (!open) return;
    QMetaObject::invokeMethod(
        centralContext, [w = worker, fn = std::move(fn)] { fn(*w); }, Qt::QueuedConnection);
  }
  // From the central's thread.
  void back(std::function<void()> fn) {
    std::lock_guard hold(lock);
    if (linkContext) QMetaObject::invokeMethod(linkContext, std::move(fn), Qt::QueuedConnection);
  }
};

// A device as the link sees it: its calls are posted, its name and services are those the
// central's last callbacks brought.
class CentralThread::Proxy final : public Peripheral {
 public:
  Proxy(std::shared_ptr<Channel> channel, Uuid id, std::optional<std::string> name)
      : channel_(std::move(channel)), id_(id), name_(std::move(name)) {}

  Uuid identifier() const override { return id_; }
  std::optional<std::string> name() const override { return name_; }
  void setDelegate(CentralDelegate* delegate) override { delegate_ = delegate; }
  void discoverServices(const std::vector<BleUuid>& uuids) override {
    send([uuids](Peripheral& p) { p.discoverServices(uuids); });
  }
  std::vector<Service> services() const override { return services_; }
  void discoverCharacteristics(const Service& service) override {
    send([service](Peripheral& p) { p.discoverCharacteristics(service); });
  }
  void setNotifyValue(bool enabled, const Characteristic& c) override {
    send([enabled, c](Peripheral& p) { p.setNotifyValue(enabled, c); });
  }
  void readValue(const Characteristic& c) override {
    send([c](Peripheral& p) { p.readValue(c); });
  }
  void writeValue(const Bytes& value, const Characteristic& c, WriteType type) override {
    send([value, c, type](Peripheral& p) { p.writeValue(value, c, type); });
  }

  CentralDelegate* delegate() const { return delegate_; }
  void learn(std::optional<std::string> name, std::optional<std::vector<Service>> services) {
    if (name) name_ = std::move(name);
    if (services) services_ = std::move(*services);
  }

 private:
  void send(std::function<void(Peripheral&)> fn);

  std::shared_ptr<Channel> channel_;
  Uuid id_;
  std::optional<std::string> name_;
  std::vector<Service> services_;
  CentralDelegate* delegate_ = nullptr;
};

// The central's side: owns the central, and is its delegate, forwarding every callback with a
// copy of what the link may ask about afterwards.
struct CentralThread::Worker final : CentralDelegate {
  Worker(std::shared_ptr<Channel> channel, CentralThread* owner) : channel_(std::move(channel)), owner_(owner) {}

  std::unique_ptr<Central> central;
  std::map<Uuid, PeripheralRef> peripherals;

  PeripheralRef find(const Uuid& id) const {
    auto it = peripherals.find(id);
    return it == peripherals.end() ? nullptr : it->second;
  }

  void centralDidUpdateState() override {
    const CentralState now = central ? central->state() : CentralState::unknown;
    channel_->back([t = owner_, now] {
      t->state_ = now;
      t->delegate_.centralDidUpdateState();
    });
  }
  void didDiscoverPeripheral(const PeripheralRef& p, const std::optional<std::string>& localName, int rssi) override {
    forward(p, false, [localName, rssi](CentralDelegate& d, const PeripheralRef& q) {
      d.didDiscoverPeripheral(q, localName, rssi);
    });
  }
  void didConnect(const PeripheralRef& p) override {
    forward(p, true, [](CentralDelegate& d, const PeripheralRef& q) { d.didConnect(q); });
  }
  void didFailToConnect(const PeripheralRef& p, const std::optional<Error>& e) override {
    forward(p, true, [e](CentralDelegate& d, const PeripheralRef& q) { d.didFailToConnect(q, e); });
  }
  void didDisconnect(const PeripheralRef& p, const std::optional<Error>& e) override {
    forward(p, true, [e](CentralDelegate& d, const PeripheralRef& q) { d.didDisconnect(q, e); });
  }
  void didDiscoverServices(const PeripheralRef& p, const std::optional<Error>& e) override {
    forward(p, true, [e](CentralDelegate& d, const PeripheralRef& q) { d.didDiscoverServices(q, e); });
  }
  void didDiscoverCharacteristics(const PeripheralRef& p, const Service& s, const std::optional<Error>& e) override {
    forward(p, true, [s, e](CentralDelegate& d, const PeripheralRef& q) { d.didDiscoverCharacteristics(q, s, e); });
  }
  void didUpdateNotificationState(const PeripheralRef& p, const Characteristic& c,
                                  const std::optional<Error>& e) override {
    forward(p, false, [c, e](CentralDelegate& d, const PeripheralRef& q) { d.didUpdateNotificationState(q, c, e); });
  }
  void didUpdateValue(const PeripheralRef& p, const Characteristic& c, const Bytes& v,
                      const std::optional<Error>& e) override {
    forward(p, false, [c, v, e](CentralDelegate& d, const PeripheralRef& q) { d.didUpdateValue(q, c, v, e); });
  }
  void didWriteValue(const PeripheralRef& p, const Characteristic& c, const std::optional<Error>& e) override {
    forward(p, false, [c, e](CentralDelegate& d, const PeripheralRef& q) { d.didWriteValue(q, c, e); });
  }

 private:
  using Call = std::function<void(CentralDelegate&, const PeripheralRef&)>;
  // Services travel with the callbacks after which the link reads them (cheap: a handful).
  void forward(const PeripheralRef& p, bool withServices, Call call) {
    const Uuid id = p->identifier();
    peripherals[id] = p;
    std::optional<std::vector<Service>> services;
    if (withServices) services = p->services();
    channel_->back([t = owner_, id, name = p->name(), services = std::move(services), call = std::move(call)] {
      auto proxy = t->proxyFor(id);
      proxy->learn(name, services);
      call(t->delegateOf(*proxy), proxy);
    });
  }

  std::shared_ptr<Channel> channel_;
  CentralThread* owner_;  // touched only in what runs on the link's thread
};

void CentralThread::Proxy::send(std::function<void(Peripheral&)> fn) {
  channel_->post([id = id_, fn = std::move(fn)](Worker& w) {
    if (auto p = w.find(id)) fn(*p);
  });
}

CentralThread::CentralThread(CentralDelegate& delegate)
    : CentralThread(delegate, [](CentralDelegate& d, std::shared_ptr<KnownDevices> known) {
        return std::make_unique<QtCentral>(d, std::move(known));
      }) {}

CentralThread::CentralThread(CentralDelegate& delegate, Factory make)
    : delegate_(delegate), known_(std::make_shared<KnownDevices>()), channel_(std::make_shared<Channel>()) {
  thread_ = new QThread;
  thread_->setObjectName(QStringLiteral("bluetooth"));
  channel_->linkContext = new QObject;
  channel_->centralContext = new QObject;
  channel_->centralContext->moveToThread(thread_);
  channel_->worker = new Worker(channel_, this);
  thread_->start();
  channel_->post([make = std::move(make), known = known_](Worker& w) { w.central = make(w, known); });
}

CentralThread::~CentralThread() {
  {
    std::lock_guard hold(channel_->lock);
    delete channel_->linkContext;  // with whatever it still had queued for the link
    channel_->linkContext = nullptr;
  }
  // The central goes on its own thread, letting its links go as it does.
  channel_->post([](Worker& w) {
    w.peripherals.clear();
    w.central.reset();
    QThread::currentThread()->quit();
  });
  channel_->open = false;
  if (!thread_->wait(kStopWaitMs)) {
    ++leftRunning;
    return;  // the thread, its worker and context stay: they may still be in use there
  }
  delete channel_->worker;
  delete channel_->centralContext;
  delete thread_;
}

CentralDelegate& CentralThread::delegateOf(const Proxy& proxy) {
  return proxy.delegate() ? *proxy.delegate() : delegate_;
}

std::shared_ptr<CentralThread::Proxy> CentralThread::proxyFor(const Uuid& id) {
  auto& proxy = proxies_[id];
  if (!proxy) proxy = std::make_shared<Proxy>(channel_, id, std::nullopt);
  return proxy;
}

void CentralThread::scanForPeripherals() {
  channel_->post([](Worker& w) {
    if (w.central) w.central->scanForPeripherals();
  });
}

void CentralThread::stopScan() {
  channel_->post([](Worker& w) {
    if (w.central) w.central->stopScan();
  });
}

void CentralThread::connect(const PeripheralRef& peripheral) {
  if (!peripheral) return;
  channel_->post([id = peripheral->identifier()](Worker& w) {
    if (auto p = w.find(id); p && w.central) w.central->connect(p);
  });
}

void CentralThread::cancelPeripheralConnection(const PeripheralRef& peripheral) {
  if (!peripheral) return;
  channel_->post([id = peripheral->identifier()](Worker& w) {
    if (auto p = w.find(id); p && w.central) w.central->cancelPeripheralConnection(p);
  });
}

std::vector<PeripheralRef> CentralThread::retrievePeripherals(const Uuid& identifier) {
  if (auto it = proxies_.find(identifier); it != proxies_.end()) return {it->second};
  // Answered now from what the central has published (no adapter: none; a device saved in an
  // earlier run: made from the address its identifier carries, with the name BlueZ remembers);
  // the central makes its own the moment it gets to the request, before any call that follows.
  const auto address = addressInIdentifier(identifier);
  if (!address) return {};
  std::optional<std::string> name;
  {
    std::lock_guard hold(known_->lock);
    if (!known_->adapter) return {};
    if (auto it = known_->names.find(*address); it != known_->names.end()) name = it->second;
  }
  auto proxy = std::make_shared<Proxy>(channel_, identifier, name);
  proxies_.emplace(identifier, proxy);
  channel_->post([identifier](Worker& w) {
    if (!w.central) return;
    if (auto found = w.central->retrievePeripherals(identifier); !found.empty())
      w.peripherals[identifier] = found.front();
  });
  return {proxy};
}

}  // namespace corvane
