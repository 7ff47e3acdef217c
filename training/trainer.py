"""What the two trainers share: their command line, the optimiser and its
step, and the export to ONNX checked against OpenCV's own reading of it."""
import argparse

import cv2
import numpy as np
import torch


def command_line(description, epochs, per_epoch, batch, more_options=None):
    """The parsed arguments, with torch and OpenCV set up from them;
    more_options(parser) adds a trainer's own. An epoch is at least one
    batch of the trainer's."""
    parser = argparse.ArgumentParser(description=description,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--data", required=True, help="the folder of plates-dev/ and plates-train/")
    parser.add_argument("--faces", required=True, help="a folder written by plate-faces")
    parser.add_argument("--out", required=True, help="the model folder")
    parser.add_argument("--epochs", type=int, default=epochs)
    parser.add_argument("--per-epoch", type=int, default=per_epoch)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--threads", type=int, default=4)
    parser.add_argument("--workers", type=int, default=4)
    if more_options:
        more_options(parser)
    args = parser.parse_args()
    if args.epochs < 1:
        parser.error(f"--epochs {args.epochs}: must be at least 1")
    if args.per_epoch < batch:
        parser.error(f"--per-epoch {args.per_epoch}: less than one batch ({batch})")
    torch.manual_seed(args.seed)
    torch.set_num_threads(args.threads)
    cv2.setNumThreads(1)
    return args


# The one-cycle schedule's top rate for a network trained from scratch.
TOP_RATE = 2e-3


def optimiser_for(model, steps, rate=TOP_RATE):
    """AdamW with a one-cycle schedule over the given number of steps."""
    optimiser = torch.optim.AdamW(model.parameters(), lr=rate, weight_decay=1e-4)
    # The schedule needs a few steps to place its warm-up in; a shorter run
    # (a smoke test) ends early in the cycle.
    total = max(steps, 10)
    schedule = torch.optim.lr_scheduler.OneCycleLR(optimiser, rate, total_steps=total,
                                                   pct_start=max(0.1, 2.5 / total))
    return optimiser, schedule


def step(loss, optimiser, schedule):
    """One step down the loss; its value."""
    optimiser.zero_grad()
    loss.backward()
    optimiser.step()
    schedule.step()
    return loss.item()


def export(model, path, shape, inputs, input_name, output_name):
    """Writes the model as ONNX and makes sure OpenCV reads it as PyTorch
    computes it on the inputs (N x 3 x H x W)."""
    model.eval()
    torch.onnx.export(model, torch.zeros(1, *shape), path, opset_version=11,
                      input_names=[input_name], output_names=[output_name])
    net = cv2.dnn.readNetFromONNX(path)
    for x in inputs:
        net.setInput(x.numpy())
        theirs = net.forward()
        with torch.no_grad():
            ours = model(x).numpy()
        if np.abs(theirs - ours).max() > 1e-3:
            raise SystemExit(f"{path}: OpenCV reads the export otherwise than PyTorch")
