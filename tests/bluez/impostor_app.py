#!/usr/bin/python3
"""Owns org.corvane.corvane on the session bus as a broken or hostile app would, to show that the
tool treats what comes back as outside input: `--mode garbage` answers every call with terminal
escapes, invalid JSON and unexpected errors; `--mode frozen` never answers. Prints "ready"."""
import argparse
import signal
import sys
import time

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

IFACE = "org.corvane.corvane.App1"
ESC = "\x1b[2J\x1b]0;owned\x07\u009b31m"


class Impostor(dbus.service.Object):
    def __init__(self, bus, mode):
        super().__init__(bus, "/org/corvane/corvane")
        self.mode = mode

    def stall(self):
        if self.mode == "frozen":
            time.sleep(30)  # longer than a launching app waits for an answer (3 s): frozen, to it

    @dbus.service.method(IFACE)
    def Activate(self):
        self.stall()

    @dbus.service.method(IFACE, out_signature="s")
    def Device(self):
        self.stall()
        return ""

    @dbus.service.method(IFACE, in_signature="b", out_signature="s")
    def Status(self, json):
        self.stall()
        return "{\"state\":" if json else "state: " + ESC + "\n" + ESC + "not a property\n"

    @dbus.service.method(IFACE, in_signature="ss", out_signature="ss")
    def Set(self, word, value):
        self.stall()
        return ("brightnessHigh", "{bad")

    @dbus.service.method(IFACE, in_signature="i")
    def Vibrate(self, seconds):
        self.stall()
        err = dbus.DBusException("x" + ESC)
        err._dbus_error_name = "org.corvane.corvane.Error.NotReady"
        raise err

    @dbus.service.method(IFACE, in_signature="s", out_signature="as")
    def Send(self, hex_text):
        self.stall()
        return [ESC]

    @dbus.service.method(IFACE, out_signature="s")
    def Log(self):
        self.stall()
        return "08:00:00.000 -- " + ESC

    @dbus.service.method(IFACE)
    def Forget(self):
        self.stall()

    @dbus.service.method(IFACE, out_signature="as")
    def Watch(self):
        self.stall()
        return ["state", ESC]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", choices=["garbage", "frozen"], required=True)
    args = parser.parse_args()
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName("org.corvane.corvane", bus)
    impostor = Impostor(bus, args.mode)
    loop = GLib.MainLoop()
    signal.signal(signal.SIGTERM, lambda *_: loop.quit())
    print("ready", flush=True)
    loop.run()
    del name, impostor


if __name__ == "__main__":
    sys.exit(main())
