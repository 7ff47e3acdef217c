"""The plate detector: a small fully convolutional network over a
letterboxed picture (the picture scaled so that its longer side is SIZE,
at the top left, the rest black). For each cell of STRIDE x STRIDE input
pixels it gives OUTPUTS channels:
  0     how likely a plate's centre lies in the cell (logit),
  1..8  the plate's corners, top-left, top-right, bottom-right, bottom-left,
        as x, y offsets from the cell's centre in units of UNIT pixels,
  9     how likely the plate has two rows (logit).
Only Conv, BatchNorm, ReLU, nearest Resize and Add, which OpenCV 4.6's
ONNX importer reads."""
import numpy as np
import torch
from torch import nn

SIZE = 384
STRIDE = 16
UNIT = 16.0
OUTPUTS = 10


def conv(inputs, outputs, stride=1, kernel=3):
    return nn.Sequential(
        nn.Conv2d(inputs, outputs, kernel, stride, (kernel - 1) // 2, bias=False),
        nn.BatchNorm2d(outputs), nn.ReLU(inplace=True))


class Detector(nn.Module):
    def __init__(self):
        super().__init__()
        # 2 x 2 blocks first: a 3-channel 3 x 3 layer is slow in OpenCV.
        self.stem = nn.Sequential(conv(3, 16, 2, kernel=2), conv(16, 24, 2))  # /4
        self.down8 = nn.Sequential(conv(24, 32, 2), conv(32, 32))        # /8
        self.down16 = nn.Sequential(conv(32, 64, 2), conv(64, 64))       # /16
        self.down32 = nn.Sequential(conv(64, 96, 2), conv(96, 96), conv(96, 96))  # /32
        self.lateral16 = conv(64, 64, kernel=1)
        self.up16 = nn.Upsample(scale_factor=2, mode="nearest")
        self.reduce32 = conv(96, 64, kernel=1)
        self.merge16 = conv(64, 64)
        self.head = nn.Sequential(conv(64, 48), nn.Conv2d(48, OUTPUTS, 1))
        with torch.no_grad():
            self.head[-1].bias.zero_()
            self.head[-1].bias[0] = -4.0  # few cells hold a plate

    def forward(self, x):
        x8 = self.down8(self.stem(x))
        x16 = self.down16(x8)
        x32 = self.down32(x16)
        y16 = self.merge16(self.up16(self.reduce32(x32)) + self.lateral16(x16))
        return self.head(y16)


def letterbox(bgr, size=SIZE):
    """The picture scaled into a size x size black square at its top left,
    and the scale."""
    import cv2
    h, w = bgr.shape[:2]
    scale = size / max(h, w)
    nw, nh = max(1, round(w * scale)), max(1, round(h * scale))
    out = np.zeros((size, size, 3), np.uint8)
    out[:nh, :nw] = cv2.resize(bgr, (nw, nh), interpolation=cv2.INTER_LINEAR)
    return out, scale


def to_input(bgr_square):
    return torch.from_numpy(bgr_square).permute(2, 0, 1).float().div(255.0)


def decode(output, threshold=0.3, scale=1.0):
    """Plates from one picture's output (OUTPUTS x G x G numpy): a list of
    (score, corners 4 x 2 in picture pixels, double-row probability)."""
    heat = 1 / (1 + np.exp(-output[0]))
    g = heat.shape[0]
    plates = []
    padded = np.pad(heat, 1, constant_values=0)
    for y in range(g):
        for x in range(g):
            v = heat[y, x]
            if v < threshold or v < padded[y:y + 3, x:x + 3].max():
                continue
            centre = np.float32([(x + 0.5) * STRIDE, (y + 0.5) * STRIDE])
            corners = centre + output[1:9, y, x].reshape(4, 2) * UNIT
            rows = 1 / (1 + np.exp(-output[9, y, x]))
            plates.append((float(v), corners / scale, float(rows)))
    plates.sort(key=lambda p: -p[0])
    return plates
