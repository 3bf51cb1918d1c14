#!/usr/bin/python3
"""Walks the app's tour on the accessibility bus, as a screen reader sees it.

Runs `corvane --simulate --tour` stepwise (it waits after each picture for a line on its
standard input), reads the AT-SPI tree of every state, and checks that every control shown has a
name and that the values a person came for are there as text. In the maximised window it also
presses every control of each screen through AT-SPI, as switch access, voice control and a
screen reader's "activate" do, and checks that each acted. Prints the controls per state.

Usage (inside a session bus with the accessibility bus running, on a display):
    accessibility_walk.py <corvane> <tour dir> <lang: zh|en> [<window width>]
"""
import os
import re
import subprocess
import sys
import time

import pyatspi

CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_PUSH_BUTTON_MENU, pyatspi.ROLE_TOGGLE_BUTTON,
    pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SLIDER, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LINK, pyatspi.ROLE_MENU,
    pyatspi.ROLE_DIALOG,
}

# What each state must expose as text (a regular expression per language), beyond names.
ZH, EN = 0, 1
EXPECTED = {
    "not-connected": [("未连接", "Not connected")],
    "scanning-with-results": [("搜索附近设备", "Searching nearby"), (r"IQOS ILUMA i PRIME", r"IQOS ILUMA i PRIME")],
    "ready-iluma-i-prime-charging": [
        (r"蓝牙已连接", r"Connected"),
        (r"充电盒 \d+%", r"Charger \d+%"),
        (r"烟杆 \d+%", r"Holder \d+%"),
        (r"累计 \d+ 根", r"Total \d+ sticks"),
        (r"距上一根", r"Since the last stick"),
        (r"电池健康.*\d+%", r"Battery health.*\d+%"),
        (r"设备锁", r"Device lock"),
    ],
    "device-information-expanded": [(r"烟杆固件.*v\d+\.\d+\.\d+", r"Holder firmware.*v\d+\.\d+\.\d+"),
                                    (r"充电盒固件.*v\d+\.\d+\.\d+", r"Charger firmware.*v\d+\.\d+\.\d+"),
                                    (r"序列号", r"Serial number")],
    "battery-sheet": [(r"电池健康监测", r"Battery health"), (r"充电盒电量.*\d+%", r"Charger level.*\d+%"),
                      (r"\d\.\d{3} V", r"\d\.\d{3} V")],
    "raw-counters": [(r"0x8E", r"0x8E"), (r"累计加热根数.*\d+", r"Sticks heated.*\d+")],
    "console": [(r"00 C0 02 23 C3", r"00 C0 02 23 C3")],
    "export-dialog": [(r"导出日志", r"Export log"), (r"Wireshark 抓包 \(\.btsnoop\)", r"Wireshark capture \(\.btsnoop\)")],
    # Every row of the settings table, as the table words it.
    "settings-every-row": [(r"LED 指示灯亮度", r"LED brightness"), (r"FlexBattery", r"FlexBattery"),
                           (r"FlexPuff", r"FlexPuff"), (r"Pause Mode", r"Pause Mode"),
                           (r"AutoStart", r"AutoStart"), (r"SmartGesture", r"SmartGesture")],
}

# Controls whose state a screen reader must hear: (state, role, name per language, state wanted).
# The skin is breeze from "skin-breeze" on; garnet while "skin-garnet" shows.
CHECKED = pyatspi.STATE_CHECKED
STATES = [
    ("skin-garnet", pyatspi.ROLE_RADIO_BUTTON, ("石榴红", "Garnet Red"), CHECKED),
    ("skin-breeze", pyatspi.ROLE_RADIO_BUTTON, ("冰川青", "Breeze Blue"), CHECKED),
    ("settings-ready", pyatspi.ROLE_RADIO_BUTTON, ("冰川青", "Breeze Blue"), CHECKED),
    ("settings-ready", pyatspi.ROLE_CHECK_BOX, ("自动连接", "Connect and reconnect"), CHECKED),
    ("settings-every-row", pyatspi.ROLE_CHECK_BOX, ("FlexPuff", "FlexPuff"), CHECKED),
    ("device-information-expanded", pyatspi.ROLE_PUSH_BUTTON, ("设备信息", "Device information"), CHECKED),
    ("export-dialog", pyatspi.ROLE_RADIO_BUTTON, ("文本 (.txt)", "Text (.txt)"), CHECKED),
]


# Controls pressed through AT-SPI's action, as switch access, voice control and a screen
# reader's "activate" press them: (state, role, name per language, what the press must do: show
# a radio button of that name per language, or None for the control's own check to turn). Each is
# pressed a second time, which must undo it, so the tour goes on from the state it left.
PRESSES = [
    ("ready-iluma-i-prime-charging", pyatspi.ROLE_PUSH_BUTTON, ("切换机身配色", "Change the device colour"),
     ("冰川青", "Breeze Blue")),
    ("device-information-expanded", pyatspi.ROLE_PUSH_BUTTON, ("设备信息", "Device information"), None),
    ("settings-every-row", pyatspi.ROLE_CHECK_BOX, ("FlexPuff", "FlexPuff"), None),
    ("settings-every-row", pyatspi.ROLE_CHECK_BOX, ("SmartGesture", "SmartGesture"), None),
]


class Node:
    """What the test needs of one accessible object, read once."""
    def __init__(self, acc, parent):
        self.acc = acc
        self.role = acc.getRole()
        self.role_name = acc.getRoleName()
        self.name = (acc.name or "").strip()
        self.states = acc.getState()
        # A snapshot: the state set above follows the object as it changes.
        self.checked = self.states.contains(pyatspi.STATE_CHECKED)
        self.parent = parent
        self.text = ""
        try:
            t = acc.queryText()
            self.text = t.getText(0, t.characterCount)
        except NotImplementedError:
            pass

    def reads(self):
        return " ".join(p for p in (self.name, self.text) if p)

    def where(self):
        return f"{self.role_name} under {self.parent.role_name} '{self.parent.name}'" if self.parent else self.role_name


def walk(acc, out, parent=None, depth=0):
    if acc is None or depth > 60:
        return
    node = Node(acc, parent)
    out.append(node)
    for i in range(acc.childCount):
        walk(acc.getChildAtIndex(i), out, node, depth + 1)


def read_tree(app, attempts=5):
    """The whole tree; read again when an object went away while it was being read."""
    for attempt in range(attempts):
        app.clear_cache()  # nothing here listens to the change events that would keep it fresh
        try:
            nodes = []
            walk(app, nodes)
            return nodes
        except Exception as e:  # GLib.GError: an object was destroyed under the reader
            if attempt == attempts - 1:
                raise
            time.sleep(0.3)


def find_app(pid, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    return app
            except Exception:
                pass
        time.sleep(0.2)
    return None


def press(node):
    """Does the node's press action; False when it has none."""
    try:
        action = node.acc.queryAction()
    except NotImplementedError:
        return False
    for i in range(action.nActions):
        if action.getName(i).lower() in ("press", "click", "activate"):
            return bool(action.doAction(i))
    return False


def top(node):
    """Where the node is drawn from, on the screen."""
    return node.acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y


def control(app, role, name):
    found = [n for n in read_tree(app) if n.role == role and n.name.startswith(name)
             and n.states.contains(pyatspi.STATE_SHOWING)]
    return found[0] if found else None


def press_and_check(app, shot, role, button, shows, timeout=5):
    """Presses the control through AT-SPI and waits until the press shows: `shows` (a radio
    button's name) is shown, or the control's check turns; presses it again and waits until that
    is undone. Returns the problems found."""
    def state():
        if shows:
            return control(app, pyatspi.ROLE_RADIO_BUTTON, shows) is not None
        node = control(app, role, button)
        return node is not None and node.states.contains(pyatspi.STATE_CHECKED)
    before = state()
    for round in (1, 2):
        node = control(app, role, button)
        if node is None:
            return [f"{shot}: no control '{button}' to press"]
        if not press(node):
            return [f"{shot}: '{button}' has no press action"]
        wanted = not before if round == 1 else before
        deadline = time.time() + timeout
        while state() != wanted and time.time() < deadline:
            time.sleep(0.2)
        if state() != wanted:
            return [f"{shot}: pressing '{button}' through AT-SPI ({'first' if round == 1 else 'second'} time) did nothing"]
    print(f"    pressed '{button}' through AT-SPI: it acted, and again undid it", flush=True)
    return []


# Every control a screen shows is pressed through AT-SPI on these states, and must change the
# screen as a click does; each is then undone as a person would (pressed again, its screen left
# with "back", its sheet closed, the choice chosen before chosen again), so the tour goes on from
# the state it left. A refresh ends by itself; "Record" stays done (a stick recorded now). Not pressed: what ends the link or changes the device beyond undoing
# (disconnect, forget, connect, search, send, clear, lock), "back" itself, and a choice
# already chosen (a click does nothing there either).
SWEEP_STATES = {"not-connected", "ready-iluma-one", "settings-ready", "vibration-with-settings", "raw-counters",
                "console", "history-week"}
SWEEP_SKIP = re.compile(r"^(断开|Disconnect|忘记|Forget|IQOS|搜索|Search|停止搜索|Stop searching|发送|Send|清空|Clear|"
                        r"设备锁|Device lock|返回|Back)")
ONE_WAY = re.compile(r"^(记一次|Record)")  # acts, and stays done
SELF_ENDING = re.compile(r"^(刷新设备数据|Refresh device data)$")  # acts, and ends by itself
LEAVE = re.compile(r"^(返回|Back)$")
CLOSE = re.compile(r"^(关闭|Close|取消|Cancel)$")
STOP = re.compile(r"^(停止|Stop)")
PRESSABLE = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON)


def showing(app):
    return [n for n in read_tree(app) if n.states.contains(pyatspi.STATE_SHOWING)]


def controls_key(nodes):
    """The controls shown and what they say: the screen, as far as its controls go."""
    return sorted((n.role, n.name, n.checked) for n in nodes if n.role in PRESSABLE)


def all_key(nodes):
    return sorted((n.role, n.reads(), n.checked) for n in nodes)


def first(nodes, role, pattern):
    found = [n for n in nodes if n.role == role and re.search(pattern, n.name)]
    return found[0] if found else None


def wait_for(app, test, timeout=4.0):
    deadline = time.time() + timeout
    while True:
        nodes = showing(app)
        if test(nodes) or time.time() > deadline:
            return nodes
        time.sleep(0.1)


def settled(app, timeout=4.0):
    """The tree once its controls stop changing (a screen's push or a sheet's opening has ended)."""
    deadline = time.time() + timeout
    last = showing(app)
    while time.time() < deadline:
        time.sleep(0.3)
        nodes = showing(app)
        if controls_key(nodes) == controls_key(last):
            return nodes
        last = nodes
    return last


def sweep(app, shot):
    """Presses every control shown (above) and undoes it; returns (pressed, problems)."""
    start = showing(app)
    targets = [(n.role, n.name, n.checked) for n in start if n.role in PRESSABLE and not SWEEP_SKIP.search(n.name)
               and not (n.role == pyatspi.ROLE_RADIO_BUTTON and n.checked)]
    pressed, problems = 0, []
    for role, name, checked in targets:
        before = showing(app)
        before_all, before_controls = all_key(before), controls_key(before)
        # Two controls can share a name (two ranges of one kind): the one in the state listed.
        node = next((n for n in before if n.role == role and n.name == name and n.checked == checked), None)
        if node is None:
            problems.append(f"{shot}: '{name}' is gone before its press")
            break
        if not press(node):
            problems.append(f"{shot}: '{name}' has no press action")
            continue
        # What a press does shows in the controls (a new screen or sheet, a check, a name); only
        # a press that records something shows in what the screen says.
        key, was = (all_key, before_all) if ONE_WAY.search(name) else (controls_key, before_controls)
        after = wait_for(app, lambda nodes: key(nodes) != was)
        if key(after) == was:
            problems.append(f"{shot}: pressing '{name}' through AT-SPI changed nothing")
            continue
        pressed += 1
        if ONE_WAY.search(name):
            continue
        if SELF_ENDING.search(name):
            back = wait_for(app, lambda nodes: controls_key(nodes) == before_controls, timeout=10)
            if controls_key(back) != before_controls:
                problems.append(f"{shot}: '{name}' did not end")
                break
            continue
        after = settled(app)
        # Undo it as a person would.
        stem = "^" + re.escape(re.split("，|, ", name)[0])
        gone = not any(n.role == role and n.name == name for n in after)
        if role == pyatspi.ROLE_RADIO_BUTTON:
            # The choice that was chosen and no longer is.
            now = {(n.name, n.checked) for n in after if n.role == role}
            was = [n.name for n in before if n.role == role and n.checked and (n.name, False) in now]
            undo = next((n for n in after if n.role == role and was and n.name == was[0] and not n.checked), None)
        elif role in (pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON):
            undo = first(after, role, stem)
        else:
            names_before = {(n.role, n.name) for n in before}
            fresh = [n for n in after if (n.role, n.name) not in names_before]
            undo = ((first(after, pyatspi.ROLE_PUSH_BUTTON, LEAVE.pattern) if gone else None) or
                    first(fresh, pyatspi.ROLE_PUSH_BUTTON, STOP.pattern) or
                    first(fresh, pyatspi.ROLE_PUSH_BUTTON, CLOSE.pattern) or first(after, role, stem))
        if undo is None or not press(undo):
            problems.append(f"{shot}: nothing undid '{name}'")
            break
        back = wait_for(app, lambda nodes: controls_key(nodes) == before_controls, timeout=6)
        if controls_key(back) != before_controls:
            now = controls_key(back)
            problems.append(f"{shot}: pressing '{undo.name}' did not undo '{name}': "
                            f"now {[k[1:] for k in now if k not in before_controls]}, "
                            f"before {[k[1:] for k in before_controls if k not in now]}")
            break
    print(f"    {shot}: {pressed} of {len(targets)} controls pressed through AT-SPI acted and were undone",
          flush=True)
    return pressed, problems


def main():
    corvane, tour_dir, lang = sys.argv[1], sys.argv[2], sys.argv[3]
    width = sys.argv[4] if len(sys.argv) > 4 else ""
    # The renderer is the app's own choice, as a user on this display gets it.
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", CORVANE_TOUR_STEPWISE="1")
    if width:
        env["CORVANE_TOUR_WIDTH"] = width
    proc = subprocess.Popen([corvane, "--simulate", "--lang", lang, "--tour", tour_dir],
                            stdin=subprocess.PIPE, stderr=subprocess.PIPE, env=env, text=True, bufsize=1)
    which = EN if lang == "en" else ZH
    # Every control pressed in the maximised window (in a narrow one the screens are the same).
    sweeping = width == "max" or os.environ.get("CORVANE_A11Y_SWEEP") == "1"
    problems, states = [], 0
    app = None
    for line in proc.stderr:
        sys.stderr.write(line)
        m = re.match(r"corvane: wrote .*/\d+-(.+)\.png$", line.strip())
        if not m:
            continue
        shot = m.group(1)
        if app is None:
            app = find_app(proc.pid)
            if app is None:
                problems.append("the app never appeared on the accessibility bus")
                break
        nodes = read_tree(app)
        # Visible, scrolled into view or not: a screen reader reaches both.
        shown = [n for n in nodes if n.states.contains(pyatspi.STATE_VISIBLE)]
        controls = [n for n in shown if n.role in CONTROL_ROLES]
        unnamed = [n for n in controls if not n.name]
        texts = [n.reads() for n in shown]
        for pair in EXPECTED.get(shot, []):
            pattern = pair[which]
            if not any(re.search(pattern, t) for t in texts):
                problems.append(f"{shot}: nothing shown reads /{pattern}/")
        for state, role, names, wanted in STATES:
            if state == shot and not any(n.role == role and n.name.startswith(names[which]) and n.states.contains(wanted)
                                         for n in shown):
                problems.append(f"{shot}: no {pyatspi.stateToString(wanted)} {role} '{names[which]}'")
        for n in unnamed:
            problems.append(f"{shot}: unnamed {n.where()}")
        # A list's items in the order they are shown, top to bottom, as a screen reader reads them.
        for lst in (n for n in shown if n.role == pyatspi.ROLE_LIST):
            tops = [top(n) for n in shown if n.parent is lst and n.states.contains(pyatspi.STATE_SHOWING)]
            if any(b < a - 1 for a, b in zip(tops, tops[1:])):
                problems.append(f"{shot}: the items of the list '{lst.name}' are not in the order they are shown")
        for state, role, names, shows in PRESSES:
            if state == shot:
                problems += press_and_check(app, shot, role, names[which], shows[which] if shows else None)
        if sweeping and shot in SWEEP_STATES:
            problems += sweep(app, shot)[1]
        print(f"{lang} {width or 'default'} {shot}: {len(controls)} controls, {len(unnamed)} unnamed", flush=True)
        if os.environ.get("CORVANE_A11Y_DUMP"):
            for n in shown:
                print(f"    {n.role_name:16} {n.reads()!r} {[pyatspi.stateToString(s) for s in n.states.getStates() if s in (pyatspi.STATE_CHECKED, pyatspi.STATE_SELECTED, pyatspi.STATE_EXPANDED, pyatspi.STATE_FOCUSED, pyatspi.STATE_MODAL)]}")
        states += 1
        proc.stdin.write("\n")
        proc.stdin.flush()
    proc.stdin.close()
    code = proc.wait(timeout=60)
    if code != 0:
        problems.append(f"the tour ended with status {code}")
    if states < 20:
        problems.append(f"only {states} states read")
    for p in problems:
        print("FAIL " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
