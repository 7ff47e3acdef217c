"""Writes a labelled folder of composites for measuring the engine per kind:
each scene of one part of the real folders with its plate replaced by a
rendered face of each kind in turn (the kind in the colour column, so that
platebench-eval's figures come per kind). A smoke test of the kinds that no
real folder holds, not a goal.

    composite_set.py --data <shared/data> --faces <plate-faces folder>
                     --part test --out <new folder> [--seed S]
Render the faces with another seed than training's.
"""
import argparse
import os

import cv2
import numpy as np

import composite
import platedata

SCENE_FOLDERS = ("plates-dev", "ccpd-scenes")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--data", required=True)
    parser.add_argument("--faces", required=True)
    parser.add_argument("--part", required=True, choices=platedata.PARTS)
    parser.add_argument("--out", required=True)
    parser.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()
    if os.path.exists(args.out):
        raise SystemExit(f"{args.out}: already exists; name a new folder")
    os.makedirs(args.out)
    rng = np.random.default_rng(args.seed)
    faces = composite.read_faces(args.faces)
    kinds = sorted({f.kind for f in faces})
    folders = platedata.real_folders(args.data)
    rows = ["file\tplate\tcolour\tleft\ttop\tright\tbottom\trotation"]
    for folder in SCENE_FOLDERS:
        for n, picture in enumerate(platedata.split(platedata.read_folder(folders[folder]))[args.part]):
            scene = picture.read()
            for kind in kinds:
                face = rng.choice([f for f in faces if f.kind == kind])
                image, corners = scene, None
                for i, plate in enumerate(picture.plates):
                    if i == 0:
                        image, corners = composite.composite(image, plate.corners, face, faces, rng)
                    else:
                        image = composite.cover(image, plate.corners)
                name = f"{kind}-{folder}-{n}.jpg"
                cv2.imwrite(os.path.join(args.out, name), image, [cv2.IMWRITE_JPEG_QUALITY, 90])
                x0, y0 = np.floor(corners.min(axis=0)).astype(int)
                x1, y1 = np.ceil(corners.max(axis=0)).astype(int)
                rows.append(f"{name}\t{face.text}\t{kind}\t{x0}\t{y0}\t{x1}\t{y1}\t0")
    with open(os.path.join(args.out, "labels.tsv"), "w", encoding="utf-8") as f:
        f.write("\n".join(rows) + "\n")
    print(f"{args.out}: {len(rows) - 1} composites")


if __name__ == "__main__":
    main()
