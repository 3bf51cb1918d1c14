#!/usr/bin/python3
"""Another Bluetooth program holding the device, for tests of what Corvane does when it is not
the only client of BlueZ. It finds the device (discovering if BlueZ does not know it yet),
connects, starts notifications and then just listens:

    other_client.py --address C0:A7:E0:00:00:01 [--uuid <characteristic uuid>]...

Without --uuid it subscribes to every characteristic that can notify. It prints "ready" once
its notifications are on, then "notify <uuid> <hex>" for each value BlueZ reports on them, and
"disconnected" (exiting with 1) if the link goes. SIGTERM or SIGINT ends it with 0 without a
Disconnect: it leaves quietly, and its notify sessions go with its bus connection. Setup
failures exit with 2. It talks to the system bus, so DBUS_SYSTEM_BUS_ADDRESS picks the bus.
"""
import argparse
import signal
import sys
import time

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

BLUEZ = "org.bluez"
OBJECT_MANAGER = "org.freedesktop.DBus.ObjectManager"
PROPERTIES = "org.freedesktop.DBus.Properties"
ADAPTER = "org.bluez.Adapter1"
DEVICE = "org.bluez.Device1"
CHARACTERISTIC = "org.bluez.GattCharacteristic1"
ADAPTER_PATH = "/org/bluez/hci0"
FIND_SECONDS = 60  # only ends a search that finds nothing: a loaded machine may take its time
RETRY_MS = 200
CALL_TIMEOUT_S = 30


def say(line):
    print(line, flush=True)


class OtherClient:
    def __init__(self, bus, loop, address, uuids):
        self.bus = bus
        self.loop = loop
        self.address = address.upper()
        self.uuids = [u.lower() for u in uuids]
        self.status = 0
        self.deadline = time.monotonic() + FIND_SECONDS
        self.discovering = False
        self.device = None
        self.connected = False
        self.subscribing = False
        self.watched = {}  # characteristic path -> uuid, once its notifications are on
        bus.add_signal_receiver(self.properties_changed, "PropertiesChanged", PROPERTIES, BLUEZ,
                                path_keyword="path")

    def finish(self, status, message=None):
        if message:
            print("other_client: " + message, file=sys.stderr, flush=True)
        self.status = status
        self.loop.quit()

    def call(self, path, interface, method, *args, reply=None, failed=None):
        """An asynchronous call to BlueZ; a failure ends the program unless `failed` takes it."""
        def error(e):
            if failed:
                failed(e)
            else:
                self.finish(2, "%s.%s: %s" % (interface, method, e.get_dbus_message() or e.get_dbus_name()))
        self.bus.get_object(BLUEZ, path, introspect=False).get_dbus_method(method, interface)(
            *args, reply_handler=reply or (lambda *_: None), error_handler=error, timeout=CALL_TIMEOUT_S)

    # --- finding the device, discovering while BlueZ does not know it ---
    def find(self):
        self.call("/", OBJECT_MANAGER, "GetManagedObjects", reply=self.found, failed=lambda _e: self.retry())
        return False

    def found(self, objects):
        adapter_present = False
        for path, interfaces in objects.items():
            if str(path) == ADAPTER_PATH and ADAPTER in interfaces:
                adapter_present = True
            props = interfaces.get(DEVICE)
            address = str(props.get("Address", "")).upper() if props else ""
            if address == self.address and str(path).startswith(ADAPTER_PATH + "/"):
                self.device = str(path)
                break
        if self.device:
            if self.discovering:
                self.discovering = False
                self.call(ADAPTER_PATH, ADAPTER, "StopDiscovery", failed=lambda _e: None)
            self.connect()
            return
        if adapter_present and not self.discovering:
            self.discovering = True
            # Not ours if it fails (powered off, say): the next round tries again.
            self.call(ADAPTER_PATH, ADAPTER, "StartDiscovery", failed=self.discovery_failed)
        self.retry()

    def discovery_failed(self, _error):
        self.discovering = False

    def retry(self):
        if time.monotonic() > self.deadline:
            if self.discovering:
                self.call(ADAPTER_PATH, ADAPTER, "StopDiscovery", failed=lambda _e: None)
            self.finish(2, "no device %s under %s" % (self.address, ADAPTER_PATH))
            return
        GLib.timeout_add(RETRY_MS, self.find)

    # --- connecting and subscribing ---
    def connect(self):
        self.call(self.device, DEVICE, "Connect", reply=self.link_up)

    def link_up(self):
        self.connected = True
        # Connect on a connected device returns at once; the services may be known already.
        self.call(self.device, PROPERTIES, "Get", DEVICE, "ServicesResolved",
                  reply=lambda resolved: resolved and self.subscribe())

    def subscribe(self):
        if self.subscribing:
            return
        self.subscribing = True
        self.call("/", OBJECT_MANAGER, "GetManagedObjects", reply=self.characteristics)

    def characteristics(self, objects):
        wanted = {}
        for path, interfaces in objects.items():
            props = interfaces.get(CHARACTERISTIC)
            if not props or not str(path).startswith(self.device + "/"):
                continue
            uuid = str(props["UUID"]).lower()
            flags = [str(f) for f in props.get("Flags", [])]
            if (uuid in self.uuids) if self.uuids else ("notify" in flags):
                wanted[str(path)] = uuid
        missing = set(self.uuids) - set(wanted.values())
        if missing:
            self.finish(2, "the device has no characteristic " + ", ".join(sorted(missing)))
            return
        if not wanted:
            self.finish(2, "the device has no characteristic that notifies")
            return
        pending = set(wanted)

        def started(path):
            self.watched[path] = wanted[path]
            pending.discard(path)
            if not pending:
                say("ready")
        for path in wanted:
            self.call(path, CHARACTERISTIC, "StartNotify", reply=lambda p=path: started(p))

    # --- listening ---
    def properties_changed(self, interface, changed, _invalidated, path=None):
        path = str(path)
        if interface == CHARACTERISTIC and path in self.watched and "Value" in changed:
            say("notify %s %s" % (self.watched[path], bytes(changed["Value"]).hex()))
        elif interface == DEVICE and path == self.device and self.connected:
            if "Connected" in changed and not changed["Connected"]:
                say("disconnected")
                self.finish(1)
            elif changed.get("ServicesResolved"):
                self.subscribe()

    def bluez_owner(self, owner):
        # BlueZ leaving the bus takes the link with it.
        if not owner and self.connected:
            say("disconnected")
            self.finish(1)


def main():
    parser = argparse.ArgumentParser(description="Another Bluetooth client that holds the device.")
    parser.add_argument("--address", required=True, help="the device's address")
    parser.add_argument("--uuid", action="append", default=[],
                        help="a characteristic to subscribe to (default: every one that notifies)")
    options = parser.parse_args()

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SystemBus()
    loop = GLib.MainLoop()
    client = OtherClient(bus, loop, options.address, options.uuid)
    for s in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, s, loop.quit)
    bus.watch_name_owner(BLUEZ, client.bluez_owner)
    GLib.idle_add(client.find)
    loop.run()
    sys.exit(client.status)


if __name__ == "__main__":
    main()
