"""The trainers' shared command line and schedule: a run too short to train
is refused with the reason, and the shortest run the command line allows
steps through its schedule. Needs PyTorch and OpenCV's Python module;
skipped without them."""
import os
import subprocess
import sys
import unittest

try:
    import torch
    import trainer
except ImportError as missing:
    print(f"skipped: {missing}")
    sys.exit(77)

TRAINING = os.path.dirname(trainer.__file__)
REQUIRED = ["--data", "d", "--faces", "f", "--out", "o"]


class CommandLine(unittest.TestCase):
    def test_a_run_too_short_to_train_is_refused_with_the_reason(self):
        cases = [
            ("train_reader.py", ["--per-epoch", "127"], "--per-epoch 127: less than one batch (128)"),
            ("train_detector.py", ["--per-epoch", "31"], "--per-epoch 31: less than one batch (32)"),
            ("extend_reader.py", ["--reader", "r", "--kind", "k", "--per-epoch", "0"],
             "--per-epoch 0: less than one batch (128)"),
            ("train_reader.py", ["--epochs", "0"], "--epochs 0: must be at least 1"),
        ]
        for script, options, reason in cases:
            with self.subTest(script=script, options=options):
                run = subprocess.run([sys.executable, os.path.join(TRAINING, script),
                                      *REQUIRED, *options], capture_output=True, text=True)
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertIn(reason, run.stderr)
                self.assertNotIn("Traceback", run.stderr)


class Schedule(unittest.TestCase):
    def test_the_shortest_runs_step_through_their_schedule(self):
        for steps in (1, 2, 3):
            with self.subTest(steps=steps):
                model = torch.nn.Linear(2, 1)
                optimiser, schedule = trainer.optimiser_for(model, steps)
                for _ in range(steps):
                    trainer.step(model(torch.ones(1, 2)).sum(), optimiser, schedule)


if __name__ == "__main__":
    unittest.main()
