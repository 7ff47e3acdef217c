"""Training plates for the reader, rectified as the engine rectifies them,
made afresh each time they are drawn: real crops and real scenes' plates
with their corners moved a little (as the detector places them), and
composites and rendered faces of every kind."""
import numpy as np
import torch

import composite
from detector_samples import face_as_crop, photometric_plate, pick_face
from rectify import rectify


def jittered(corners, rng, share):
    """Each corner moved by up to `share` of the plate's height."""
    c = np.float32(corners)
    height = (np.linalg.norm(c[3] - c[0]) + np.linalg.norm(c[2] - c[1])) / 2
    return (c + rng.uniform(-share, share, (4, 2)) * height).astype(np.float32)


def crop_corners(image):
    h, w = image.shape[:2]
    return np.float32([[0, 0], [w, 0], [w, h], [0, h]])


class ReaderSamples(torch.utils.data.Dataset):
    """Each item: the rectified plate (3 x H x W float), its text's class
    indices padded with 0, and its length."""
    SHARES = (("crop", 0.35), ("scene", 0.15), ("composite", 0.35), ("face", 0.15))

    def __init__(self, crops, scenes, faces, alphabet, length, seed):
        self.crops = crops      # (image, text)
        self.scenes = scenes    # (image, [(corners, text)])
        self.faces = faces
        self.index = {c: i + 1 for i, c in enumerate(alphabet)}
        self.length, self.seed, self.epoch = length, seed, 0
        self.faces = [f for f in faces if all(c in self.index for c in f.text)]

    def __len__(self):
        return self.length

    def __getitem__(self, i):
        rng = np.random.default_rng([self.seed, self.epoch, i])
        source = rng.choice([s for s, _ in self.SHARES], p=[p for _, p in self.SHARES])
        image, corners, text, rows = getattr(self, source)(rng)
        plate = photometric_plate(rectify(image, corners, rows), rng)
        target = [self.index[c] for c in text]
        padded = np.zeros(10, np.int64)
        padded[:len(target)] = target
        return (torch.from_numpy(plate).permute(2, 0, 1).float().div(255.0),
                torch.from_numpy(padded), len(target))

    def crop(self, rng):
        image, text = self.crops[rng.integers(len(self.crops))]
        return image, jittered(crop_corners(image), rng, 0.08), text, 1

    def scene(self, rng):
        image, plates = self.scenes[rng.integers(len(self.scenes))]
        corners, text = plates[rng.integers(len(plates))]
        return image, jittered(corners, rng, 0.12), text, 1

    def choose_face(self, rng):
        return pick_face(self.faces, rng)

    def composite(self, rng):
        image, plates = self.scenes[rng.integers(len(self.scenes))]
        corners, _ = plates[rng.integers(len(plates))]
        face = self.choose_face(rng)
        image, corners = composite.composite(image, corners, face, self.faces, rng)
        image = composite.jpeg(image, rng)
        return image, jittered(corners, rng, 0.12), face.text, face.rows

    def face(self, rng):
        face = self.choose_face(rng)
        image, corners = face_as_crop(face, rng)
        return image, jittered(corners, rng, 0.08), face.text, face.rows
