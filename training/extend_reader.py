"""Gives a trained reader the classes of characters that it does not know
yet (those at the end of train_reader.ALPHABET that its reader-alphabet.txt
lacks), trained with the rest of the network frozen. Every old class keeps
its logit to the bit, and the new ones are trained to stay --margin below
the likeliest old class wherever the new kind is not shown, so that the
reader reads every other plate as before.

    extend_reader.py --data <shared/data> --faces <plate-faces folder>
                     --reader <model folder> --kind <kind> --out <model folder>
                     [--network reader.onnx|second-reader.onnx] [--epochs E] [--seed S]

The engine has two reader networks with one alphabet: extend each of them
(--network names the file, in both folders).

Half of the training draws are the new kind (composites and faces of it),
half are drawn as train_reader.py draws them.
"""
import os
import time

import cv2
import numpy as np
import torch
import torch.nn.functional as F

import composite
import reader_net
import train_reader
import trainer
from reader_samples import ReaderSamples, crop_corners
from rectify import HEIGHT, WIDTH, rectify

BATCH = 128


def read_alphabet(folder):
    with open(os.path.join(folder, "reader-alphabet.txt"), encoding="utf-8") as f:
        return [line.rstrip("\n") for line in f if line.strip()]


def load_reader(path, classes):
    """The reader network file as a Reader of `classes` outputs, with the
    weights OpenCV reads (batch norm folded into the convolutions); the
    outputs beyond the file's start at zero weight and a low bias. Also the
    file's number of outputs."""
    net = cv2.dnn.readNetFromONNX(path)
    folded = [net.getLayer(n).blobs for n in net.getLayerNames()
              if net.getLayer(n).type == "Convolution"]
    model = reader_net.Reader(classes)
    convs = [m for m in model.body if isinstance(m, torch.nn.Conv2d)]
    norms = [m for m in model.body if isinstance(m, torch.nn.BatchNorm2d)]
    if len(folded) != len(convs):
        raise SystemExit(f"{path}: not a reader of reader_net's layers")
    for conv, (weight, _) in zip(convs[:-1], folded[:-1]):
        conv.weight.data = torch.from_numpy(weight.copy())
    for norm, (_, bias) in zip(norms, folded[:-1]):
        norm.weight.data.fill_(1)
        norm.bias.data = torch.from_numpy(bias.ravel().copy())
        norm.running_mean.zero_()
        norm.running_var.fill_(1 - norm.eps)
    weight, bias = folded[-1]
    old = weight.shape[0]
    head = convs[-1]
    head.weight.data.zero_()
    head.weight.data[:old] = torch.from_numpy(weight.copy())
    head.bias.data.fill_(-10.0)
    head.bias.data[:old] = torch.from_numpy(bias.ravel().copy())
    return model, old


def logits(path, plates):
    """What OpenCV's reading of the reader in path gives for the plates."""
    net = cv2.dnn.readNetFromONNX(path)
    net.setInput(plates)
    return net.forward()


class KindSamples(ReaderSamples):
    """Composites and faces of one kind only (a composite's light is still
    matched against every face)."""
    SHARES = (("composite", 0.6), ("face", 0.4))

    def __init__(self, kind, *args):
        super().__init__(*args)
        self.kind_faces = [f for f in self.faces if f.kind == kind]
        if not self.kind_faces:
            raise SystemExit(f"no face of the kind {kind}")

    def choose_face(self, rng):
        return self.kind_faces[rng.integers(len(self.kind_faces))]


class HalfAndHalf(torch.utils.data.Dataset):
    """Odd draws from `kind`, even ones from `others`; each item also says
    which."""
    def __init__(self, others, kind):
        self.others, self.kind = others, kind

    def __len__(self):
        return len(self.others)

    def __getitem__(self, i):
        return (*(self.kind if i % 2 else self.others)[i], i % 2)


def more_options(parser):
    parser.add_argument("--reader", required=True, help="the model folder of the trained reader")
    parser.add_argument("--kind", required=True, help="the kind whose characters are new")
    parser.add_argument("--network", default="reader.onnx",
                        help="the reader network's file in --reader and --out")
    parser.add_argument("--rate", type=float, default=3e-3)
    parser.add_argument("--margin", type=float, default=12.0)
    parser.add_argument("--penalty", type=float, default=3.0)


def main():
    args = trainer.command_line(__doc__, epochs=16, per_epoch=6400, batch=BATCH,
                                more_options=more_options)
    alphabet = train_reader.ALPHABET
    known = read_alphabet(args.reader)
    if known != alphabet[:len(known)] or len(known) == len(alphabet):
        raise SystemExit(f"{args.reader}/reader-alphabet.txt: not the start of train_reader's "
                         "alphabet with characters left to add")
    source = os.path.join(args.reader, args.network)
    model, old = load_reader(source, len(alphabet) + 1)
    if old != len(known) + 1:
        raise SystemExit(f"{source}: has {old} outputs for {len(known)} characters")
    print(f"adding {''.join(alphabet[len(known):])} to {source}", flush=True)
    model.eval()  # the batch norms keep their statistics
    for p in model.parameters():
        p.requires_grad_(False)
    head = model.body[-1]
    features = torch.nn.Sequential(*list(model.body)[:-1])
    weight = head.weight.data[old:].clone().requires_grad_(True)
    bias = head.bias.data[old:].clone().requires_grad_(True)

    began = time.time()
    crops, scenes = train_reader.load(args.data, "train")
    faces = composite.read_faces(args.faces)
    others = ReaderSamples(crops, scenes, faces, alphabet, args.per_epoch, args.seed)
    kind = KindSamples(args.kind, crops, scenes, faces, alphabet, args.per_epoch, args.seed + 1)
    draws = HalfAndHalf(others, kind)
    optimiser = torch.optim.Adam([weight, bias], lr=args.rate)
    ctc = torch.nn.CTCLoss(blank=0, zero_infinity=True)
    for epoch in range(args.epochs):
        others.epoch = kind.epoch = epoch
        loader = torch.utils.data.DataLoader(draws, batch_size=BATCH, shuffle=True,
                                             num_workers=args.workers, drop_last=True)
        total = 0.0
        for plates, targets, lengths, of_kind in loader:
            with torch.no_grad():
                shared = features(plates)
                fixed = head(shared)[:, :old]
            added = F.conv2d(shared, weight, bias)
            log_probs = F.log_softmax(torch.cat([fixed, added], 1)[:, :, 0].permute(2, 0, 1), 2)
            columns = torch.full((plates.shape[0],), log_probs.shape[0], dtype=torch.long)
            flat = torch.cat([t[:n] for t, n in zip(targets, lengths)])
            ceiling = fixed.max(dim=1, keepdim=True).values - args.margin
            above = F.relu(added - ceiling)[of_kind == 0].mean()
            loss = ctc(log_probs, flat, columns, lengths) + args.penalty * above
            optimiser.zero_grad()
            loss.backward()
            optimiser.step()
            total += loss.item()
        print(f"epoch {epoch + 1}: loss {total / len(loader):.3f}, "
              f"{(time.time() - began) / 60:.1f} min", flush=True)

    head.weight.data[old:] = weight.detach()
    head.bias.data[old:] = bias.detach()
    os.makedirs(args.out, exist_ok=True)
    path = os.path.join(args.out, args.network)
    plates = np.stack([rectify(image, crop_corners(image), 1) for image, _ in crops[:8]])
    check = torch.from_numpy(plates).permute(0, 3, 1, 2).float() / 255.0
    before = logits(source, check.numpy())
    trainer.export(model, path, (3, HEIGHT, WIDTH), [check], "plate", "classes")
    if np.abs(logits(path, check.numpy())[:, :old] - before).max() > 1e-4:
        raise SystemExit(f"{path}: the old classes read otherwise than in {source}")
    train_reader.write_alphabet(args.out)
    print(f"{path}: extended in {(time.time() - began) / 60:.1f} min")


if __name__ == "__main__":
    main()
