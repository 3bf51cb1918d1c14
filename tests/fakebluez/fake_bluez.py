#!/usr/bin/python3
"""A stand-in for BlueZ on a private D-Bus, for testing Corvane's Bluetooth central without
hardware. It owns org.bluez and offers what Qt Bluetooth's D-Bus backend uses: the object
manager, one adapter, the devices it "hears" while discovering, and the GATT objects of the
simulated device while connected. The device itself is the simulator (corvane-simdevice, one
request per line over a pipe), so the answers are exactly those of `--simulate`.

Tests steer it through org.corvane.FakeBluez1 at /org/corvane/fake (drop the link, power the
adapter off, take the device out of range, remove the adapter, reset everything) and ask it what
clients did (connections, Connect and Disconnect calls, notify sessions). A fault can also be
armed to strike at a moment the device itself marks (after its n-th answer, or once it has
answered a given frame) rather than after some time, which a loaded machine would stretch.

Several clients may share the device, as with BlueZ: Connect on a connected device returns at
once, Disconnect drops the link for everyone, and each client has its own notify session on a
characteristic, which ends when it stops or leaves the bus.

Prints "ready" on standard output once the name is owned.
"""
import argparse
import json
import os
import signal
import subprocess
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

OBJECT_MANAGER = "org.freedesktop.DBus.ObjectManager"
PROPERTIES = "org.freedesktop.DBus.Properties"
ADAPTER = "org.bluez.Adapter1"
DEVICE = "org.bluez.Device1"
SERVICE = "org.bluez.GattService1"
CHARACTERISTIC = "org.bluez.GattCharacteristic1"
DESCRIPTOR = "org.bluez.GattDescriptor1"
BATTERY_PROVIDER_MANAGER = "org.bluez.BatteryProviderManager1"
BATTERY_PROVIDER = "org.bluez.BatteryProvider1"
CONTROL = "org.corvane.FakeBluez1"
ADAPTER_PATH = "/org/bluez/hci0"
CCCD = "00002902-0000-1000-8000-00805f9b34fb"


class AccessDenied(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.DBus.Error.AccessDenied"


class BluezError(dbus.DBusException):
    def __init__(self, name, message):
        self._dbus_error_name = "org.bluez.Error." + name
        super().__init__(message)


def byte_array(data):
    return dbus.Array([dbus.Byte(b) for b in data], signature="y")


def string_array(items):
    return dbus.Array([dbus.String(s) for s in items], signature="s")


class Node(dbus.service.Object):
    """One object under org.bluez with the properties of its main interface."""

    def __init__(self, fake, path, interface, properties):
        super().__init__(fake.bus, path)
        self.fake = fake
        self.path = path
        self.interface = interface
        self.properties = properties

    def managed(self):
        return {self.interface: dbus.Dictionary(self.properties, signature="sv")}

    def update(self, **changes):
        self.properties.update(changes)
        self.PropertiesChanged(self.interface, dbus.Dictionary(changes, signature="sv"), string_array([]))

    def settable(self, name, value):
        raise BluezError("NotPermitted", "Property is read-only: " + name)

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface != self.interface or name not in self.properties:
            raise BluezError("InvalidArguments", "No such property: " + name)
        return self.properties[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return dbus.Dictionary(self.properties if interface == self.interface else {}, signature="sv")

    @dbus.service.method(PROPERTIES, in_signature="ssv")
    def Set(self, interface, name, value):
        if interface != self.interface:
            raise BluezError("InvalidArguments", "No such interface: " + interface)
        self.settable(name, value)

    @dbus.service.signal(PROPERTIES, signature="sa{sv}as")
    def PropertiesChanged(self, interface, changed, invalidated):
        pass


class Root(dbus.service.Object):
    def __init__(self, fake):
        super().__init__(fake.bus, "/")
        self.fake = fake

    @dbus.service.method(OBJECT_MANAGER, out_signature="a{oa{sa{sv}}}")
    def GetManagedObjects(self):
        if self.fake.options.refuse_user:
            # As the bus refuses a user its policy leaves out of bluetoothd.
            raise AccessDenied("Rejected send message: the user may not talk to org.bluez")
        return dbus.Dictionary({n.path: n.managed() for n in self.fake.nodes()}, signature="oa{sa{sv}}")

    @dbus.service.signal(OBJECT_MANAGER, signature="oa{sa{sv}}")
    def InterfacesAdded(self, path, interfaces):
        pass

    @dbus.service.signal(OBJECT_MANAGER, signature="oas")
    def InterfacesRemoved(self, path, interfaces):
        pass


class Adapter(Node):
    def __init__(self, fake):
        super().__init__(fake, ADAPTER_PATH, ADAPTER, {
            "Address": dbus.String("C0:A7:E0:00:00:00"),
            "AddressType": dbus.String("public"),
            "Name": dbus.String("corvane-fake"),
            "Alias": dbus.String("corvane-fake"),
            "Class": dbus.UInt32(0),
            "Powered": dbus.Boolean(fake.powered),
            "Discoverable": dbus.Boolean(False),
            "Pairable": dbus.Boolean(False),
            "Discovering": dbus.Boolean(False),
            "UUIDs": string_array([]),
            "Modalias": dbus.String("usb:v1D6Bp0246d0542"),
        })

    def managed(self):
        interfaces = super().managed()
        # BlueZ offers the battery provider manager only with its experimental interfaces on.
        if self.fake.battery_provider_manager:
            interfaces[BATTERY_PROVIDER_MANAGER] = dbus.Dictionary({}, signature="sv")
        return interfaces

    def settable(self, name, value):
        if name == "Powered":
            self.fake.set_powered(bool(value))
        elif name in ("Alias", "Discoverable", "Pairable"):
            self.update(**{name: value})
        else:
            super().settable(name, value)

    @dbus.service.method(BATTERY_PROVIDER_MANAGER, in_signature="o", sender_keyword="sender")
    def RegisterBatteryProvider(self, path, sender=None):
        if not self.fake.battery_provider_manager:
            raise dbus.exceptions.DBusException("No such interface", name="org.freedesktop.DBus.Error.UnknownMethod")
        self.fake.register_battery_provider(sender, str(path))

    @dbus.service.method(BATTERY_PROVIDER_MANAGER, in_signature="o", sender_keyword="sender")
    def UnregisterBatteryProvider(self, path, sender=None):
        self.fake.unregister_battery_provider(sender, str(path))

    @dbus.service.method(ADAPTER, in_signature="a{sv}")
    def SetDiscoveryFilter(self, _filter):
        if not self.fake.powered:
            raise BluezError("NotReady", "Resource Not Ready")

    @dbus.service.method(ADAPTER, out_signature="as")
    def GetDiscoveryFilters(self):
        return string_array(["UUIDs", "RSSI", "Pathloss", "Transport", "DuplicateData"])

    @dbus.service.method(ADAPTER)
    def StartDiscovery(self):
        self.fake.start_discovery()

    @dbus.service.method(ADAPTER)
    def StopDiscovery(self):
        self.fake.stop_discovery()

    @dbus.service.method(ADAPTER, in_signature="o")
    def RemoveDevice(self, path):
        self.fake.remove_device(str(path))


class Descriptor(Node):
    def __init__(self, fake, path, characteristic):
        super().__init__(fake, path, DESCRIPTOR, {
            "UUID": dbus.String(CCCD),
            "Characteristic": dbus.ObjectPath(characteristic.path),
            "Value": byte_array(b""),
            "Flags": string_array(["read", "write"]),
        })


class Characteristic(Node):
    def __init__(self, fake, path, service, uuid, flags):
        props = {
            "UUID": dbus.String(uuid),
            "Service": dbus.ObjectPath(service.path),
            "Value": byte_array(b""),
            "Flags": string_array(flags),
        }
        if "notify" in flags or "indicate" in flags:
            props["Notifying"] = dbus.Boolean(False)
        super().__init__(fake, path, CHARACTERISTIC, props)
        self.uuid = uuid
        self.flags = flags
        self.device = service.device
        self.sessions = set()  # bus names of the clients with a notify session
        self.starting = set()  # bus names whose StartNotify waits for the device

    def notifying(self):
        return bool(self.properties.get("Notifying", False))

    def set_value(self, data):
        self.update(Value=byte_array(data))

    @dbus.service.method(CHARACTERISTIC, in_signature="a{sv}", out_signature="ay",
                         async_callbacks=("reply", "error"))
    def ReadValue(self, _options, reply, error):
        if "read" not in self.flags:
            raise BluezError("NotPermitted", "Read not permitted")
        device, session = self.device, self.device.session
        self.fake.after_events(2, lambda: self.device.finish(session, error, lambda: self.read_now(reply)))

    def read_now(self, reply):
        data = self.fake.device_value(self.uuid)
        # Like BlueZ, a read also updates the Value property (and tells about it first).
        self.set_value(data)
        reply(byte_array(data))

    @dbus.service.method(CHARACTERISTIC, in_signature="aya{sv}", async_callbacks=("reply", "error"))
    def WriteValue(self, value, options, reply, error):
        kind = str(options.get("type", "request"))
        if kind == "command" and "write-without-response" not in self.flags:
            raise BluezError("NotSupported", "Operation is not supported")
        if kind != "command" and "write" not in self.flags:
            raise BluezError("NotSupported", "Operation is not supported")
        if not self.device.connected():
            raise BluezError("NotConnected", "Not Connected")
        answers = self.fake.write_frame(bytes(value))
        session = self.device.session
        if kind == "command":
            reply()
        else:
            self.fake.after_events(1, lambda: self.device.finish(session, error, reply))
        for i, answer in enumerate(answers):
            self.fake.after_events(2 + i, lambda a=answer: self.device.notify(session, self, a))
        # Armed after the answers, so that it runs after the last of them even on a late loop.
        action = self.fake.written(bytes(value))
        if action:
            self.fake.after_events(2 + len(answers), action)

    @dbus.service.method(CHARACTERISTIC, async_callbacks=("reply", "error"), sender_keyword="sender")
    def StartNotify(self, reply, error, sender=None):
        if "Notifying" not in self.properties:
            raise BluezError("NotSupported", "Operation is not supported")
        if sender in self.starting:
            raise BluezError("InProgress", "In Progress")
        if sender in self.sessions:
            # Like BlueZ: a client that already has its session is told yes again.
            return reply()
        if self.notifying():
            # Another client has the device notifying already: nothing goes over the air.
            self.sessions.add(sender)
            return reply()
        self.starting.add(sender)
        session = self.device.session
        self.fake.after_events(1, lambda: self.device.finish(
            session, error, lambda: self.start_now(sender, reply, error)))

    def start_now(self, sender, reply, error):
        if sender not in self.starting:
            # It stopped, or left the bus, before the device answered.
            return error(BluezError("Failed", "Operation was aborted"))
        self.starting.discard(sender)
        self.sessions.add(sender)
        if not self.notifying():
            self.update(Notifying=dbus.Boolean(True))
            if self.uuid == self.fake.battery_uuid:
                self.fake.battery_ticks(self.device.session)
        reply()

    @dbus.service.method(CHARACTERISTIC, sender_keyword="sender")
    def StopNotify(self, sender=None):
        if sender not in self.sessions and sender not in self.starting:
            raise BluezError("Failed", "No notify session started")
        self.end_session(sender)

    def end_session(self, sender):
        """The client's session ends; the device stops notifying with the last one."""
        self.starting.discard(sender)
        self.sessions.discard(sender)
        if not self.sessions and self.notifying():
            self.update(Notifying=dbus.Boolean(False))


class Service(Node):
    def __init__(self, fake, path, device, uuid):
        super().__init__(fake, path, SERVICE, {
            "UUID": dbus.String(uuid),
            "Device": dbus.ObjectPath(device.path),
            "Primary": dbus.Boolean(True),
            "Includes": dbus.Array([], signature="o"),
        })
        self.device = device


class Device(Node):
    def __init__(self, fake, address, name, rssi, profile):
        path = ADAPTER_PATH + "/dev_" + address.replace(":", "_")
        props = {
            "Address": dbus.String(address),
            "AddressType": dbus.String("public"),
            "Alias": dbus.String(name or address.replace(":", "-")),
            "Adapter": dbus.ObjectPath(ADAPTER_PATH),
            "Paired": dbus.Boolean(False),
            "Trusted": dbus.Boolean(False),
            "Blocked": dbus.Boolean(False),
            "LegacyPairing": dbus.Boolean(False),
            "Connected": dbus.Boolean(False),
            "ServicesResolved": dbus.Boolean(False),
            "RSSI": dbus.Int16(rssi),
            "UUIDs": string_array([s["uuid"].lower() for s in profile]),
        }
        if name:
            props["Name"] = dbus.String(name)
        super().__init__(fake, path, DEVICE, props)
        self.profile = profile
        self.gatt = []
        self.session = 0
        self.pending = None  # (reply, error, timeout id) of a Connect waiting for the device

    def connected(self):
        return bool(self.properties["Connected"])

    def unheard(self):
        """Remembered but not heard now: BlueZ keeps the device and drops its signal strength."""
        if "RSSI" in self.properties and not self.connected():
            del self.properties["RSSI"]
            self.PropertiesChanged(DEVICE, dbus.Dictionary({}, signature="sv"), string_array(["RSSI"]))

    def finish(self, session, error, action):
        """Runs a GATT operation's end unless the link it belonged to has gone."""
        if session != self.session or not self.connected():
            error(BluezError("Failed", "Not connected"))
        else:
            action()

    def notify(self, session, characteristic, data):
        if session == self.session and self.connected() and characteristic.notifying():
            characteristic.set_value(data)
            if characteristic.uuid != self.fake.battery_uuid:
                self.fake.answered()

    @dbus.service.method(DEVICE, async_callbacks=("reply", "error"))
    def Connect(self, reply, error):
        fake = self.fake
        fake.connect_calls += 1
        if not fake.powered:
            raise BluezError("NotReady", "Resource Not Ready")
        if self.connected():
            return reply()
        if self.pending:
            raise BluezError("InProgress", "In Progress")
        if not self.profile:
            raise BluezError("Failed", "Software caused connection abort")
        if fake.refuse and fake.in_range:
            raise BluezError("Failed", "le-connection-abort-by-remote")
        timeout = GLib.timeout_add(fake.connect_timeout_ms, self.connect_timed_out)
        self.pending = (reply, error, timeout)
        if fake.in_range:
            fake.after_events(2, self.establish)

    def connect_timed_out(self):
        self.fail_pending("le-connection-abort-by-local")
        return False

    def fail_pending(self, reason):
        if not self.pending:
            return
        _, error, timeout = self.pending
        self.pending = None
        GLib.source_remove(timeout)
        error(BluezError("Failed", reason))

    def establish(self):
        if not self.pending or not self.fake.in_range or not self.fake.powered:
            return
        reply, _, timeout = self.pending
        self.pending = None
        GLib.source_remove(timeout)
        self.session += 1
        self.fake.connections += 1
        self.update(Connected=dbus.Boolean(True))
        self.publish_gatt()
        self.update(ServicesResolved=dbus.Boolean(True))
        reply()

    def publish_gatt(self):
        handle = 0x10
        for s in self.profile:
            service = Service(self.fake, "%s/service%04x" % (self.path, handle), self, s["uuid"].lower())
            self.gatt.append(service)
            handle += 1
            for c in s["characteristics"]:
                ch = Characteristic(self.fake, "%s/char%04x" % (service.path, handle), service, c["uuid"].lower(),
                                    c["flags"])
                self.gatt.append(ch)
                handle += 2
                if "Notifying" in ch.properties:
                    self.gatt.append(Descriptor(self.fake, "%s/desc%04x" % (ch.path, handle), ch))
                    handle += 1
        for node in self.gatt:
            self.fake.root.InterfacesAdded(node.path, node.managed())

    def drop(self):
        """The link ends (asked for, or lost): GATT objects go, then the flags fall."""
        self.fail_pending("Operation was aborted")
        if not self.connected():
            return
        self.session += 1
        for node in reversed(self.gatt):
            self.fake.root.InterfacesRemoved(node.path, string_array([node.interface]))
            node.remove_from_connection()
        self.gatt = []
        self.update(ServicesResolved=dbus.Boolean(False))
        self.update(Connected=dbus.Boolean(False))

    @dbus.service.method(DEVICE, sender_keyword="sender")
    def Disconnect(self, sender=None):
        self.fake.disconnect_calls += 1
        # A cut: the link ended while another client had a notify session on it.
        others = {s for node in self.gatt for s in getattr(node, "sessions", set()) | getattr(node, "starting", set())}
        if self.connected() and others - {sender}:
            self.fake.cut_calls += 1
        self.drop()

    @dbus.service.method(DEVICE)
    def Pair(self):
        raise BluezError("NotSupported", "Operation is not supported")

    @dbus.service.method(DEVICE)
    def CancelPairing(self):
        raise BluezError("DoesNotExist", "Does Not Exist")


class Control(dbus.service.Object):
    def __init__(self, fake):
        super().__init__(fake.bus, "/org/corvane/fake")
        self.fake = fake

    @dbus.service.method(CONTROL)
    def DropLink(self):
        self.fake.drop_links()

    @dbus.service.method(CONTROL, in_signature="b")
    def SetPowered(self, on):
        self.fake.set_powered(bool(on))

    @dbus.service.method(CONTROL, in_signature="b")
    def SetInRange(self, in_range):
        self.fake.set_in_range(bool(in_range))

    @dbus.service.method(CONTROL, in_signature="b")
    def SetAdapterPresent(self, present):
        self.fake.set_adapter_present(bool(present))

    @dbus.service.method(CONTROL)
    def ForgetDevices(self):
        self.fake.forget_devices()

    @dbus.service.method(CONTROL)
    def PushBattery(self):
        self.fake.push_battery()

    @dbus.service.method(CONTROL, in_signature="b")
    def SetRefuse(self, refuse):
        """The device turns every connection down at once (while refusing)."""
        self.fake.refuse = bool(refuse)

    @dbus.service.method(CONTROL, in_signature="u")
    def RestartDaemon(self, gap_ms):
        """bluetoothd restarts: links and devices go, the adapter and the bus name with them,
        and all come back after the gap."""
        self.fake.restart_daemon(int(gap_ms))

    @dbus.service.method(CONTROL, out_signature="b")
    def Vibrating(self):
        return self.fake.ask("vibrating") == "yes"

    @dbus.service.method(CONTROL)
    def DrainBattery(self):
        """The charger loses one percent, told to a listening client."""
        self.fake.push_battery("drain")

    @dbus.service.method(CONTROL, out_signature="s")
    def BatteryValue(self):
        """The battery characteristic's value as last read or notified, in hex."""
        ch = self.fake.battery_characteristic()
        return bytes(ch.properties["Value"]).hex(" ").upper() if ch else ""

    @dbus.service.method(CONTROL, in_signature="s", out_signature="i")
    def ProvidedBattery(self, address):
        """The percentage a battery provider gives for the device at this address, -1 for none."""
        return self.fake.provided_battery(str(address))

    @dbus.service.method(CONTROL, out_signature="u")
    def DisconnectCalls(self):
        """How often a client called Device1.Disconnect since the start or the last Reset."""
        return dbus.UInt32(self.fake.disconnect_calls)

    @dbus.service.method(CONTROL, in_signature="s", out_signature="u")
    def NotifySessions(self, uuid):
        """The clients with a notify session on the device's characteristic with this UUID."""
        return dbus.UInt32(self.fake.notify_sessions(str(uuid).lower()))

    @dbus.service.method(CONTROL)
    def Reset(self):
        self.fake.reset()

    @dbus.service.method(CONTROL, in_signature="us")
    def AfterAnswers(self, count, action):
        """Runs the action once, right after the device's count-th answer from now. The action is
        one of this interface's calls as text ("DropLink", "SetPowered false", "SetInRange false",
        "SetAdapterPresent false", "SetRefuse true", "RestartDaemon 2000") or "Freeze": the fake
        stops itself (SIGSTOP), a bluetoothd that hangs, until it is sent SIGCONT."""
        run = self.fake.action(action)
        if count < 1:
            raise BluezError("InvalidArguments", "count from 1")
        self.fake.answer_hooks.append([int(count), run])

    @dbus.service.method(CONTROL, in_signature="sus")
    def AfterWrite(self, frame, count, action):
        """Runs the action (as for AfterAnswers) once, right after the device has answered the
        count-th write of this frame (hex, spaces allowed) to the command characteristic from now."""
        run = self.fake.action(action)
        try:
            data = bytes.fromhex(str(frame))
        except ValueError:
            raise BluezError("InvalidArguments", "Bad hex: " + str(frame)) from None
        if count < 1 or not data:
            raise BluezError("InvalidArguments", "a frame, and a count from 1")
        self.fake.write_hooks.append([data, int(count), run])

    @dbus.service.method(CONTROL, out_signature="a{sv}")
    def Status(self):
        device = self.fake.device_node()
        return dbus.Dictionary({
            "Powered": dbus.Boolean(self.fake.powered),
            "Discovering": dbus.Boolean(self.fake.discovering),
            "Connected": dbus.Boolean(bool(device and device.connected())),
            "Connections": dbus.UInt32(self.fake.connections),
            "ConnectCalls": dbus.UInt32(self.fake.connect_calls),
            "DisconnectCalls": dbus.UInt32(self.fake.disconnect_calls),
            "CutCalls": dbus.UInt32(self.fake.cut_calls),
            "Answers": dbus.UInt32(self.fake.answers),
            "Armed": dbus.UInt32(len(self.fake.answer_hooks) + len(self.fake.write_hooks)),
            "Pid": dbus.UInt32(os.getpid()),
            "Address": dbus.String(self.fake.address),
        }, signature="sv")


class Fake:
    NEIGHBOURS = [("C0:A7:E0:00:00:02", "Kitchen Speaker", -81), ("C0:A7:E0:00:00:03", None, -92)]
    WOBBLE = [0, -2, 1, -1, 3, -3, 2, 0]

    def __init__(self, bus, options):
        self.bus = bus
        self.options = options
        self.address = options.address
        self.latency_ms = options.latency_ms
        self.connect_timeout_ms = options.connect_timeout_ms
        self.helper = None
        self.root = Root(self)
        self.control = Control(self)
        self.adapter = None
        self.devices = {}
        self.scan_timer = None
        self.round = 0
        self.connections = 0
        self.answers = 0
        self.drop_after = options.drop_after_answers
        self.answer_hooks = []  # [answers still to come, action]
        self.write_hooks = []  # [frame, writes of it still to come, action]
        self.connect_calls = 0
        self.disconnect_calls = 0
        self.cut_calls = 0
        self.battery_round = 0
        self.powered = True
        self.in_range = True
        self.refuse = False
        self.discovering = False
        self.bus_name = None
        self.provider = None
        self.battery_provider_manager = not options.no_battery_provider_manager
        self.provided = {}
        self.provider_watch = []
        # A client that leaves the bus leaves its notify sessions with it.
        bus.add_signal_receiver(self.name_owner_changed, "NameOwnerChanged", "org.freedesktop.DBus",
                                "org.freedesktop.DBus", "/org/freedesktop/DBus")
        self.reset()
        if options.no_adapter:
            self.set_adapter_present(False)
        if options.powered_off:
            self.set_powered(False)

    # --- the simulated device behind the pipe ---
    def start_helper(self):
        if self.helper:
            self.helper.stdin.close()
            self.helper.wait()
        self.helper = subprocess.Popen([self.options.helper, "--name", self.options.name],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.profile = json.loads(self.ask("profile"))["services"]
        self.battery_uuid = "f8a54120-b041-11e4-9be7-0002a5d5c51b"

    def ask(self, line):
        self.helper.stdin.write(line + "\n")
        self.helper.stdin.flush()
        answer = self.helper.stdout.readline()
        if not answer:
            sys.exit("fake-bluez: the simulated device has stopped")
        return answer.rstrip("\n")

    def device_value(self, uuid):
        return bytes.fromhex(self.ask("read " + uuid))

    def write_frame(self, frame):
        return [bytes.fromhex(a) for a in self.ask("write " + frame.hex()).split()]

    # --- state ---
    def nodes(self):
        out = []
        if self.adapter:
            out.append(self.adapter)
            for d in self.devices.values():
                out.append(d)
                out.extend(d.gatt)
        return out

    def device_node(self):
        return self.devices.get(self.address)

    def after_events(self, events, fn):
        def run():
            fn()
            return False
        GLib.timeout_add(events * self.latency_ms, run)

    def reset(self):
        self.forget_devices()
        self.stop_discovery(quiet=True)
        self.connections = 0
        self.connect_calls = 0
        self.disconnect_calls = 0
        self.cut_calls = 0
        self.answer_hooks = []
        self.write_hooks = []
        self.powered = True
        self.in_range = True
        self.refuse = False
        self.discovering = False
        self.set_adapter_present(True)
        if self.adapter:
            self.adapter.update(Powered=dbus.Boolean(True))
        self.start_helper()

    # --- battery providers (one at a time, as the app is the only one) ---
    def register_battery_provider(self, sender, root):
        if self.provider:
            raise BluezError("org.bluez.Error.AlreadyExists", "Already Exists")
        self.provider = (sender, root)
        self.provided = {}
        # Like BlueZ: read what the provider has, then follow its signals.
        self.bus.get_object(sender, root).GetManagedObjects(
            dbus_interface=OBJECT_MANAGER, reply_handler=self.provider_objects, error_handler=lambda _e: None)
        self.provider_watch = [
            self.bus.add_signal_receiver(self.provider_added, "InterfacesAdded", OBJECT_MANAGER, sender, root),
            self.bus.add_signal_receiver(self.provider_removed, "InterfacesRemoved", OBJECT_MANAGER, sender, root),
            self.bus.add_signal_receiver(self.provider_changed, "PropertiesChanged", PROPERTIES, sender, None,
                                         path_keyword="path"),
            self.bus.watch_name_owner(sender, lambda owner: owner or self.unregister_battery_provider(sender, root)),
        ]

    def unregister_battery_provider(self, sender, root):
        if self.provider != (sender, root):
            return
        for watch in self.provider_watch:
            watch.remove() if hasattr(watch, "remove") else watch.cancel()
        self.provider = None
        self.provided = {}

    def provider_objects(self, objects):
        for path, interfaces in objects.items():
            self.provider_added(path, interfaces)

    def provider_added(self, path, interfaces):
        if BATTERY_PROVIDER in interfaces:
            self.provided[str(path)] = dict(interfaces[BATTERY_PROVIDER])

    def provider_removed(self, path, interfaces):
        if BATTERY_PROVIDER in interfaces:
            self.provided.pop(str(path), None)

    def provider_changed(self, interface, changed, _invalidated, path=None):
        if interface == BATTERY_PROVIDER and str(path) in self.provided:
            self.provided[str(path)].update(changed)

    def provided_battery(self, address):
        device = ADAPTER_PATH + "/dev_" + address.replace(":", "_")
        for properties in self.provided.values():
            if str(properties.get("Device", "")) == device and "Percentage" in properties:
                return int(properties["Percentage"])
        return -1

    def set_adapter_present(self, present):
        if present and not self.adapter:
            self.adapter = Adapter(self)
            self.root.InterfacesAdded(self.adapter.path, self.adapter.managed())
        elif not present and self.adapter:
            self.forget_devices()
            self.stop_discovery(quiet=True)
            self.root.InterfacesRemoved(self.adapter.path, string_array([ADAPTER]))
            self.adapter.remove_from_connection()
            self.adapter = None

    def name_owner_changed(self, name, _old, new):
        if not name.startswith(":") or new:
            return
        for device in self.devices.values():
            for node in device.gatt:
                if isinstance(node, Characteristic):
                    node.end_session(str(name))

    def notify_sessions(self, uuid):
        device = self.device_node()
        for node in (device.gatt if device and device.connected() else []):
            if isinstance(node, Characteristic) and node.uuid == uuid:
                return len(node.sessions)
        return 0

    def restart_daemon(self, gap_ms):
        self.drop_links()
        self.set_adapter_present(False)
        self.bus.release_name("org.bluez")
        self.bus_name = None

        def back():
            self.bus_name = dbus.service.BusName("org.bluez", self.bus, do_not_queue=True)
            self.set_adapter_present(True)
            if self.adapter and not self.powered:
                self.adapter.update(Powered=dbus.Boolean(False))
            return False
        GLib.timeout_add(gap_ms, back)

    def forget_devices(self):
        for device in list(self.devices.values()):
            self.remove_device(device.path)

    def remove_device(self, path):
        for address, device in list(self.devices.items()):
            if device.path == path:
                device.drop()
                del self.devices[address]
                self.root.InterfacesRemoved(path, string_array([DEVICE]))
                device.remove_from_connection()
                return
        raise BluezError("DoesNotExist", "Does Not Exist")

    def answered(self):
        """One answer on the command characteristic; the link goes after the chosen one (once),
        and what was armed to follow an answer runs after it (in the next turn of the loop, so
        that the answer reaches the client first)."""
        self.answers += 1
        if self.drop_after and self.answers == self.drop_after:
            GLib.idle_add(lambda: self.drop_links() and False)
        for hook in list(self.answer_hooks):
            hook[0] -= 1
            if hook[0] == 0:
                self.answer_hooks.remove(hook)
                self.after_events(0, hook[1])

    def written(self, frame):
        """A frame written to the device: the action armed for this write of it, if any."""
        for hook in list(self.write_hooks):
            if hook[0] == frame:
                hook[1] -= 1
                if hook[1] == 0:
                    self.write_hooks.remove(hook)
                    return hook[2]
        return None

    def action(self, text):
        """A control call given as text, checked when armed: a mistake in a test shows at once."""
        words = str(text).split()
        name, args = (words[0], words[1:]) if words else ("", [])

        def flag(word):
            if word not in ("true", "false"):
                raise BluezError("InvalidArguments", "true or false, not " + word)
            return word == "true"
        calls = {
            "DropLink": (0, lambda: self.drop_links()),
            "SetPowered": (1, lambda a: self.set_powered(flag(a))),
            "SetInRange": (1, lambda a: self.set_in_range(flag(a))),
            "SetAdapterPresent": (1, lambda a: self.set_adapter_present(flag(a))),
            "SetRefuse": (1, lambda a: setattr(self, "refuse", flag(a))),
            "RestartDaemon": (1, lambda a: self.restart_daemon(int(a))),
            "Freeze": (0, lambda: os.kill(os.getpid(), signal.SIGSTOP)),
        }
        if name not in calls or len(args) != calls[name][0]:
            raise BluezError("InvalidArguments", "no such action: " + str(text))
        if name in ("SetPowered", "SetInRange", "SetAdapterPresent", "SetRefuse"):
            flag(args[0])
        if name == "RestartDaemon" and not args[0].isdigit():
            raise BluezError("InvalidArguments", "a gap in ms, not " + args[0])
        call = calls[name][1]
        return lambda: call(*args)

    def drop_links(self):
        for device in self.devices.values():
            device.drop()

    def set_powered(self, on):
        if self.powered == on:
            return
        self.powered = on
        if self.adapter:
            self.adapter.update(Powered=dbus.Boolean(on))
        if not on:
            for device in self.devices.values():
                device.fail_pending("Operation was aborted")
            self.drop_links()
            self.stop_discovery(quiet=True)

    def set_in_range(self, in_range):
        self.in_range = in_range
        device = self.device_node()
        if not device:
            return
        if not in_range:
            device.drop()
            device.unheard()
        elif device.pending:
            self.after_events(2, device.establish)

    # --- discovery: every device in range is heard once a second ---
    def start_discovery(self):
        if not self.adapter or not self.powered:
            raise BluezError("NotReady", "Resource Not Ready")
        if self.discovering:
            return
        self.discovering = True
        self.adapter.update(Discovering=dbus.Boolean(True))
        self.round = 0
        self.scan_timer = GLib.timeout_add(300, self.advertising_round, True)

    def stop_discovery(self, quiet=False):
        if not self.discovering:
            if quiet:
                return
            raise BluezError("Failed", "No discovery started")
        self.discovering = False
        if self.scan_timer:
            GLib.source_remove(self.scan_timer)
            self.scan_timer = None
        for device in self.devices.values():
            device.unheard()
        if self.adapter:
            self.adapter.update(Discovering=dbus.Boolean(False))

    def advertising_round(self, first=False):
        heard = [(self.address, self.options.name, -58, self.profile)] if self.in_range else []
        heard += [(a, n, r, []) for a, n, r in self.NEIGHBOURS]
        wobble = self.WOBBLE[self.round % len(self.WOBBLE)]
        self.round += 1
        for address, name, rssi, profile in heard:
            device = self.devices.get(address)
            if device is None:
                device = Device(self, address, name, rssi + wobble, profile)
                self.devices[address] = device
                self.root.InterfacesAdded(device.path, device.managed())
            elif not device.connected():
                device.update(RSSI=dbus.Int16(rssi + wobble))
        if first:
            self.scan_timer = GLib.timeout_add(1000, self.advertising_round)
            return False
        return True

    # --- battery values while the battery characteristic notifies ---
    def battery_characteristic(self):
        device = self.device_node()
        for node in (device.gatt if device else []):
            if isinstance(node, Characteristic) and node.uuid == self.battery_uuid:
                return node
        return None

    def battery_ticks(self, session):
        # One ticker at a time: notifications stopped and started again must not double the pace.
        self.battery_round += 1
        current = self.battery_round

        def tick():
            device = self.device_node()
            if not device or device.session != session or self.battery_round != current:
                return False
            self.push_battery()
            return True
        GLib.timeout_add(self.options.battery_interval_ms, tick)

    def push_battery(self, verb="tick"):
        ch = self.battery_characteristic()
        if ch and ch.notifying():
            ch.set_value(bytes.fromhex(self.ask(verb)))


def main():
    parser = argparse.ArgumentParser(description="A fake BlueZ serving the simulated device.")
    parser.add_argument("--helper", required=True, help="path of corvane-simdevice")
    parser.add_argument("--name", default="IQOS ILUMA i PRIME", help="the device's advertised name")
    parser.add_argument("--address", default="C0:A7:E0:00:00:01", help="the device's address")
    parser.add_argument("--latency-ms", type=int, default=30, help="one connection event")
    parser.add_argument("--connect-timeout-ms", type=int, default=5000)
    parser.add_argument("--battery-interval-ms", type=int, default=30000)
    parser.add_argument("--drop-after-answers", type=int, default=0,
                        help="drop the link once, right after the device's N-th answer")
    parser.add_argument("--no-adapter", action="store_true", help="start without an adapter")
    parser.add_argument("--no-battery-provider-manager", action="store_true",
                        help="without BlueZ's experimental interfaces (Debian 12's default): no battery provider manager")
    parser.add_argument("--powered-off", action="store_true", help="start with the adapter powered off")
    parser.add_argument("--refuse-user", action="store_true",
                        help="refuse every call to list the objects, as a bus policy refuses a user (AccessDenied)")
    options = parser.parse_args()

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SystemBus()
    fake = Fake(bus, options)
    fake.bus_name = dbus.service.BusName("org.bluez", bus, do_not_queue=True)
    loop = GLib.MainLoop()
    for s in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, s, loop.quit)
    print("ready", flush=True)
    loop.run()
    fake.helper.stdin.close()
    fake.helper.wait()


if __name__ == "__main__":
    main()
