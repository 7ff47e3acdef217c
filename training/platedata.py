"""The real labelled folders as training and measuring data: each plate with
its four corners (top-left, top-right, bottom-right, bottom-left) in picture
pixels where the picture is a scene, and the fixed split of every folder into
train, validation and test parts by a hash of the file name."""
import math
import os
from dataclasses import dataclass, field

import cv2
import numpy as np

import labels_file

PARTS = ("train", "validation", "test")


def part_of(file_name):
    """train (60 %), validation (20 %) or test (20 %): FNV-1a of the UTF-8
    name, the same hash as partOf in dataset/FolderPart.h."""
    h = 2166136261
    for byte in file_name.encode("utf-8"):
        h = ((h ^ byte) * 16777619) & 0xFFFFFFFF
    bucket = h % 10
    return "train" if bucket < 6 else "validation" if bucket < 8 else "test"


@dataclass
class Plate:
    text: str
    colour: str
    corners: np.ndarray = None  # 4 x 2 float32, or None for a crop


@dataclass
class Picture:
    path: str
    name: str  # as labels.tsv gives it: the split hashes it
    plates: list = field(default_factory=list)

    @property
    def is_crop(self):
        return all(p.corners is None for p in self.plates)

    def read(self):
        image = cv2.imread(self.path, cv2.IMREAD_COLOR | cv2.IMREAD_IGNORE_ORIENTATION)
        if image is None:
            raise RuntimeError(f"{self.path}: cannot read the picture")
        return image


def ccpd_corners(file_name):
    """CCPD names carry the corners as x&y_x&y_x&y_x&y in their fourth of
    seven dash-separated fields, bottom-right first and clockwise. None for
    a name that does not (cam-2024-01-02-gate-3-R&D.jpg)."""
    fields = file_name.split("-")
    if len(fields) < 7:
        return None
    points = [p.split("&") for p in fields[3].split("_")]
    if len(points) != 4 or any(len(p) != 2 or not all(v.isdigit() for v in p) for p in points):
        return None
    br, bl, tl, tr = ((float(x), float(y)) for x, y in points)
    return np.array([tl, tr, br, bl], np.float32)


def box_corners(left, top, right, bottom, rotation):
    """A labelled rectangle turned by its rotation about its centre."""
    cx, cy = (left + right) / 2, (top + bottom) / 2
    w, h = right - left, bottom - top
    a = math.radians(rotation)
    ux, uy = math.cos(a), math.sin(a)   # along the plate
    vx, vy = -uy, ux                    # down the plate
    corners = []
    for sx, sy in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
        corners.append((cx + sx * w / 2 * ux + sy * h / 2 * vx,
                        cy + sx * w / 2 * uy + sy * h / 2 * vy))
    c = np.array(corners, np.float32)
    # A plate turned near 90 degrees is labelled along its length: its
    # reading direction is then whichever way keeps the text upright-ish.
    if abs(rotation) > 45:
        c = order_corners(c)
    return c


def order_corners(c):
    """Corners ordered top-left, top-right, bottom-right, bottom-left for a
    plate that is wider than high in the picture."""
    centre = c.mean(axis=0)
    angles = np.arctan2(c[:, 1] - centre[1], c[:, 0] - centre[0])
    c = c[np.argsort(angles)]  # clockwise from the left, image y down
    # The first is the one between the left-most two that is higher.
    start = int(np.argmin(c[:, 0] + c[:, 1]))
    return np.roll(c, -start, axis=0).astype(np.float32)


def read_folder(folder):
    """Every picture of a folder's labels.tsv with its plates, read as the C++
    tools read it (labels_file.py); a picture labelled as showing no plate is
    left out."""
    pictures = {}
    for row in labels_file.read_labels(os.path.join(folder, "labels.tsv")):
        if not row.text:
            continue
        corners = ccpd_corners(row.name)
        if corners is None and row.rect:
            corners = box_corners(*row.rect, row.rotation)
        picture = pictures.setdefault(row.name, Picture(os.path.join(folder, row.name), row.name))
        picture.plates.append(Plate(row.text, row.colour, corners))
    return [pictures[n] for n in sorted(pictures)]


def split(pictures):
    """The pictures of each part, by their names as labels.tsv gives them."""
    parts = {p: [] for p in PARTS}
    for picture in pictures:
        parts[part_of(picture.name)].append(picture)
    return parts


def real_folders(data):
    """The real folders under shared/data, by a short name."""
    return {
        "plates-dev": os.path.join(data, "plates-dev"),
        "ccpd-scenes": os.path.join(data, "plates-train", "ccpd-scenes"),
        "ccpd-crops": os.path.join(data, "plates-train", "ccpd-crops"),
        "province-crops": os.path.join(data, "plates-train", "province-crops"),
        "lyl-crops": os.path.join(data, "plates-train", "lyl-crops"),
    }
