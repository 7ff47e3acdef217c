"""Training pictures for the detector, made afresh each time they are drawn:
real scenes (some plates replaced by composites of other kinds, some
scenes made plate-free), real crops and rendered faces seen as crops, each
scaled, turned and lit at random, with the network's targets."""
import math

import cv2
import numpy as np
import torch

import composite
from detector_net import SIZE, STRIDE, UNIT

# How often each kind's face replaces a real plate, against blue's 1.
KIND_WEIGHTS = {"blue": 0.5, "yellow": 1, "yellow-double-row": 2, "green-small": 2,
                "green-large": 2, "police": 1, "armed-police": 1, "hong-kong-macau": 1,
                "embassy": 1, "consulate": 1, "civil-aviation": 1, "motorcycle": 2,
                "low-speed": 2, "armed-police-double-row": 2}


def shrink(image, corners_list, longest=1600):
    scale = min(1.0, longest / max(image.shape[:2]))
    if scale < 1:
        image = cv2.resize(image, None, fx=scale, fy=scale, interpolation=cv2.INTER_AREA)
    return image, [c * scale for c in corners_list]


class Scene:
    def __init__(self, picture):
        image = picture.read()
        self.image, self.corners = shrink(image, [p.corners for p in picture.plates])


def pick_face(faces, rng):
    weights = np.array([KIND_WEIGHTS.get(f.kind, 1) for f in faces], np.float64)
    return faces[rng.choice(len(faces), p=weights / weights.sum())]


def random_affine(size_in, plates, rng, runtime_share=0.35):
    """An affine map of the picture into the SIZE x SIZE input: as the
    engine letterboxes it, or zoomed so that a plate has a random width."""
    h, w = size_in
    angle = math.radians(rng.uniform(-8, 8)) if rng.random() < 0.5 else 0.0
    if not plates or rng.random() < runtime_share:
        scale = SIZE / max(h, w) * rng.uniform(0.75, 1.0)
        centre_in = np.float64([w / 2, h / 2])
        centre_out = np.float64([w * scale / 2, h * scale / 2])
    else:
        c = plates[rng.integers(len(plates))]
        width = np.linalg.norm(c[1] - c[0])
        scale = math.exp(rng.uniform(math.log(14), math.log(230))) / max(width, 1)
        centre_in = c.mean(axis=0).astype(np.float64)
        half = width * scale / 2 + 4
        centre_out = rng.uniform(half, SIZE - half, 2) if half < SIZE / 2 else np.float64(
            [SIZE / 2, SIZE / 2])
    cos, sin = math.cos(angle) * scale, math.sin(angle) * scale
    m = np.float64([[cos, -sin, 0], [sin, cos, 0]])
    m[:, 2] = centre_out - m[:, :2] @ centre_in
    return m


def apply(m, corners):
    return (corners.astype(np.float64) @ m[:, :2].T + m[:, 2]).astype(np.float32)


def photometric(image, rng):
    image = image.astype(np.float32)
    image = image * rng.uniform(0.6, 1.35) + rng.uniform(-30, 30)
    if rng.random() < 0.3:
        image += rng.uniform(-12, 12, 3)
    image = np.clip(image, 0, 255).astype(np.uint8)
    if rng.random() < 0.25:
        image = cv2.GaussianBlur(image, (0, 0), rng.uniform(0.5, 1.4))
    if rng.random() < 0.5:
        image = composite.jpeg(image, rng, 40, 95)
    return image


def photometric_plate(plate, rng):
    """Light, blur and loss of a small rectified plate, varied."""
    plate = plate.astype(np.float32) * rng.uniform(0.6, 1.3) + rng.uniform(-25, 25)
    if rng.random() < 0.3:
        plate += rng.uniform(-12, 12, 3)
    plate = np.clip(plate + rng.normal(0, rng.uniform(0, 6), plate.shape), 0, 255).astype(np.uint8)
    if rng.random() < 0.2:
        plate = cv2.GaussianBlur(plate, (0, 0), rng.uniform(0.4, 1.0))
    return plate


def targets(plates, rows):
    """The network's targets for plates (corners in input pixels): the
    centre heat, and the corners and rows wherever the heat is high."""
    g = SIZE // STRIDE
    heat = np.zeros((g, g), np.float32)
    boxes = np.zeros((9, g, g), np.float32)  # 8 offsets, then rows
    weight = np.zeros((g, g), np.float32)
    ys, xs = np.mgrid[0:g, 0:g]
    cell_x, cell_y = (xs + 0.5) * STRIDE, (ys + 0.5) * STRIDE
    for c, r in zip(plates, rows):
        centre = c.mean(axis=0) / STRIDE
        cx, cy = int(centre[0]), int(centre[1])
        if not (0 <= cx < g and 0 <= cy < g):
            continue
        height = (np.linalg.norm(c[3] - c[0]) + np.linalg.norm(c[2] - c[1])) / 2
        width = (np.linalg.norm(c[1] - c[0]) + np.linalg.norm(c[2] - c[3])) / 2
        sx = max(0.6, width / STRIDE / 6)
        sy = max(0.6, height / STRIDE / 4)
        g_heat = np.exp(-((xs - cx) ** 2 / (2 * sx ** 2) + (ys - cy) ** 2 / (2 * sy ** 2)))
        heat = np.maximum(heat, g_heat)
        heat[cy, cx] = 1.0
        near = g_heat > 0.5
        take = near & (g_heat >= weight)
        for k in range(4):
            boxes[2 * k][take] = (c[k, 0] - cell_x[take]) / UNIT
            boxes[2 * k + 1][take] = (c[k, 1] - cell_y[take]) / UNIT
        boxes[8][take] = r
        weight[take] = np.maximum(weight[take], g_heat[take]) / max(height / UNIT, 0.5)
    return heat, boxes, weight


class DetectorSamples(torch.utils.data.Dataset):
    def __init__(self, scenes, crops, faces, length, seed, crop_share=0.25,
                 composite_share=0.55, plate_free_share=0.1):
        self.scenes, self.crops, self.faces = scenes, crops, faces
        self.length, self.seed = length, seed
        self.crop_share, self.composite_share = crop_share, composite_share
        self.plate_free_share = plate_free_share
        self.epoch = 0

    def __len__(self):
        return self.length

    def __getitem__(self, index):
        rng = np.random.default_rng([self.seed, self.epoch, index])
        if rng.random() < self.crop_share:
            image, plates, rows = self.crop_picture(rng)
            m = random_affine(image.shape[:2], [], rng, runtime_share=1.0)
            if rng.random() < 0.6:  # exactly as the engine letterboxes it
                m = np.float64([[SIZE / max(image.shape[:2]), 0, 0],
                                [0, SIZE / max(image.shape[:2]), 0]])
        else:
            image, plates, rows = self.scene_picture(rng)
            m = random_affine(image.shape[:2], plates, rng)
        # (OpenCV's warps have no area filter: they interpolate linearly.)
        out = cv2.warpAffine(image, m, (SIZE, SIZE), flags=cv2.INTER_LINEAR,
                             borderMode=cv2.BORDER_CONSTANT, borderValue=0)
        out = photometric(out, rng)
        moved = [apply(m, c) for c in plates]
        keep = [i for i, c in enumerate(moved) if np.linalg.norm(c[1] - c[0]) >= 6]
        heat, boxes, weight = targets([moved[i] for i in keep], [rows[i] for i in keep])
        return (torch.from_numpy(out).permute(2, 0, 1).float().div(255.0),
                torch.from_numpy(heat), torch.from_numpy(boxes), torch.from_numpy(weight))

    def scene_picture(self, rng):
        scene = self.scenes[rng.integers(len(self.scenes))]
        image = scene.image
        if rng.random() < self.plate_free_share:
            for c in scene.corners:
                image = composite.cover(image, c)
            return image, [], []
        plates, rows = [], []
        for c in scene.corners:
            if rng.random() < self.composite_share:
                face = pick_face(self.faces, rng)
                image, c = composite.composite(image, c, face, self.faces, rng)
                plates.append(c)
                rows.append(float(face.rows == 2))
            else:
                plates.append(c)
                rows.append(0.0)
        return image, plates, rows

    def crop_picture(self, rng):
        if rng.random() < 0.3:
            face = pick_face(self.faces, rng)
            image, corners = face_as_crop(face, rng)
            return image, [corners], [float(face.rows == 2)]
        image = self.crops[rng.integers(len(self.crops))]
        h, w = image.shape[:2]
        return image, [np.float32([[0, 0], [w, 0], [w, h], [0, h]])], [0.0]


def face_as_crop(face, rng):
    """A rendered face seen as a crop of a photograph: small, a little
    skewed, with a thin margin."""
    fh, fw = face.image.shape[:2]
    width = int(rng.uniform(90, 240))
    height = int(width * fh / fw)
    margin = (rng.uniform(0, 0.08, 4) * [width, height, width, height]).astype(np.float32)
    jitter = (rng.uniform(-0.03, 0.03, (4, 2)) * [width, height]).astype(np.float32)
    corners = np.float32([[0, 0], [width, 0], [width, height], [0, height]]) + jitter
    corners = (corners + np.float32([margin[0], margin[1]])).astype(np.float32)
    size = (int(width + margin[0] + margin[2]), int(height + margin[1] + margin[3]))
    flat = composite.reduced_to(face.image, corners)
    fh, fw = flat.shape[:2]
    warp = cv2.getPerspectiveTransform(np.float32([[0, 0], [fw, 0], [fw, fh], [0, fh]]), corners)
    back = np.full((size[1], size[0], 3), rng.integers(20, 200, 3), np.uint8)
    image = cv2.warpPerspective(flat, warp, size, dst=back, flags=cv2.INTER_LINEAR,
                                borderMode=cv2.BORDER_TRANSPARENT)
    image = np.clip(image.astype(np.float32) * rng.uniform(0.5, 1.2) + rng.normal(0, 4, image.shape),
                    0, 255).astype(np.uint8)
    return image, corners
