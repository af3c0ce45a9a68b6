#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the window's pictures, the icon and the two sound cues.

Everything here is computed from fixed seeds and formulas with Python's
standard library alone, so running the script again gives the same bytes:

  background.png  400 x 180, 24 bits a pixel: a topographic map with tinted
                  heights, contour lines, streams and roads
  info.png        145 x  97, 24 bits a pixel: the title and version, light
                  text on black
  gridmint.png     32 x  32, 16 colours: the application icon
  poweron.wav     14,708 bytes: 7,318 samples, the start-up and close cue
  garbeep.wav      6,594 bytes: 3,261 samples, the click cue

Usage: assets/make_assets.py [OUTPUT_FOLDER]   (default: the script's folder)
"""

import math
import os
import random
import re
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


# ---------------------------------------------------------------- PNG output

def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png_rgb(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        for r, g, b in row:
            raw += bytes((r, g, b))
    data = b"\x89PNG\r\n\x1a\n"
    data += png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    data += png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += png_chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(data)


def write_png_palette(path, width, height, palette, indices):
    """A 4-bit palette image; indices: list of rows of palette indices."""
    raw = bytearray()
    for row in indices:
        raw.append(0)
        for x in range(0, width, 2):
            high = row[x]
            low = row[x + 1] if x + 1 < width else 0
            raw.append((high << 4) | low)
    plte = b"".join(bytes(colour) for colour in palette)
    data = b"\x89PNG\r\n\x1a\n"
    data += png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0))
    data += png_chunk(b"PLTE", plte)
    data += png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += png_chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(data)


# ------------------------------------------------------------------ drawing

class Canvas:
    def __init__(self, width, height, colour=(0, 0, 0)):
        self.width = width
        self.height = height
        self.rows = [[colour] * width for _ in range(height)]

    def put(self, x, y, colour, alpha=1.0):
        if 0 <= x < self.width and 0 <= y < self.height:
            if alpha >= 1.0:
                self.rows[y][x] = colour
            else:
                old = self.rows[y][x]
                self.rows[y][x] = tuple(
                    int(round(o + (c - o) * alpha)) for o, c in zip(old, colour))

    def disc(self, cx, cy, radius, colour):
        r2 = radius * radius
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
                d2 = (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2
                if d2 <= r2:
                    self.put(x, y, colour)
                elif d2 <= (radius + 0.7) ** 2:
                    self.put(x, y, colour, 0.45)

    def polyline(self, points, radius, colour):
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            steps = max(1, int(math.hypot(x1 - x0, y1 - y0) * 2))
            for i in range(steps + 1):
                t = i / steps
                self.disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, radius, colour)


def smooth_path(rng, start, end, wiggle, segments):
    """A wandering line from start to end, as a list of points."""
    (x0, y0), (x1, y1) = start, end
    points = []
    offset = 0.0
    for i in range(segments + 1):
        t = i / segments
        if 0 < i < segments:
            offset = offset * 0.6 + rng.uniform(-wiggle, wiggle)
        else:
            offset = 0.0
        nx, ny = -(y1 - y0), (x1 - x0)
        length = math.hypot(nx, ny) or 1.0
        points.append((x0 + (x1 - x0) * t + nx / length * offset,
                       y0 + (y1 - y0) * t + ny / length * offset))
    return points


# ------------------------------------------------------ topographic background

def terrain(width, height):
    """A height field in metres from a fixed set of hills and ridges."""
    rng = random.Random(2009)
    hills = []
    for _ in range(22):
        hills.append((rng.uniform(-40, width + 40), rng.uniform(-30, height + 30),
                      rng.uniform(25, 70), rng.uniform(-120, 420)))
    waves = [(rng.uniform(0.01, 0.05), rng.uniform(0.01, 0.05), rng.uniform(0, 6.3),
              rng.uniform(8, 22)) for _ in range(6)]
    field = []
    for y in range(height):
        row = []
        for x in range(width):
            h = 180.0 + 0.35 * x - 0.25 * y
            for hx, hy, spread, peak in hills:
                h += peak * math.exp(-((x - hx) ** 2 + (y - hy) ** 2) / (2 * spread * spread))
            for fx, fy, phase, amplitude in waves:
                h += amplitude * math.sin(fx * x + fy * y * 1.7 + phase)
            row.append(h)
        field.append(row)
    return field


def tint(h):
    """Hypsometric colours: lowland green through ochre to pale upland."""
    stops = [(0, (164, 203, 150)), (150, (196, 222, 160)), (260, (232, 228, 170)),
             (360, (222, 196, 140)), (470, (204, 164, 118)), (600, (236, 226, 214))]
    if h <= stops[0][0]:
        return stops[0][1]
    for (h0, c0), (h1, c1) in zip(stops, stops[1:]):
        if h <= h1:
            t = (h - h0) / (h1 - h0)
            return tuple(int(round(a + (b - a) * t)) for a, b in zip(c0, c1))
    return stops[-1][1]


def stream_from(field, x, y, steps=400):
    """Follows the steepest descent from (x, y) until it leaves the map or pools."""
    height = len(field)
    width = len(field[0])
    path = [(x + 0.5, y + 0.5)]
    seen = {(x, y)}
    for _ in range(steps):
        best = None
        for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1), (-1, -1), (1, -1), (-1, 1), (1, 1)):
            nx, ny = x + dx, y + dy
            if not (0 <= nx < width and 0 <= ny < height):
                path.append((nx + 0.5, ny + 0.5))
                return path
            if (nx, ny) in seen:
                continue
            drop = (field[y][x] - field[ny][nx]) / math.hypot(dx, dy)
            if best is None or drop > best[0]:
                best = (drop, nx, ny)
        if best is None or best[0] < -0.6:
            break
        _, x, y = best
        seen.add((x, y))
        path.append((x + 0.5, y + 0.5))
    return path


def smoothed(points, reach):
    """Moving average over 2 * reach + 1 points, so a course on the pixel grid bends gently."""
    out = []
    for i in range(len(points)):
        window = points[max(0, i - reach):i + reach + 1]
        out.append((sum(p[0] for p in window) / len(window), sum(p[1] for p in window) / len(window)))
    return out


def make_background(path):
    width, height = 400, 180
    field = terrain(width, height)
    canvas = Canvas(width, height)
    # Relief shading from the north-west over the height tints.
    for y in range(height):
        for x in range(width):
            h = field[y][x]
            dzdx = field[y][min(x + 1, width - 1)] - field[y][max(x - 1, 0)]
            dzdy = field[min(y + 1, height - 1)][x] - field[max(y - 1, 0)][x]
            shade = max(0.78, min(1.12, 1.0 - 0.012 * (dzdx + dzdy)))
            canvas.rows[y][x] = tuple(min(255, int(c * shade)) for c in tint(h))
    # Contour lines every 20 m, every fifth one heavier.
    interval = 20.0
    for y in range(height - 1):
        for x in range(width - 1):
            here = math.floor(field[y][x] / interval)
            right = math.floor(field[y][x + 1] / interval)
            below = math.floor(field[y + 1][x] / interval)
            if here != right or here != below:
                level = max(here, right, below)
                if level % 5 == 0:
                    canvas.put(x, y, (122, 74, 38), 0.95)
                else:
                    canvas.put(x, y, (150, 100, 60), 0.55)
    # Streams from a few high points, then a lake where the land is lowest.
    rng = random.Random(7)
    sources = []
    while len(sources) < 9:
        x, y = rng.randrange(10, width - 10), rng.randrange(5, height - 5)
        if field[y][x] > 300:
            sources.append((x, y))
    for x, y in sources:
        course = stream_from(field, x, y)
        if len(course) > 25:
            canvas.polyline(smoothed(course, 4)[::2], 0.55, (52, 112, 196))
    low_y, low_x = min(((y, x) for y in range(20, height - 20) for x in range(40, 160)),
                       key=lambda p: field[p[0]][p[1]])
    for y in range(height):
        for x in range(width):
            if ((x - low_x) / 13.0) ** 2 + ((y - low_y) / 7.0) ** 2 <= 1.0:
                canvas.put(x, y, (120, 170, 226))
    # Roads: a main road with a dark casing, a minor road and a track.
    rng = random.Random(11)
    main_road = smooth_path(rng, (-5, 128), (405, 52), 7, 26)
    canvas.polyline(main_road, 2.1, (90, 40, 30))
    canvas.polyline(main_road, 1.3, (232, 84, 48))
    minor_road = smooth_path(rng, (96, -5), (170, 185), 6, 18)
    canvas.polyline(minor_road, 1.5, (90, 60, 40))
    canvas.polyline(minor_road, 0.8, (252, 214, 92))
    track = smooth_path(rng, (230, 185), (330, -5), 9, 22)
    for i in range(0, len(track) - 1, 2):
        canvas.polyline(track[i:i + 2], 0.5, (70, 50, 40))
    # Settlements: small dark blocks along the main road.
    for t in (0.18, 0.47, 0.71):
        x, y = main_road[int(t * (len(main_road) - 1))]
        for dx, dy in ((-4, -5), (3, -6), (-6, 3), (5, 4), (0, -9)):
            for yy in range(int(y + dy), int(y + dy) + 3):
                for xx in range(int(x + dx), int(x + dx) + 3):
                    canvas.put(xx, yy, (60, 50, 50))
    # A grid of 0.1-degree lines, the cells the converter works with.
    for x in range(0, width, 50):
        for y in range(height):
            canvas.put(x, y, (40, 40, 90), 0.25)
    for y in range(0, height, 45):
        for x in range(width):
            canvas.put(x, y, (40, 40, 90), 0.25)
    write_png_rgb(path, width, height, canvas.rows)


# ------------------------------------------------------ information picture

# A 5 x 7 pixel font for the characters the information picture uses; a
# descender takes an eighth row.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "a": ["00000", "00000", "01110", "00001", "01111", "10001", "01111"],
    "c": ["00000", "00000", "01110", "10000", "10000", "10001", "01110"],
    "d": ["00001", "00001", "01101", "10011", "10001", "10001", "01111"],
    "e": ["00000", "00000", "01110", "10001", "11111", "10000", "01110"],
    "i": ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
    "m": ["00000", "00000", "11010", "10101", "10101", "10001", "10001"],
    "n": ["00000", "00000", "10110", "11001", "10001", "10001", "10001"],
    "o": ["00000", "00000", "01110", "10001", "10001", "10001", "01110"],
    "p": ["00000", "00000", "11110", "10001", "10001", "11110", "10000", "10000"],
    "r": ["00000", "00000", "10110", "11001", "10000", "10000", "10000"],
    "s": ["00000", "00000", "01111", "10000", "01110", "00001", "11110"],
    "t": ["01000", "01000", "11100", "01000", "01000", "01001", "00110"],
    "v": ["00000", "00000", "10001", "10001", "10001", "01010", "00100"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11111", "00010", "00100", "00010", "00001", "10001", "01110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    ".": ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    ">": ["01000", "00100", "00010", "00001", "00010", "00100", "01000"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    " ": ["00000"] * 7,
}


def text_width(text, scale):
    return len(text) * 6 * scale - scale


def draw_text(canvas, text, left, top, scale, colour, bold=False):
    x = left
    for ch in text:
        glyph = FONT[ch]
        for gy, line in enumerate(glyph):
            for gx, bit in enumerate(line):
                if bit == "1":
                    for sy in range(scale):
                        for sx in range(scale + (1 if bold else 0)):
                            canvas.put(x + gx * scale + sx, top + gy * scale + sy, colour)
        x += 6 * scale


def project_version():
    with open(os.path.join(HERE, "..", "CMakeLists.txt"), encoding="utf-8") as cmake:
        match = re.search(r"project\(\s*gridmint\s+VERSION\s+([0-9.]+)", cmake.read())
    return match.group(1) if match else "0.0.0"


def make_info(path, version):
    width, height = 145, 97
    canvas = Canvas(width, height)
    light = (226, 236, 214)
    dim = (150, 170, 150)
    title = "Gridmint"
    draw_text(canvas, title, (width - text_width(title, 2)) // 2, 12, 2, light, bold=True)
    # A thin rule under the title, in the contour colour of the background.
    for x in range(24, width - 24):
        canvas.put(x, 34, (160, 110, 64))
    lines = [("version " + version, light, 44), (".mp -> .mpi", dim, 60), ("map converter", dim, 74)]
    for text, colour, top in lines:
        draw_text(canvas, text, (width - text_width(text, 1)) // 2, top, 1, colour)
    write_png_rgb(path, width, height, canvas.rows)


# ---------------------------------------------------------------------- icon

def make_icon(path):
    palette = [(0, 0, 0), (30, 60, 30), (70, 130, 70), (130, 190, 110), (200, 225, 160),
               (236, 220, 170), (210, 160, 110), (140, 90, 50), (50, 110, 200), (130, 180, 235),
               (230, 80, 50), (255, 255, 255), (90, 90, 90), (250, 210, 90), (180, 120, 70),
               (20, 20, 40)]
    size = 32
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            border = x in (0, size - 1) or y in (0, size - 1)
            if border:
                row.append(15)
                continue
            h = 2.2 * math.exp(-((x - 20) ** 2 + (y - 11) ** 2) / 60.0) + \
                1.4 * math.exp(-((x - 9) ** 2 + (y - 22) ** 2) / 40.0) + 0.02 * x
            level = int(h * 4)
            colour = [3, 4, 5, 5, 6, 6, 14, 14, 14, 14, 14][min(level, 10)]
            row.append(colour)
        rows.append(row)
    # Contours where the level changes.
    levels = [[int((2.2 * math.exp(-((x - 20) ** 2 + (y - 11) ** 2) / 60.0) +
                    1.4 * math.exp(-((x - 9) ** 2 + (y - 22) ** 2) / 40.0) + 0.02 * x) * 4)
               for x in range(size)] for y in range(size)]
    for y in range(1, size - 2):
        for x in range(1, size - 2):
            if levels[y][x] != levels[y][x + 1] or levels[y][x] != levels[y + 1][x]:
                rows[y][x] = 7
    # A stream and a road.
    for y in range(1, size - 1):
        x = int(4 + y * 0.5 + 2 * math.sin(y / 4.0))
        if 1 <= x < size - 1:
            rows[y][x] = 8
    for x in range(1, size - 1):
        y = int(27 - x * 0.55)
        if 1 <= y < size - 1:
            rows[y][x] = 10
            if y + 1 < size - 1:
                rows[y + 1][x] = 10
    # The grid the program lays over a map.
    for i in range(1, size - 1):
        for line in (11, 21):
            if i % 2 == 0:
                rows[line][i] = 15
                rows[i][line] = 15
    write_png_palette(path, size, size, palette, rows)


# ---------------------------------------------------------------------- cues

SAMPLE_RATE = 44100


def wav_bytes(samples, name):
    """A RIFF WAVE file: PCM mono 16 bits, then LIST/INFO with the name as IART."""
    assert len(name) == 7
    data = b"".join(struct.pack("<h", s) for s in samples)
    info = b"INFO" + b"IART" + struct.pack("<I", 8) + name.encode("ascii") + b"\0"
    body = (b"WAVE" + b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, SAMPLE_RATE, SAMPLE_RATE * 2, 2, 16)
            + b"data" + struct.pack("<I", len(data)) + data
            + b"LIST" + struct.pack("<I", len(info)) + info)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def clamp16(value):
    return max(-32767, min(32767, int(round(value))))


def poweron_samples(count=7318):
    """A rising two-tone chime with a soft attack and a long fade."""
    samples = []
    phase_a = phase_b = 0.0
    for i in range(count):
        t = i / SAMPLE_RATE
        progress = i / count
        freq = 440.0 + 440.0 * progress
        phase_a += 2 * math.pi * freq / SAMPLE_RATE
        phase_b += 2 * math.pi * freq * 1.5 / SAMPLE_RATE
        attack = min(1.0, t / 0.008)
        release = (1.0 - progress) ** 1.5
        value = 0.62 * math.sin(phase_a) + 0.25 * math.sin(phase_b)
        samples.append(clamp16(value * attack * release * 24000 + (1 if i % 2 else -1)))
    return samples


def garbeep_samples(count=3261):
    """A short bright beep with a click at its head."""
    samples = []
    phase = 0.0
    for i in range(count):
        t = i / SAMPLE_RATE
        progress = i / count
        phase += 2 * math.pi * (1320.0 - 300.0 * progress) / SAMPLE_RATE
        square = 1.0 if math.sin(phase) >= 0 else -1.0
        tone = 0.55 * math.sin(phase) + 0.2 * square
        envelope = math.exp(-t * 38.0)
        click = 0.5 * math.exp(-t * 2500.0) * (1 if i % 2 == 0 else -1)
        samples.append(clamp16((tone * envelope + click) * 20000 + (1 if i % 3 else -2)))
    return samples


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else HERE
    os.makedirs(out, exist_ok=True)
    make_background(os.path.join(out, "background.png"))
    make_info(os.path.join(out, "info.png"), project_version())
    make_icon(os.path.join(out, "gridmint.png"))
    poweron = wav_bytes(poweron_samples(), "poweron")
    garbeep = wav_bytes(garbeep_samples(), "garbeep")
    assert len(poweron) == 14708 and len(garbeep) == 6594
    with open(os.path.join(out, "poweron.wav"), "wb") as wav:
        wav.write(poweron)
    with open(os.path.join(out, "garbeep.wav"), "wb") as wav:
        wav.write(garbeep)


if __name__ == "__main__":
    main()
