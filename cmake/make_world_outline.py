#!/usr/bin/env python3
"""Writes the globe's world outline, as a C++ source, from the coastline, border and river files of GSHHG (Wessel and
Smith 1996, version 2.3, LGPL-3.0-or-later) in the binned form that Debian's gmt-gshhg packages install.

The files hold each line cut into pieces at the edges of 20-degree bins, with 16-bit coordinates from each bin's
south-west corner. The pieces are joined again at the points where they meet, the rings of land and lakes turned to
run counter-clockwise seen from outside the earth, and every point written as a unit vector of the globe's earth frame
(x towards 90 degrees east, y towards the north pole, z towards 0 degrees east on the equator) times 30,000.

    make_world_outline.py <folder of the gshhg files> <output.cpp>
"""

import math
import sys
from collections import defaultdict

import h5py
import numpy as np

STORED_RADIUS = 30000
# Pieces that end within this distance of one another, in degrees, meet; the files' step is about 0.0003 degrees.
MEETING_DIGITS = 4
ICE_FRONT = 1
LAND, LAKE = 1, 2
NATIONAL, STATE = 1, 2
# Permanent major and additional rivers; the rest are too fine for a globe.
RIVER_LEVELS = {1, 2, 3}
# The shores come from the low resolution, thinned to within this distance (radians, about 10 km) of the full line.
SHORE_TOLERANCE = 0.0016
# National borders come from the intermediate resolution and rivers from the low one, thinned to within these
# (radians, about 1.3 km and 5 km) of the full line, for some 21,000 border points and 27,000 river points; state
# borders stay at the low resolution.
BORDER_TOLERANCE = 0.0002
RIVER_TOLERANCE = 0.0008
# Islands and lakes smaller than these, in square kilometres, are left out.
SMALLEST_ISLAND = 250.0
SMALLEST_LAKE = 1500.0
EARTH_RADIUS_KM = 6371.0


def bin_corner(bin_index, columns, size):
    return (bin_index % columns) * size, 90.0 - (bin_index // columns + 1) * size


def read_pieces(path, counts_and_levels):
    """The pieces of a file, each (level, extra, [(longitude, latitude), ...]) in degrees."""
    data = h5py.File(path, "r")
    size = int(data["Bin_size_in_minutes"][0]) / 60.0
    columns = int(data["N_bins_in_360_longitude_range"][0])
    step = size / 65535.0
    first_segment = data["Id_of_first_segment_in_a_bin"][:]
    segments_in_bin = data["N_segments_in_a_bin"][:]
    first_point = data["Id_of_first_point_in_a_segment"][:]
    longitudes = data["Relative_longitude_from_SW_corner_of_bin"][:].astype(np.int64) & 0xFFFF
    latitudes = data["Relative_latitude_from_SW_corner_of_bin"][:].astype(np.int64) & 0xFFFF
    counts, levels, extras = counts_and_levels(data)
    pieces = []
    for bin_index in range(int(data["N_bins_in_file"][0])):
        west, south = bin_corner(bin_index, columns, size)
        for segment in range(first_segment[bin_index], first_segment[bin_index] + segments_in_bin[bin_index]):
            start = first_point[segment]
            points = [(west + longitudes[k] * step, south + latitudes[k] * step)
                      for k in range(start, start + counts[segment])]
            pieces.append((int(levels[segment]), int(extras[segment]), points))
    return pieces


def shore_fields(data):
    info = data["Embedded_npts_levels_exit_entry_for_a_segment"][:].astype(np.int64)
    return info >> 9, (info >> 6) & 7, data["Embedded_ANT_flag"][:]


def line_fields(data):
    counts = data["N_points_for_a_segment"][:]
    return counts, data["Hierarchial_level_of_a_segment"][:], np.zeros(len(counts), dtype=np.int64)


def meeting_key(point):
    longitude, latitude = point
    if abs(latitude) > 90.0 - 10.0 ** -MEETING_DIGITS:
        return (0.0, round(latitude, MEETING_DIGITS))
    return (round(longitude % 360.0, MEETING_DIGITS) % 360.0, round(latitude, MEETING_DIGITS))


def join(pieces, closed):
    """Joins pieces that meet end to start (rings) or end to end (lines) into whole lines."""
    lines = [list(points) for points in pieces if len(points) >= 1]
    ends = defaultdict(list)
    for index, points in enumerate(lines):
        ends[meeting_key(points[0])].append((index, 0))
        ends[meeting_key(points[-1])].append((index, 1))
    used = [False] * len(lines)

    def partner(index, point):
        candidates = [(other, side) for other, side in ends[meeting_key(point)] if other != index and not used[other]]
        if closed:
            candidates = [(other, side) for other, side in candidates if side == 0]
        return candidates[0] if len(candidates) == 1 or (closed and candidates) else None

    joined = []
    for index, points in enumerate(lines):
        if used[index]:
            continue
        used[index] = True
        line = list(points)
        if not closed:
            # Walk back to where the line begins first.
            while True:
                found = partner(None, line[0])
                if not found:
                    break
                other, side = found
                used[other] = True
                piece = lines[other] if side == 1 else lines[other][::-1]
                line = piece[:-1] + line
        while not (closed and len(line) > 2 and meeting_key(line[-1]) == meeting_key(line[0])):
            found = partner(None, line[-1])
            if not found:
                break
            other, side = found
            used[other] = True
            piece = lines[other] if side == 0 else lines[other][::-1]
            line = line + piece[1:]
        joined.append(line)
    return joined


def left_area(ring):
    """The area on the left of a ring on the unit sphere, from the strips between its edges and the north pole."""
    area = 0.0
    for (lon1, lat1), (lon2, lat2) in zip(ring, ring[1:] + ring[:1]):
        step = math.radians((lon2 - lon1 + 180.0) % 360.0 - 180.0)
        area += step * (1.0 - (math.sin(math.radians(lat1)) + math.sin(math.radians(lat2))) / 2.0)
    return area % (4.0 * math.pi)


def unit_vector(point):
    longitude, latitude = (math.radians(value) for value in point)
    return (math.cos(latitude) * math.sin(longitude), math.sin(latitude), math.cos(latitude) * math.cos(longitude))


def chord_distance(point, start, end):
    """How far a unit vector lies from the great circle through two others (radians, for short chords)."""
    normal = np.cross(start, end)
    length = np.linalg.norm(normal)
    if length < 1e-15:
        return float(np.linalg.norm(np.subtract(point, start)))
    return abs(float(np.dot(point, normal))) / length


def thinned(points, tolerance):
    """Douglas and Peucker's simplification (1973), on the sphere: the points that keep the line within the tolerance."""
    if len(points) < 3:
        return points
    vectors = [unit_vector(point) for point in points]
    keep = [False] * len(points)
    keep[0] = keep[-1] = True
    spans = [(0, len(points) - 1)]
    while spans:
        first, last = spans.pop()
        farthest, distance = None, tolerance
        for index in range(first + 1, last):
            offset = chord_distance(vectors[index], vectors[first], vectors[last])
            if offset > distance:
                farthest, distance = index, offset
        if farthest is not None:
            keep[farthest] = True
            spans += [(first, farthest), (farthest, last)]
    return [point for point, kept in zip(points, keep) if kept]


def thinned_ring(ring, tolerance):
    """A ring thinned as two lines, split at its first point and the point farthest from it."""
    start = unit_vector(ring[0])
    far = max(range(len(ring)), key=lambda index: np.linalg.norm(np.subtract(unit_vector(ring[index]), start)))
    first = thinned(ring[:far + 1], tolerance)
    second = thinned(ring[far:] + ring[:1], tolerance)
    return first[:-1] + second[:-1]


def ring_area_km2(ring):
    area = left_area(ring)
    return min(area, 4.0 * math.pi - area) * EARTH_RADIUS_KM ** 2


def stored(point):
    longitude, latitude = (math.radians(value) for value in point)
    return (round(STORED_RADIUS * math.cos(latitude) * math.sin(longitude)),
            round(STORED_RADIUS * math.sin(latitude)),
            round(STORED_RADIUS * math.cos(latitude) * math.cos(longitude)))


def stored_line(points, closed):
    values = []
    for point in points:
        value = stored(point)
        if not values or value != values[-1]:
            values.append(value)
    if closed:
        while len(values) > 1 and values[-1] == values[0]:
            values.pop()
    return values


def open_ring(points):
    return points[:-1] if len(points) > 1 and meeting_key(points[-1]) == meeting_key(points[0]) else points


def shores(lines, smallest):
    """The rings of at least that area, thinned."""
    rings = [open_ring(points) for points in lines]
    return [thinned_ring(ring, SHORE_TOLERANCE) for ring in rings if len(ring) >= 3 and ring_area_km2(ring) >= smallest]


def thinned_lines(joined, tolerance):
    """Open lines, thinned."""
    return [thinned(points, tolerance) for points in joined]


def section(lines, closed):
    records = []
    for points in lines:
        if closed and left_area(points) > 2.0 * math.pi:
            points = points[::-1]
        values = stored_line(points, closed)
        if len(values) >= (3 if closed else 2):
            records.append(values)
    records.sort(key=len, reverse=True)
    table = [len(records)]
    for values in records:
        table.append(len(values))
        for point in values:
            table.extend(point)
    return table, len(records), sum(len(values) for values in records)


def main(folder, output):
    shore = read_pieces(f"{folder}/binned_GSHHS_l.nc", shore_fields)
    borders = read_pieces(f"{folder}/binned_border_i.nc", line_fields)
    state_borders = read_pieces(f"{folder}/binned_border_l.nc", line_fields)
    rivers = read_pieces(f"{folder}/binned_river_l.nc", line_fields)
    # Antarctica comes twice, by its ice front and by its grounding line (level 6); the ice front is the coast.
    land = [points for level, _, points in shore if level == LAND]
    lakes = [points for level, _, points in shore if level == LAKE]
    sections = [
        section(shores(join(land, True), SMALLEST_ISLAND), True),
        section(shores(join(lakes, True), SMALLEST_LAKE), True),
        section(thinned_lines(join([p for level, _, p in borders if level == NATIONAL], False), BORDER_TOLERANCE),
                False),
        section(join([p for level, _, p in state_borders if level == STATE], False), False),
        section(thinned_lines(join([p for level, _, p in rivers if level in RIVER_LEVELS], False), RIVER_TOLERANCE),
                False),
    ]
    table, firsts = [], []
    for values, _, _ in sections:
        firsts.append(len(table))
        table.extend(values)
    table.extend([0, 0, 0])
    with open(output, "w", encoding="utf-8") as out:
        out.write("// Made by make_world_outline.py from GSHHG 2.3 (LGPL-3.0-or-later); do not edit.\n")
        out.write("#include <array>\n#include <cstddef>\n#include <cstdint>\n#include <span>\n\n")
        out.write("namespace globe {\nnamespace {\n\n")
        out.write(f"constexpr std::int16_t kValues[{len(table)}] = {{\n")
        for start in range(0, len(table), 16):
            out.write("    " + ", ".join(str(value) for value in table[start:start + 16]) + ",\n")
        out.write("};\n\n}  // namespace\n\n")
        out.write("std::span<const std::int16_t> GeneratedOutlineValues() {\n  return kValues;\n}\n\n")
        out.write("std::array<std::size_t, 5> GeneratedOutlineFirsts() {\n")
        out.write("  return {" + ", ".join(str(first) for first in firsts) + "};\n}\n\n")
        out.write("}  // namespace globe\n")
    for name, (_, records, points) in zip(("land", "lakes", "national borders", "state borders", "rivers"), sections):
        print(f"world outline: {name}: {records} records, {points} points")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
