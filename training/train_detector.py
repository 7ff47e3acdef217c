"""Trains the plate detector on the train parts of the real folders (scenes
with their corners, crops), composites of every kind and plate-free copies,
measures it on the validation parts, and exports it as ONNX for OpenCV.

    train_detector.py --data <shared/data> --faces <plate-faces folder>
                      --out <model folder> [--epochs E] [--seed S]
"""
import os
import time

import numpy as np
import torch
import torch.nn.functional as F

import composite
import detector_net
import platedata
import trainer
from detector_samples import DetectorSamples, Scene

SCENE_FOLDERS = ("plates-dev", "ccpd-scenes")
CROP_FOLDERS = ("ccpd-crops", "province-crops", "lyl-crops")
BATCH = 32


def load(data, part):
    folders = platedata.real_folders(data)
    scenes, crops = [], []
    for name in SCENE_FOLDERS:
        scenes += platedata.split(platedata.read_folder(folders[name]))[part]
    for name in CROP_FOLDERS:
        crops += platedata.split(platedata.read_folder(folders[name]))[part]
    return scenes, crops


def loss_of(output, heat, boxes, weight):
    logits = output[:, 0]
    p = torch.sigmoid(logits).clamp(1e-4, 1 - 1e-4)
    positive = heat.eq(1).float()
    focal = -(positive * (1 - p) ** 2 * torch.log(p) +
              (1 - positive) * (1 - heat) ** 4 * p ** 2 * torch.log(1 - p))
    count = positive.sum().clamp(min=1)
    heat_loss = focal.sum() / count
    mask = weight > 0
    if mask.any():
        w = weight[mask]
        corner = F.smooth_l1_loss(output[:, 1:9].permute(0, 2, 3, 1)[mask],
                                  boxes[:, :8].permute(0, 2, 3, 1)[mask], reduction="none",
                                  beta=0.1).sum(dim=1)
        corner_loss = (corner * w).sum() / w.sum()
        rows_loss = F.binary_cross_entropy_with_logits(output[:, 9][mask], boxes[:, 8][mask])
    else:
        corner_loss = rows_loss = output.sum() * 0
    return heat_loss + corner_loss + 0.5 * rows_loss


def detect(model, image, threshold):
    square, scale = detector_net.letterbox(image)
    with torch.no_grad():
        output = model(detector_net.to_input(square)[None])[0].numpy()
    return detector_net.decode(output, threshold, scale)


def box_overlap(a, b):
    ax0, ay0 = a.min(axis=0)
    ax1, ay1 = a.max(axis=0)
    bx0, by0 = b.min(axis=0)
    bx1, by1 = b.max(axis=0)
    iw = max(0, min(ax1, bx1) - max(ax0, bx0))
    ih = max(0, min(ay1, by1) - max(ay0, by0))
    both = iw * ih
    return both / ((ax1 - ax0) * (ay1 - ay0) + (bx1 - bx0) * (by1 - by0) - both + 1e-6)


def validate(model, scenes, crops, threshold=0.3):
    """Share of plates found (box overlap 0.5), mean corner error in plate
    heights, and detections on plate-free copies per picture."""
    model.eval()
    found = total = 0
    errors = []
    false = 0
    for picture in scenes + crops:
        image = picture.read()
        plates = [p.corners for p in picture.plates]
        if picture.is_crop:
            h, w = image.shape[:2]
            plates = [np.float32([[0, 0], [w, 0], [w, h], [0, h]])]
        detections = detect(model, image, threshold)
        for c in plates:
            total += 1
            best = max(detections, key=lambda d: box_overlap(d[1], c), default=None)
            if best is not None and box_overlap(best[1], c) >= 0.5:
                found += 1
                height = np.linalg.norm(c[3] - c[0]) + 1e-6
                errors.append(np.linalg.norm(best[1] - c, axis=1).mean() / height)
        if not picture.is_crop:
            free = image
            for c in plates:
                free = composite.cover(free, c)
            false += len(detect(model, free, threshold))
    model.train()
    return found / max(total, 1), float(np.mean(errors)) if errors else float("nan"), \
        false / max(len(scenes), 1)


def main():
    args = trainer.command_line(__doc__, epochs=60, per_epoch=3000, batch=BATCH)

    began = time.time()
    train_scenes, train_crops = load(args.data, "train")
    val_scenes, val_crops = load(args.data, "validation")
    faces = composite.read_faces(args.faces)
    scenes = [Scene(p) for p in train_scenes]
    crops = [p.read() for p in train_crops]
    print(f"{len(scenes)} scenes, {len(crops)} crops, {len(faces)} faces to train on; "
          f"{len(val_scenes)} scenes and {len(val_crops)} crops to validate", flush=True)

    samples = DetectorSamples(scenes, crops, faces, args.per_epoch, args.seed)
    model = detector_net.Detector()
    # The loader drops a last, partial batch, so the schedule counts whole ones.
    optimiser, schedule = trainer.optimiser_for(model, args.epochs * (args.per_epoch // BATCH))
    val_crops = val_crops[::4]
    for epoch in range(args.epochs):
        samples.epoch = epoch
        loader = torch.utils.data.DataLoader(samples, batch_size=BATCH, shuffle=True,
                                             num_workers=args.workers, drop_last=True)
        total = 0.0
        for image, heat, boxes, weight in loader:
            total += trainer.step(loss_of(model(image), heat, boxes, weight), optimiser, schedule)
        line = f"epoch {epoch + 1}: loss {total / len(loader):.3f}"
        if (epoch + 1) % 5 == 0 or epoch + 1 == args.epochs:
            found, error, false = validate(model, val_scenes, val_crops)
            line += f", validation: found {found:.1%}, corner error {error:.3f}, " \
                    f"false {false:.2f} a plate-free scene"
        print(f"{line}, {(time.time() - began) / 60:.1f} min", flush=True)

    os.makedirs(args.out, exist_ok=True)
    path = os.path.join(args.out, "detector.onnx")
    checks = [detector_net.to_input(detector_net.letterbox(p.read())[0])[None]
              for p in val_scenes[:4]]
    trainer.export(model, path, (3, detector_net.SIZE, detector_net.SIZE), checks,
                   "picture", "plates")
    torch.save(model.state_dict(), os.path.join(args.out, "detector.pt"))
    print(f"{path}: trained in {(time.time() - began) / 60:.1f} min")


if __name__ == "__main__":
    main()
