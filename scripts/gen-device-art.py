#!/usr/bin/env python3
"""Writes the four device pictures (Corvane/images/Prime*.svg): our own simple illustration of
a rounded pocket case with a slim holder standing in front of it, in each skin's colours."""
import os

SKINS = {
    # name: (body light, body dark, trim, glow)
    "PrimeBreeze": ("#cfeef0", "#6fb3ba", "#e8fbfc", "#8cd0d4"),
    "PrimeGarnet": ("#e9a9bd", "#8c3d5b", "#f7d9e3", "#d4829e"),
    "PrimeMidnight": ("#8a97a8", "#2b3340", "#c9d2dd", "#92a8bf"),
    "PrimeViolet": ("#c6bcff", "#5a45c9", "#e6e1ff", "#9b8bff"),
}

TEMPLATE = """<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 240 320" width="240" height="320">
  <defs>
    <linearGradient id="body" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="{light}"/>
      <stop offset="1" stop-color="{dark}"/>
    </linearGradient>
    <linearGradient id="sheen" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="#ffffff" stop-opacity="0.0"/>
      <stop offset="0.35" stop-color="#ffffff" stop-opacity="0.35"/>
      <stop offset="0.6" stop-color="#ffffff" stop-opacity="0.0"/>
    </linearGradient>
    <linearGradient id="holder" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="{dark}"/>
      <stop offset="0.45" stop-color="{light}"/>
      <stop offset="1" stop-color="{dark}"/>
    </linearGradient>
  </defs>
  <!-- the case -->
  <rect x="46" y="24" width="128" height="272" rx="44" fill="url(#body)"/>
  <rect x="46" y="24" width="128" height="272" rx="44" fill="url(#sheen)"/>
  <rect x="47" y="25" width="126" height="270" rx="43" fill="none" stroke="{trim}" stroke-opacity="0.55" stroke-width="2"/>
  <!-- the lid seam and its light -->
  <path d="M52 92 Q110 104 168 92" fill="none" stroke="#000000" stroke-opacity="0.22" stroke-width="2"/>
  <circle cx="110" cy="232" r="5" fill="{glow}"/>
  <circle cx="110" cy="232" r="10" fill="{glow}" fill-opacity="0.25"/>
  <!-- the holder -->
  <rect x="172" y="60" width="30" height="236" rx="15" fill="url(#holder)"/>
  <rect x="172" y="60" width="30" height="26" rx="13" fill="{trim}" fill-opacity="0.8"/>
  <rect x="172" y="60" width="30" height="236" rx="15" fill="none" stroke="#000000" stroke-opacity="0.18" stroke-width="1.5"/>
</svg>
"""

out = os.path.join(os.path.dirname(__file__), "..", "Corvane", "images")
os.makedirs(out, exist_ok=True)
for name, (light, dark, trim, glow) in SKINS.items():
    with open(os.path.join(out, name + ".svg"), "w") as f:
        f.write(TEMPLATE.format(light=light, dark=dark, trim=trim, glow=glow))
