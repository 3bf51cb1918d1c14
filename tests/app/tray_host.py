#!/usr/bin/python3
"""A stand-in tray for tests: owns org.kde.StatusNotifierWatcher on the session bus with a host
registered, so Qt shows its tray icon there, and writes one JSON line per registered item and
per tooltip it reads from it (when the item says it changed, and every two seconds) into the file
given."""
import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"


class Watcher(dbus.service.Object):
    def __init__(self, bus, record):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.bus = bus
        self.record = record
        self.items = []

    def write(self, entry):
        with open(self.record, "a", encoding="utf-8") as out:
            out.write(json.dumps(entry, ensure_ascii=False) + "\n")

    @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        path = service if service.startswith("/") else "/StatusNotifierItem"
        name = sender if service.startswith("/") else service
        self.items.append((name, path))
        self.write({"registered": str(name)})
        self.StatusNotifierItemRegistered(name + path)
        # As a desktop's tray does, the tooltip is read when the item says it changed; a slow
        # poll besides, so a test sees it without a change (a quick one would wake the app
        # it measures).
        self.bus.add_signal_receiver(lambda: self.read_tooltip(name, path), signal_name="NewToolTip",
                                     dbus_interface=ITEM, bus_name=name, path=path)
        GLib.timeout_add(300, lambda: self.read_tooltip(name, path) and False)
        GLib.timeout_add(2000, self.read_tooltip, name, path)

    def read_tooltip(self, name, path):
        try:
            item = self.bus.get_object(name, path, introspect=False)
            tip = item.Get(ITEM, "ToolTip", dbus_interface="org.freedesktop.DBus.Properties")
            self.write({"tooltip": str(tip[2]) + " " + str(tip[3])})
        except dbus.DBusException as e:
            self.write({"error": str(e)})
        return True  # again, so the test sees the tooltip follow the device

    @dbus.service.method(WATCHER, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.method("org.freedesktop.DBus.Introspectable", out_signature="s")
    def Introspect(self):
        # Qt finds the watcher's properties through its introspection data.
        return """<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
</interface><interface name="org.freedesktop.DBus.Properties">
  <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
</interface></node>"""

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"IsStatusNotifierHostRegistered": dbus.Boolean(True), "ProtocolVersion": dbus.Int32(0),
                "RegisteredStatusNotifierItems": dbus.Array([n + p for n, p in self.items], signature="s")}


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(WATCHER, bus, do_not_queue=True)
    watcher = Watcher(bus, sys.argv[1])
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name, watcher


if __name__ == "__main__":
    main()
