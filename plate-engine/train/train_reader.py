"""Trains the sequence reader: a small convolutional network that reads a
whole plate crop (the engine's plateCrop) into characters with CTC, and
exports it as ONNX for OpenCV's dnn module.

    train_reader.py --crops <plate-reader-crops folder> --out <model folder>
                    [--minutes M | --epochs E] [--seed S] [--province-cap N]
                    [--checkpoint F] [--name reader-2.onnx]

Training lasts M minutes, or E epochs when given: a slower machine trains
as many epochs, where the same minutes give it fewer.

Only plain layers (Conv, BatchNorm, ReLU, MaxPool), a fixed input of
1 x 3 x 32 x 96 (BGR scaled to 0..1), and an output of N x classes x 1 x 24
(class 0 the CTC blank): OpenCV 4.6's importer reads these, and the engine
decodes greedily. The export is checked against OpenCV's own reading.
The classes are those of the crops' alphabet.txt, which plate-reader-crops
writes from the engine's readerLabels (every kind of plate), so that the
character set is kept in one place.
"""
import argparse
import os
import random
import sys
import time
from collections import Counter

import cv2
import numpy as np
import torch
from torch import nn

HEIGHT, WIDTH = 32, 96


def read_folder(folder, alphabet):
    """Pictures, their targets, and whether each is of a photograph."""
    index = {c: i + 1 for i, c in enumerate(alphabet)}
    images, targets, photos = [], [], []
    with open(os.path.join(folder, "labels.tsv"), encoding="utf-8") as labels:
        next(labels)
        for line in labels:
            fields = line.rstrip("\n").split("\t")
            name, text = fields[:2]
            if any(c not in index for c in text):
                continue
            image = cv2.imread(os.path.join(folder, name), cv2.IMREAD_COLOR)
            if image is None or image.shape[:2] != (HEIGHT, WIDTH):
                sys.exit(f"{folder}/{name}: not a {WIDTH} x {HEIGHT} picture")
            images.append(image)
            targets.append([index[c] for c in text])
            photos.append(len(fields) < 3 or fields[2] == "photo")
    return np.stack(images), targets, photos


def block(inputs, outputs, kernel=3, padding=1):
    return [nn.Conv2d(inputs, outputs, kernel, padding=padding, bias=False),
            nn.BatchNorm2d(outputs), nn.ReLU(inplace=True)]


class Reader(nn.Module):
    def __init__(self, classes):
        super().__init__()
        self.body = nn.Sequential(
            *block(3, 16), nn.MaxPool2d(2),             # 16 x 48
            *block(16, 32), nn.MaxPool2d(2),            # 8 x 24
            *block(32, 64), *block(64, 64),
            nn.MaxPool2d((2, 1)),                       # 4 x 24
            *block(64, 128), *block(128, 128),
            *block(128, 128, kernel=(4, 1), padding=0),  # 1 x 24
            # Each column sees its neighbours: which character it is
            # depends on where it stands in the plate.
            *block(128, 128, kernel=(1, 3), padding=(0, 1)),
            nn.Conv2d(128, classes, 1))

    def forward(self, x):
        return self.body(x)


def to_tensor(images):
    return torch.from_numpy(images).permute(0, 3, 1, 2).float() / 255.0


def augment(batch):
    """Position, size and tilt a little off, as a locator's box is; light,
    contrast and noise; per picture."""
    n = batch.shape[0]
    angle = torch.empty(n).uniform_(-0.05, 0.05)
    scale = torch.empty(n).uniform_(0.92, 1.08)
    theta = torch.zeros(n, 2, 3)
    theta[:, 0, 0] = scale * torch.cos(angle)
    theta[:, 0, 1] = -torch.sin(angle) * HEIGHT / WIDTH
    theta[:, 1, 0] = torch.sin(angle) * WIDTH / HEIGHT
    theta[:, 1, 1] = scale * torch.cos(angle)
    theta[:, 0, 2] = torch.empty(n).uniform_(-0.05, 0.05)
    theta[:, 1, 2] = torch.empty(n).uniform_(-0.1, 0.1)
    grid = nn.functional.affine_grid(theta, list(batch.shape), align_corners=False)
    batch = nn.functional.grid_sample(batch, grid, padding_mode="border", align_corners=False)
    gain = torch.empty(n, 1, 1, 1).uniform_(0.6, 1.3)
    offset = torch.empty(n, 1, 1, 1).uniform_(-0.15, 0.15)
    batch = batch * gain + offset
    batch = batch + torch.randn_like(batch) * torch.empty(n, 1, 1, 1).uniform_(0, 0.05)
    return batch.clamp(0, 1)


def greedy(logits):
    """Best class per step, repeats merged, blanks dropped."""
    best = logits.argmax(1)[:, 0, :]
    texts = []
    for row in best.tolist():
        out, previous = [], 0
        for c in row:
            if c != previous and c != 0:
                out.append(c)
            previous = c
        texts.append(out)
    return texts


def accuracy(model, images, targets):
    """Shares read exactly: of the plates, and of the non-plates (empty)."""
    model.eval()
    right = [0, 0]
    count = [0, 0]
    with torch.no_grad():
        for start in range(0, len(targets), 256):
            decoded = greedy(model(to_tensor(images[start:start + 256])))
            for d, t in zip(decoded, targets[start:start + 256]):
                group = 0 if t else 1
                count[group] += 1
                right[group] += d == t
    model.train()
    return [r / max(1, c) for r, c in zip(right, count)]


def describe(shares):
    return f"plates {100 * shares[0]:.1f} %, non-plates empty {100 * shares[1]:.1f} %"


def sampling_weights(targets, photos, photo_repeats, province_cap):
    """How often each crop is seen per epoch. The photographs are fewer than
    the rendered plates and closer to what the engine reads, so each is seen
    photo_repeats times. Most of them are of one province: with a
    province_cap, each province's plates weigh at most that many crops
    (times photo_repeats), and the photographs' plates are then scaled
    together so that they weigh as much as before."""
    weights = [float(photo_repeats) if photo else 1.0 for photo in photos]
    if province_cap <= 0:
        return weights
    plates = [i for i, (target, photo) in enumerate(zip(targets, photos)) if photo and target]
    counts = Counter(targets[i][0] for i in plates)
    for i in plates:
        weights[i] *= min(1.0, province_cap / counts[targets[i][0]])
    scale = photo_repeats * len(plates) / sum(weights[i] for i in plates)
    for i in plates:
        weights[i] *= scale
    return weights


def epoch_order(weights):
    """Crop indices for one epoch, each weight rounded at random, shuffled."""
    order = [i for i, weight in enumerate(weights)
             for _ in range(int(weight) + (random.random() < weight - int(weight)))]
    random.shuffle(order)
    return order


def check_export(model, path, images):
    """OpenCV must read the exported file as PyTorch computes it."""
    net = cv2.dnn.readNetFromONNX(path)
    model.eval()
    with torch.no_grad():
        expected = model(to_tensor(images)).numpy()
    for i, image in enumerate(images):
        net.setInput(cv2.dnn.blobFromImage(image, 1 / 255.0))
        got = net.forward()
        difference = float(np.abs(got - expected[i:i + 1]).max())
        if difference > 1e-3:
            sys.exit(f"{path}: OpenCV's output differs from PyTorch's by {difference}")
    print(f"{path}: OpenCV reads it as PyTorch does on {len(images)} pictures")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--crops", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--minutes", type=float, default=15)
    parser.add_argument("--epochs", type=int, default=0,
                        help="train this many epochs instead of --minutes")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--photo-repeats", type=int, default=3,
                        help="how often each photograph's crop is seen per rendered one")
    parser.add_argument("--province-cap", type=int, default=0,
                        help="photograph plates of one province weigh at most this many "
                             "crops (0: no cap)")
    parser.add_argument("--checkpoint", help="also save the PyTorch weights here")
    parser.add_argument("--name", default="reader.onnx",
                        help="the network's file in --out (the engine reads reader.onnx, "
                             "reader-2.onnx and on)")
    args = parser.parse_args()
    if args.epochs < 0:
        parser.error("--epochs must be 1 or more")
    torch.set_num_threads(2)
    torch.manual_seed(args.seed)
    random.seed(args.seed)

    with open(os.path.join(args.crops, "alphabet.txt"), encoding="utf-8") as f:
        alphabet = [line.rstrip("\n") for line in f if line.strip()]
    train_images, train_targets, photos = read_folder(os.path.join(args.crops, "train"), alphabet)
    test_images, test_targets, _ = read_folder(os.path.join(args.crops, "heldout"), alphabet)
    print(f"{len(train_targets)} crops to train on ({sum(photos)} of photographs), "
          f"{len(test_targets)} held out", flush=True)

    model = Reader(len(alphabet) + 1)
    optimiser = torch.optim.Adam(model.parameters(), lr=2e-3)
    ctc = nn.CTCLoss(blank=0, zero_infinity=True)
    budget = args.minutes * 60
    began = time.time()
    batch_size = 64
    weights = sampling_weights(train_targets, photos, args.photo_repeats, args.province_cap)
    seen = [w for w, t, photo in zip(weights, train_targets, photos) if photo and t]
    if seen:
        print(f"each photograph's plate seen {min(seen):.2f} to {max(seen):.2f} times an epoch",
              flush=True)
    def progress(epoch, done):
        """How much of the budget is spent, 1 at its end; done: share of this epoch."""
        if args.epochs:
            return (epoch + done) / args.epochs
        return (time.time() - began) / budget

    epoch = 0
    while progress(epoch, 0) < 1:
        order = epoch_order(weights)
        total, batches = 0.0, 0
        for start in range(0, len(order) - batch_size + 1, batch_size):
            spent = progress(epoch, start / len(order))
            if spent > 1:
                break
            for group in optimiser.param_groups:  # cosine decay over the budget
                group["lr"] = 2e-3 * 0.5 * (1 + np.cos(np.pi * min(1.0, spent)))
            picked = order[start:start + batch_size]
            batch = augment(to_tensor(train_images[picked]))
            targets = [train_targets[i] for i in picked]
            logits = model(batch)[:, :, 0, :]                  # N x C x T
            log_probs = logits.permute(2, 0, 1).log_softmax(2)  # T x N x C
            loss = ctc(log_probs, torch.tensor(sum(targets, []), dtype=torch.long),
                       torch.full((len(picked),), log_probs.shape[0], dtype=torch.long),
                       torch.tensor([len(t) for t in targets]))
            optimiser.zero_grad()
            loss.backward()
            optimiser.step()
            total += loss.item()
            batches += 1
        epoch += 1
        print(f"epoch {epoch}: loss {total / max(1, batches):.3f}, held out: "
              f"{describe(accuracy(model, test_images, test_targets))}, "
              f"{(time.time() - began) / 60:.1f} min", flush=True)

    os.makedirs(args.out, exist_ok=True)
    path = os.path.join(args.out, args.name)
    model.eval()
    torch.onnx.export(model, torch.zeros(1, 3, HEIGHT, WIDTH), path, opset_version=11,
                      input_names=["plate"], output_names=["classes"])
    with open(os.path.join(args.out, "reader-alphabet.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(alphabet) + "\n")
    check_export(model, path, test_images[:8])
    if args.checkpoint:
        torch.save(model.state_dict(), args.checkpoint)
    print(f"held out, {len(test_targets)} crops: "
          f"{describe(accuracy(model, test_images, test_targets))}")


if __name__ == "__main__":
    main()
