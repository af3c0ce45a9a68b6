#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes examples/example.mp, the bundled example map.

A made-up town of some 40,000 people on a lake shore, around 47.0 N 8.3 E:
points of interest with labels, streets and rivers as polylines, lakes, parks
and woods as polygons, spread over a dozen 0.1-degree grid cells. Coordinates
have five decimals and every line ends in CR LF, as map editors write them.
The seed is fixed, so the file is the same on every run.

    python3 examples/make_example.py            # rewrites examples/example.mp
"""

import math
import pathlib
import random

SEED = 20240613
SOUTH, NORTH = 46.93, 47.27
WEST, EAST = 8.12, 8.48

POI_KINDS = [
    ("0x2a00", ["Alte Post", "Seeblick", "Zum Hirschen", "Krone", "Linde", "Roessli", "Sonne",
                "Bahnhofbuffet", "Pizzeria Napoli", "Thai Garden", "Kebab Haus", "Fischerstube"]),
    ("0x2a0e", ["Cafe am Markt", "Cafe Seeufer", "Baeckerei Huber", "Konditorei Frei",
                "Cafe Central", "Tea Room Rosa"]),
    ("0x2f01", ["Tankstelle Nord", "Tankstelle Sued", "Garage Meier", "Autohof West"]),
    ("0x2e02", ["Dorfladen", "Migros", "Coop", "Metzgerei Suter", "Buchhandlung Weber",
                "Velo Keller", "Apotheke am See", "Drogerie Baumann"]),
    ("0x2f06", ["Raiffeisenbank", "Kantonalbank", "Postomat"]),
    ("0x2c04", ["Schloss Heidegg", "Wasserturm", "Alte Muehle", "Kapelle St. Anna",
                "Roemerbruecke", "Aussichtspunkt Horn"]),
    ("0x2b01", ["Hotel Schwanen", "Hotel Bellevue", "Gasthof Baeren", "Jugendherberge"]),
    ("0x3002", ["Spital", "Arztpraxis Dr. Brunner", "Zahnarzt Lang"]),
    ("0x2c0a", ["Museum im Bleicherhaus", "Kino Rex", "Stadttheater"]),
    ("0x6401", ["Bruecke", "Steg"]),
]
STREET_NAMES = ["Hauptstrasse", "Seestrasse", "Bahnhofstrasse", "Kirchweg", "Dorfstrasse",
                "Luzernerstrasse", "Mattenweg", "Sonnenbergstrasse", "Ringstrasse", "Feldweg",
                "Industriestrasse", "Schulhausstrasse", "Muehleweg", "Allmendstrasse"]
RIVERS = ["Kleine Emme", "Ron", "Wyna", "Suhre"]
TOWNS = ["Seewil", "Oberau", "Rothenbach", "Hochdorf Sued", "Muehlau", "Ebersol"]
CENTRES = {"Seewil": (47.05, 8.30), "Oberau": (47.21, 8.18), "Rothenbach": (47.13, 8.41),
           "Hochdorf Sued": (46.98, 8.44), "Muehlau": (47.17, 8.27), "Ebersol": (46.97, 8.16)}


def coordinate(value):
    return f"{value:.5f}"


def pair(lat, lon):
    return f"({coordinate(lat)},{coordinate(lon)})"


def block(*lines):
    return "".join(line + "\r\n" for line in lines) + "\r\n"


def header():
    return block("; Example map for Gridmint, written by examples/make_example.py",
                 "[IMG ID]", "ID=47008300", "Name=Seewil and surroundings", "CodePage=1252",
                 "LblCoding=9", "Datum=W84", "TreSize=1500", "RgnLimit=1024", "PreProcess=F",
                 "Transparent=N", "POIIndex=Y", "Levels=3", "Level0=24", "Level1=22", "Level2=20",
                 "Zoom0=0", "Zoom1=1", "Zoom2=2", "[END-IMG ID]")


def points_of_interest(rng, count):
    sections = []
    for _ in range(count):
        kind, names = rng.choice(POI_KINDS)
        town = rng.choice(TOWNS)
        # Most places cluster around a town's centre; the rest lie anywhere.
        if rng.random() < 0.7:
            lat, lon = CENTRES[town]
            lat += rng.gauss(0, 0.012)
            lon += rng.gauss(0, 0.018)
        else:
            lat = rng.uniform(SOUTH + 0.01, NORTH - 0.01)
            lon = rng.uniform(WEST + 0.01, EAST - 0.01)
        lines = ["[POI]", f"Type={kind}", f"Label={rng.choice(names)}"]
        if rng.random() < 0.4:
            lines.append(f"StreetDesc={rng.choice(STREET_NAMES)} {rng.randint(1, 120)}")
        lines.append(f"CityName={town}")
        if rng.random() < 0.3:
            lines.append(f"Phone=+41 41 {rng.randint(100, 999)} {rng.randint(10, 99)} {rng.randint(10, 99)}")
        lines += ["EndLevel=1", f"Data0={pair(lat, lon)}", "[END]"]
        sections.append(block(*lines))
    return sections


def wander(rng, lat, lon, steps, step):
    points = [(lat, lon)]
    heading_lat, heading_lon = rng.uniform(-1, 1), rng.uniform(-1, 1)
    for _ in range(steps):
        heading_lat += rng.uniform(-0.4, 0.4)
        heading_lon += rng.uniform(-0.4, 0.4)
        lat = min(max(lat + heading_lat * step, SOUTH), NORTH)
        lon = min(max(lon + heading_lon * step, WEST), EAST)
        points.append((lat, lon))
    return points


def data_line(level, points):
    return f"Data{level}=" + ",".join(pair(*p) for p in points)


def polylines(rng, count):
    sections = []
    for i in range(count):
        river = i % 9 == 0
        kind = "0x1f" if river else rng.choice(["0x01", "0x02", "0x04", "0x06", "0x06", "0x07", "0x16"])
        label = rng.choice(RIVERS) if river else rng.choice(STREET_NAMES)
        start_lat = rng.uniform(SOUTH, NORTH)
        start_lon = rng.uniform(WEST, EAST)
        points = wander(rng, start_lat, start_lon, rng.randint(2, 14), 0.004 if not river else 0.01)
        # Long lines are split over Data0=, Data1=, ... as editors do.
        lines = ["[POLYLINE]", f"Type={kind}", f"Label={label}", "EndLevel=2"]
        if not river and rng.random() < 0.3:
            lines.append("DirIndicator=1")
        lines.append(data_line(0, points))
        # Rivers and long roads also carry a coarser line for the next level.
        if river or len(points) > 10:
            lines.append(data_line(1, points[::3] + ([points[-1]] if (len(points) - 1) % 3 else [])))
        lines.append("[END]")
        sections.append(block(*lines))
    return sections


def ring(rng, lat, lon, radius, corners):
    points = []
    for k in range(corners):
        angle = 2 * 3.141592653589793 * k / corners
        r = radius * rng.uniform(0.6, 1.2)
        # A crude circle, stretched for longitude at this latitude.
        points.append((lat + r * math.cos(angle), lon + 1.47 * r * math.sin(angle)))
    return points


def polygons(rng, count):
    sections = []
    kinds = [("0x3c", "Baldeggersee"), ("0x41", "Weiher"), ("0x17", "Stadtpark"), ("0x50", "Wald"),
             ("0x4e", "Golfplatz"), ("0x13", "Einkaufszentrum"), ("0x1a", "Friedhof")]
    for _ in range(count):
        kind, label = rng.choice(kinds)
        lat = rng.uniform(SOUTH + 0.02, NORTH - 0.02)
        lon = rng.uniform(WEST + 0.02, EAST - 0.02)
        radius = 0.012 if kind == "0x3c" else rng.uniform(0.001, 0.006)
        lines = ["[POLYGON]", f"Type={kind}", f"Label={label}", "EndLevel=1"]
        lines.append(data_line(0, ring(rng, lat, lon, radius, rng.randint(4, 12))))
        # A lake may hold an island: a second ring under Data0= again.
        if kind == "0x3c":
            lines.append(data_line(0, ring(rng, lat, lon, radius / 4, 5)))
        lines.append("[END]")
        sections.append(block(*lines))
    return sections


def main():
    rng = random.Random(SEED)
    sections = points_of_interest(rng, 220) + polylines(rng, 90) + polygons(rng, 40)
    # Editors write sections in no particular geographic order.
    rng.shuffle(sections)
    text = header() + "".join(sections)
    path = pathlib.Path(__file__).resolve().parent / "example.mp"
    path.write_bytes(text.encode("cp1252"))
    print(f"{path}: {len(sections)} objects, {len(text)} bytes")


if __name__ == "__main__":
    main()
