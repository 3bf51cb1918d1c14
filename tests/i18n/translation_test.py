#!/usr/bin/env python3
"""The English translation covers every screen text: no Chinese text outside the translation
system, nothing the code says that the .ts file lacks or leaves unfinished, and every %1/%2 of a
source kept in its translation (a lost one would drop a number from the screen)."""
import glob, os, re, shutil, subprocess, sys, tempfile

root = sys.argv[1]
lupdate = sys.argv[2]
ts = os.path.join(root, "Corvane/i18n/corvane_en.ts")
failures = []
cjk = re.compile(r"[\u4e00-\u9fff]")

# 1. Chinese literals in the QML screens are all inside qsTr().
for path in sorted(glob.glob(os.path.join(root, "Corvane/qml/*.qml"))):
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        if line.lstrip().startswith("//"):
            continue
        for m in re.finditer(r'"((?:[^"\\]|\\.)*)"', line):
            if cjk.search(m.group(1)) and not line[:m.start()].endswith("qsTr("):
                failures.append("%s:%d: text outside qsTr(): %s" % (os.path.basename(path), number, m.group(0)))

# 2. The .ts file is up to date with the code and finished.
with tempfile.TemporaryDirectory() as scratch:
    copy = os.path.join(scratch, "corvane_en.ts")
    shutil.copy(ts, copy)
    sources = [os.path.join(root, "Corvane", d) for d in ("qml", "bridge", "logic", "app")]
    subprocess.run([lupdate, "-locations", "none", "-no-obsolete", "-source-language", "zh_CN",
                    "-target-language", "en", *sources, "-ts", copy], check=True, capture_output=True)
    text = open(copy, encoding="utf-8").read()
    for source in re.findall(r'<source>([^<]*)</source>\s*<translation type="unfinished">', text, re.S):
        failures.append("not translated (run scripts/update-translations): " + source)

# 3. Placeholders survive translation.
for source, translation in re.findall(r"<source>([^<]*)</source>\s*<translation>([^<]*)</translation>",
                                      open(ts, encoding="utf-8").read(), re.S):
    if sorted(re.findall(r"%\d", source)) != sorted(re.findall(r"%\d", translation)):
        failures.append("placeholders differ: %r -> %r" % (source, translation))
    if cjk.search(translation):
        failures.append("Chinese left in the English: %r" % translation)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
