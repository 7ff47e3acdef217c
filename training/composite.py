"""Composites: a rendered plate face of any kind warped onto the four
corners of a real plate in a real scene, its light matched to the plate it
covers, so that every kind is seen in real context, at real sizes and
angles. Also plate-free copies of a scene, each plate covered by the patch
of picture above it."""
import csv
import os
from dataclasses import dataclass

import cv2
import numpy as np

# The real plates that faces replace are blue single-row plates, 440 x 140.
REAL_SIZE = (440.0, 140.0)


@dataclass
class Face:
    image: np.ndarray  # BGR, one pixel a millimetre
    text: str
    kind: str
    rows: int


def read_faces(folder):
    faces = []
    with open(os.path.join(folder, "faces.tsv"), encoding="utf-8", newline="") as f:
        rows = csv.reader(f, delimiter="\t")
        next(rows)
        for name, text, kind, row_count in rows:
            image = cv2.imread(os.path.join(folder, name), cv2.IMREAD_COLOR)
            if image is None:
                raise RuntimeError(f"{folder}/{name}: cannot read the face")
            faces.append(Face(image, text, kind, int(row_count)))
    return faces


def unit_square_to(corners):
    square = np.float32([[0, 0], [1, 0], [1, 1], [0, 1]])
    return cv2.getPerspectiveTransform(square, np.float32(corners))


def map_points(h, points):
    p = cv2.perspectiveTransform(np.float32(points).reshape(-1, 1, 2), h)
    return p.reshape(-1, 2)


def face_corners(plate_corners, face_size):
    """Where a face of face_size (mm) stands when it replaces the plate:
    the same bottom edge and centre line, as much wider and taller as the
    face is than a single-row plate."""
    sx = face_size[0] / REAL_SIZE[0]
    sy = face_size[1] / REAL_SIZE[1]
    u0, u1 = 0.5 - sx / 2, 0.5 + sx / 2
    v0 = 1 - sy
    return map_points(unit_square_to(plate_corners),
                      [[u0, v0], [u1, v0], [u1, 1], [u0, 1]])


def quad_mask(shape, corners, grow=0.0):
    mask = np.zeros(shape[:2], np.uint8)
    c = np.float32(corners)
    if grow:
        centre = c.mean(axis=0)
        c = centre + (c - centre) * (1 + grow)
    cv2.fillConvexPoly(mask, np.round(c).astype(np.int32), 255, cv2.LINE_AA)
    return mask


def light_of(bgr, mask):
    """Brightness, contrast and colour cast (mean and spread of Lab) of the
    pixels under the mask."""
    lab = cv2.cvtColor(bgr, cv2.COLOR_BGR2LAB).astype(np.float32)
    pixels = lab[mask > 127]
    if len(pixels) < 8:
        return None
    return pixels.mean(axis=0), pixels.std(axis=0) + 1e-3


def sharpness(bgr, mask):
    grey = cv2.cvtColor(bgr, cv2.COLOR_BGR2GRAY).astype(np.float32)
    lap = np.abs(cv2.Laplacian(grey, cv2.CV_32F))
    inside = mask > 127
    spread = grey[inside].std() + 1e-3
    return lap[inside].mean() / spread


def noise_level(bgr, mask):
    grey = cv2.cvtColor(bgr, cv2.COLOR_BGR2GRAY).astype(np.float32)
    residual = grey - cv2.medianBlur(grey.astype(np.uint8), 3).astype(np.float32)
    return float(np.median(np.abs(residual[mask > 127]))) * 1.4826


# A clean rendered blue plate's Lab light, which a real blue plate's light is
# measured against: how much brighter, flatter or tinted the scene made it.
BLUE_REFERENCE = None


def blue_reference(faces):
    global BLUE_REFERENCE
    if BLUE_REFERENCE is None:
        blues = [f.image for f in faces if f.kind == "blue"][:50]
        stats = [light_of(b, np.full(b.shape[:2], 255, np.uint8)) for b in blues]
        BLUE_REFERENCE = (np.mean([s[0] for s in stats], axis=0),
                          np.mean([s[1] for s in stats], axis=0))
    return BLUE_REFERENCE


def composite(scene, plate_corners, face, faces, rng):
    """The scene with the face in place of the plate; returns the new
    picture and the face's corners in it."""
    target = face_corners(plate_corners, face.image.shape[1::-1])
    # Work on the neighbourhood of the plate only.
    both = np.vstack([target, plate_corners])
    span = both.max(axis=0) - both.min(axis=0)
    x0, y0 = np.maximum(np.floor(both.min(axis=0) - span * 0.7), 0).astype(int)
    x1, y1 = np.ceil(both.max(axis=0) + span * 0.7).astype(int)
    x1, y1 = min(x1, scene.shape[1]), min(y1, scene.shape[0])
    if x1 - x0 < 4 or y1 - y0 < 4:
        return scene, target
    offset = np.float32([x0, y0])
    # A face narrower than the plate would leave the plate's ends showing:
    # they are covered first, and the light is still taken from the plate.
    ground = cover(scene, plate_corners) if face.image.shape[1] < REAL_SIZE[0] else scene
    patch, corners = _composite(scene[y0:y1, x0:x1], ground[y0:y1, x0:x1],
                                plate_corners - offset, face, faces, rng)
    out = scene.copy()
    out[y0:y1, x0:x1] = patch
    return out, corners + offset


def reduced_to(image, corners):
    """The face reduced by area to about the size of the quadrilateral it
    is warped onto, since a warp interpolates linearly and would alias its
    strokes when shrinking it much."""
    c = np.float32(corners)
    width = max(np.linalg.norm(c[1] - c[0]), np.linalg.norm(c[2] - c[3]), 1.0)
    scale = width / image.shape[1]
    if scale > 0.8:
        return image
    size = (max(2, round(image.shape[1] * scale)), max(2, round(image.shape[0] * scale)))
    return cv2.resize(image, size, interpolation=cv2.INTER_AREA)


def _composite(scene, ground, plate_corners, face, faces, rng):
    h, w = scene.shape[:2]
    target = face_corners(plate_corners, face.image.shape[1::-1])
    image = reduced_to(face.image, target)
    fh, fw = image.shape[:2]
    warp = cv2.getPerspectiveTransform(
        np.float32([[0, 0], [fw, 0], [fw, fh], [0, fh]]), np.float32(target))
    warped = cv2.warpPerspective(image, warp, (w, h), flags=cv2.INTER_LINEAR,
                                 borderMode=cv2.BORDER_REPLICATE)
    real_mask = quad_mask(scene.shape, plate_corners)
    face_mask = cv2.warpPerspective(np.full((fh, fw), 255, np.uint8), warp, (w, h))

    # Light: the face gets the real plate's exposure, contrast and cast
    # relative to a clean blue plate.
    real = light_of(scene, real_mask)
    ref_mean, ref_std = blue_reference(faces)
    lab = cv2.cvtColor(warped, cv2.COLOR_BGR2LAB).astype(np.float32)
    if real is not None:
        mean, std = real
        gain = np.clip(std[0] / ref_std[0], 0.3, 1.5) * rng.uniform(0.85, 1.15)
        level = np.clip(mean[0] / ref_mean[0], 0.3, 2.0)
        lab[..., 0] = (lab[..., 0] - 128) * gain + 128 * level + (rng.uniform(-10, 10))
        # A washed-out or tinted blue plate: the face loses as much colour.
        chroma = np.linalg.norm(mean[1:] - 128) / np.linalg.norm(ref_mean[1:] - 128)
        saturation = np.clip(chroma, 0.25, 1.2) * rng.uniform(0.85, 1.1)
        lab[..., 1:] = (lab[..., 1:] - 128) * saturation + 128 + rng.uniform(-4, 4, 2)
    lab = np.clip(lab, 0, 255).astype(np.uint8)
    warped = cv2.cvtColor(lab, cv2.COLOR_LAB2BGR)

    # Blur to the real plate's sharpness, then its noise.
    want = sharpness(scene, real_mask)
    best, best_gap = warped, None
    for sigma in (0, 0.6, 1.0, 1.5, 2.2):
        blurred = cv2.GaussianBlur(warped, (0, 0), sigma) if sigma else warped
        gap = abs(np.log((sharpness(blurred, face_mask) + 1e-6) / (want + 1e-6)))
        if best_gap is None or gap < best_gap:
            best, best_gap = blurred, gap
    warped = best.astype(np.float32)
    noise = noise_level(scene, quad_mask(scene.shape, plate_corners, grow=0.6))
    warped += rng.normal(0, max(noise, 0.5), warped.shape)

    alpha = cv2.GaussianBlur(face_mask, (3, 3), 0).astype(np.float32)[..., None] / 255
    out = ground.astype(np.float32) * (1 - alpha) + warped * alpha
    return np.clip(out, 0, 255).astype(np.uint8), target


def cover(scene, corners):
    """The plate covered by the patch of picture just above it (below it
    where the plate touches the top)."""
    h, w = scene.shape[:2]
    c = np.float32(corners)
    centre = c.mean(axis=0)
    grown = centre + (c - centre) * np.float32([1.15, 1.3])
    x0, y0 = np.floor(grown.min(axis=0)).astype(int)
    x1, y1 = np.ceil(grown.max(axis=0)).astype(int)
    x0, y0, x1, y1 = max(x0, 0), max(y0, 0), min(x1, w), min(y1, h)
    ph = y1 - y0
    if ph <= 0 or x1 <= x0:
        return scene
    out = scene.copy()
    if y0 - ph >= 0:
        out[y0:y1, x0:x1] = scene[y0 - ph:y0, x0:x1]
    elif y1 + ph <= h:
        out[y0:y1, x0:x1] = scene[y1:y1 + ph, x0:x1]
    return out


def jpeg(bgr, rng, low=55, high=95):
    quality = int(rng.integers(low, high + 1))
    ok, data = cv2.imencode(".jpg", bgr, [cv2.IMWRITE_JPEG_QUALITY, quality])
    return cv2.imdecode(data, cv2.IMREAD_COLOR) if ok else bgr
