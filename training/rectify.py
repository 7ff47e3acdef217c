"""The rectifier, as the engine has it (plate-engine/src/Rectifier.cpp): a
plate's four corners warped to the reader's WIDTH x HEIGHT input. A single-
row plate fills it, with a thin margin; a double-row plate's upper row (its
province and letter) takes the left UPPER_WIDTH columns and its lower row
the rest, so that the reader reads both in reading order."""
import cv2
import numpy as np

WIDTH, HEIGHT = 128, 32
UPPER_WIDTH = 40

# Parts of the plate, in plate coordinates (0..1 along and down), and the
# columns of the input they go to.
SINGLE = [((-0.02, -0.06, 1.02, 1.06), (0, WIDTH))]
DOUBLE = [((0.18, -0.03, 0.82, 0.38), (0, UPPER_WIDTH)),
          ((-0.02, 0.33, 1.02, 1.03), (UPPER_WIDTH, WIDTH))]


def rectify(bgr, corners, rows):
    corners = np.float32(corners)
    square = np.float32([[0, 0], [1, 0], [1, 1], [0, 1]])
    to_picture = cv2.getPerspectiveTransform(square, corners)
    out = np.zeros((HEIGHT, WIDTH, 3), np.uint8)
    for (u0, v0, u1, v1), (x0, x1) in (DOUBLE if rows == 2 else SINGLE):
        part = cv2.perspectiveTransform(
            np.float32([[u0, v0], [u1, v0], [u1, v1], [u0, v1]]).reshape(-1, 1, 2),
            to_picture).reshape(4, 2)
        source, part = reduced(bgr, part, x1 - x0)
        target = np.float32([[0, 0], [x1 - x0, 0], [x1 - x0, HEIGHT], [0, HEIGHT]])
        warp = cv2.getPerspectiveTransform(part, target)
        out[:, x0:x1] = cv2.warpPerspective(source, warp, (x1 - x0, HEIGHT),
                                            flags=cv2.INTER_LINEAR,
                                            borderMode=cv2.BORDER_REPLICATE)
    return out


def reduced(bgr, part, width):
    """A plate much larger than the input is first reduced by area, so
    that the warp does not skip pixels: the neighbourhood of the part at
    twice the input's size, and the part's corners in it."""
    length = max(np.linalg.norm(part[1] - part[0]), np.linalg.norm(part[2] - part[3]))
    factor = 2.0 * width / max(length, 1.0)
    if factor >= 1:
        return bgr, part
    h, w = bgr.shape[:2]
    x0, y0 = np.maximum(np.floor(part.min(axis=0)) - 2, 0).astype(int)
    x1, y1 = np.ceil(part.max(axis=0)).astype(int) + 2
    x1, y1 = min(x1, w), min(y1, h)
    if x1 <= x0 or y1 <= y0:
        return bgr, part
    region = bgr[y0:y1, x0:x1]
    size = (max(1, round((x1 - x0) * factor)), max(1, round((y1 - y0) * factor)))
    small = cv2.resize(region, size, interpolation=cv2.INTER_AREA)
    sx, sy = size[0] / (x1 - x0), size[1] / (y1 - y0)
    return small, ((part - np.float32([x0, y0])) * np.float32([sx, sy])).astype(np.float32)
