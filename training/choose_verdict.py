"""Chooses the verdict's calibration and threshold (plate-engine/src/
EngineSettings.h) on the validation parts: a logistic regression of whether
a candidate's text is the plate's on its reader's weakest character's log
probability and its detector heat's log, fitted over every candidate of
some kind's text; then the lowest threshold that keeps the plate-free
copies' texts at most the allowed share.

    choose_verdict.py --plates A.tsv [B.tsv ...] --plate-free C.tsv [D.tsv ...]
                      [--allowed-plate-free 0.01] [--candidates N]
                      [--detection-threshold T]
The files are plate-candidates' output.
"""
import argparse
import csv
import math

import numpy as np


def read(paths):
    rows = []
    for path in paths:
        with open(path, encoding="utf-8", newline="") as f:
            for row in csv.DictReader(f, delimiter="\t"):
                if row["candidate"] == "-":
                    rows.append(dict(row, file=path + ":" + row["file"], none=True))
                    continue
                rows.append(dict(row, file=path + ":" + row["file"], none=False))
    return rows


def features(row):
    return np.array([1.0, math.log(max(float(row["weakest"]), 1e-6)),
                     math.log(max(float(row["heat"]), 1e-6))])


def fit(x, y, steps=3000, rate=0.5):
    w = np.zeros(x.shape[1])
    for _ in range(steps):
        p = 1 / (1 + np.exp(-x @ w))
        w -= rate * x.T @ (p - y) / len(y)
    return w


def best_per_picture(rows, w):
    """Each picture's winning text and score, as the recognizer picks it."""
    best = {}
    for r in rows:
        best.setdefault(r["file"], None)
        if r["none"] or r["valid"] != "1":
            continue
        score = 1 / (1 + math.exp(-features(r) @ w))
        if best[r["file"]] is None or score > best[r["file"]][0]:
            best[r["file"]] = (score, r["correct"] == "1")
    return best


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--plates", nargs="+", required=True)
    parser.add_argument("--plate-free", nargs="+", required=True)
    parser.add_argument("--allowed-plate-free", type=float, default=0.01)
    parser.add_argument("--detection-threshold", type=float, default=0.3,
                        help="the engine's detectionThreshold: cooler detections are none")
    parser.add_argument("--candidates", type=int, default=1,
                        help="read only the likeliest N detections, as the engine's setting")
    args = parser.parse_args()
    plates, free = read(args.plates), read(args.plate_free)
    def kept(r):
        return not r["none"] and int(r["candidate"]) < args.candidates and \
            float(r["heat"]) >= args.detection_threshold
    plates = [r if kept(r) else dict(r, none=True) for r in plates]
    free = [r if kept(r) else dict(r, none=True) for r in free]
    valid = [r for r in plates + free if not r["none"] and r["valid"] == "1"]
    if not valid:
        raise SystemExit("no candidate reads as some kind's text: nothing to fit the score on")
    x = np.stack([features(r) for r in valid])
    y = np.array([float(r["correct"] == "1") for r in valid])
    w = fit(x, y)
    print(f"scoreBias = {w[0]:.3f}, scorePerCharacterLog = {w[1]:.3f}, "
          f"scorePerDetectionLog = {w[2]:.3f}")
    plate_best, free_best = best_per_picture(plates, w), best_per_picture(free, w)
    free_scores = sorted((b[0] for b in free_best.values() if b), reverse=True)
    allowed = int(args.allowed_plate_free * len(free_best))
    threshold = free_scores[allowed] + 1e-4 if len(free_scores) > allowed else 0.05
    threshold = max(threshold, 0.05)
    for t in sorted({0.05, 0.1, 0.2, 0.3, 0.5, 0.7, round(threshold, 4)}):
        exact = sum(1 for b in plate_best.values() if b and b[1] and b[0] >= t)
        wrong = sum(1 for b in plate_best.values() if b and not b[1] and b[0] >= t)
        false = sum(1 for b in free_best.values() if b and b[0] >= t)
        mark = "  <- chosen" if t == round(threshold, 4) else ""
        print(f"acceptScore {t:.4f}: exact {exact} of {len(plate_best)}, wrong texts {wrong}, "
              f"plate-free texts {false} of {len(free_best)}{mark}")
    print("\nIn plate-engine/src/EngineSettings.h:")
    for name, value in (("scoreBias", f"{w[0]:.3f}"), ("scorePerCharacterLog", f"{w[1]:.3f}"),
                        ("scorePerDetectionLog", f"{w[2]:.3f}"),
                        ("acceptScore", f"{threshold:.4f}")):
        print(f"  double {name} = {value};")


if __name__ == "__main__":
    main()
