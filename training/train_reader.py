"""Trains the plate reader on the train parts of the real folders (crops,
and the plates of the scenes by their corners), composites and rendered
faces of every kind, measures it on the validation parts, and exports it
as ONNX for OpenCV with its classes in reader-alphabet.txt.

    train_reader.py --data <shared/data> --faces <plate-faces folder>
                    --out <model folder> [--epochs E] [--seed S]
                    [--start-from <reader.pt> --rate R]

--start-from goes on training a reader of the same classes from its
weights (reader.pt beside its model), at a top rate R lower than a fresh
one's 2e-3, for faces of a kind it has not seen.
"""
import os
import time

import numpy as np
import torch
import torch.nn.functional as F

import composite
import platedata
import reader_net
import trainer
from detector_samples import shrink
from reader_samples import ReaderSamples, crop_corners
from rectify import HEIGHT, WIDTH, rectify

# The reader's classes after the CTC blank: the provinces, digits, letters
# without I and O, and the characters of the other kinds.
ALPHABET = list("京津沪渝冀豫云辽黑湘皖鲁新苏浙赣鄂桂甘晋蒙陕吉闽贵粤青藏川宁琼"
                "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ学警挂港澳使领民航")
CROP_FOLDERS = ("ccpd-crops", "province-crops", "lyl-crops")
SCENE_FOLDERS = ("plates-dev", "ccpd-scenes")
BATCH = 128


def write_alphabet(folder):
    """The reader's classes after the blank, one a line, beside its model."""
    with open(os.path.join(folder, "reader-alphabet.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(ALPHABET) + "\n")


def readable(text):
    return 0 < len(text) <= 10 and all(c in ALPHABET for c in text)


def load(data, part):
    folders = platedata.real_folders(data)
    crops, scenes = [], []
    for name in CROP_FOLDERS:
        for p in platedata.split(platedata.read_folder(folders[name]))[part]:
            if readable(p.plates[0].text):
                crops.append((p.read(), p.plates[0].text))
    for name in SCENE_FOLDERS:
        for p in platedata.split(platedata.read_folder(folders[name]))[part]:
            plates = [pl for pl in p.plates if readable(pl.text)]
            if plates:
                image, corners = shrink(p.read(), [pl.corners for pl in plates])
                scenes.append((image, list(zip(corners, [pl.text for pl in plates]))))
    return crops, scenes


def read_all(model, plates):
    model.eval()
    texts = []
    with torch.no_grad():
        for start in range(0, len(plates), 256):
            batch = torch.from_numpy(np.stack(plates[start:start + 256])).permute(0, 3, 1, 2)
            out = F.softmax(model(batch.float() / 255.0)[:, :, 0], dim=1).numpy()
            texts += [reader_net.decode(o, ALPHABET)[0] for o in out]
    model.train()
    return texts


def validation_sets(crops, scenes):
    sets = {"crops": ([rectify(i, crop_corners(i), 1) for i, _ in crops], [t for _, t in crops]),
            "scenes": ([], [])}
    for image, plates in scenes:
        for corners, text in plates:
            sets["scenes"][0].append(rectify(image, corners, 1))
            sets["scenes"][1].append(text)
    return sets


def main():
    def options(parser):
        parser.add_argument("--start-from", help="a reader.pt to go on training")
        parser.add_argument("--rate", type=float, default=trainer.TOP_RATE)

    args = trainer.command_line(__doc__, epochs=30, per_epoch=12800, batch=BATCH,
                                more_options=options)

    began = time.time()
    crops, scenes = load(args.data, "train")
    validation = validation_sets(*load(args.data, "validation"))
    faces = composite.read_faces(args.faces)
    print(f"{len(crops)} crops, {len(scenes)} scenes, {len(faces)} faces to train on; "
          + ", ".join(f"{len(v[1])} {k}" for k, v in validation.items()) + " to validate",
          flush=True)
    samples = ReaderSamples(crops, scenes, faces, ALPHABET, args.per_epoch, args.seed)
    model = reader_net.Reader(len(ALPHABET) + 1)
    if args.start_from:
        model.load_state_dict(torch.load(args.start_from))
    optimiser, schedule = trainer.optimiser_for(model, args.epochs * (args.per_epoch // BATCH),
                                                args.rate)
    ctc = torch.nn.CTCLoss(blank=0, zero_infinity=True)
    for epoch in range(args.epochs):
        samples.epoch = epoch
        loader = torch.utils.data.DataLoader(samples, batch_size=BATCH, shuffle=True,
                                             num_workers=args.workers, drop_last=True)
        total = 0.0
        for plates, targets, lengths in loader:
            logits = model(plates)[:, :, 0].permute(2, 0, 1)  # columns x N x classes
            log_probs = F.log_softmax(logits, dim=2)
            columns = torch.full((plates.shape[0],), log_probs.shape[0], dtype=torch.long)
            flat = torch.cat([t[:n] for t, n in zip(targets, lengths)])
            total += trainer.step(ctc(log_probs, flat, columns, lengths), optimiser, schedule)
        line = f"epoch {epoch + 1}: loss {total / len(loader):.3f}"
        if (epoch + 1) % 5 == 0 or epoch + 1 == args.epochs:
            for name, (plates, texts) in validation.items():
                read = read_all(model, plates)
                exact = np.mean([a == b for a, b in zip(read, texts)])
                line += f", {name} {exact:.1%}"
        print(f"{line}, {(time.time() - began) / 60:.1f} min", flush=True)

    os.makedirs(args.out, exist_ok=True)
    path = os.path.join(args.out, "reader.onnx")
    check = torch.from_numpy(np.stack(validation["crops"][0][:8])).permute(0, 3, 1, 2)
    trainer.export(model, path, (3, HEIGHT, WIDTH), [check.float() / 255.0], "plate", "classes")
    write_alphabet(args.out)
    torch.save(model.state_dict(), os.path.join(args.out, "reader.pt"))
    print(f"{path}: trained in {(time.time() - began) / 60:.1f} min")


if __name__ == "__main__":
    main()
