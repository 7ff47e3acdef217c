"""The plate reader: a small convolutional network that reads a rectified
plate (rectify.py) into characters with CTC. Input 1 x 3 x HEIGHT x WIDTH
(BGR scaled to 0..1), output N x classes x 1 x COLUMNS, class 0 the CTC
blank. Only Conv, BatchNorm, ReLU and MaxPool, which OpenCV 4.6 reads."""
from torch import nn

from rectify import WIDTH

COLUMNS = WIDTH // 4


def block(inputs, outputs, kernel=3, padding=1):
    return [nn.Conv2d(inputs, outputs, kernel, padding=padding, bias=False),
            nn.BatchNorm2d(outputs), nn.ReLU(inplace=True)]


class Reader(nn.Module):
    def __init__(self, classes):
        super().__init__()
        self.body = nn.Sequential(
            *block(3, 24), nn.MaxPool2d(2),              # 16 x 64
            *block(24, 48), nn.MaxPool2d(2),             # 8 x 32
            *block(48, 80), *block(80, 80),
            nn.MaxPool2d((2, 1)),                        # 4 x 32
            *block(80, 128), *block(128, 128),
            *block(128, 128, kernel=(4, 1), padding=0),  # 1 x 32
            # Which character a column holds depends on where it stands.
            *block(128, 128, kernel=(1, 5), padding=(0, 2)),
            nn.Conv2d(128, classes, 1))

    def forward(self, x):
        return self.body(x)


def decode(likelihoods, alphabet):
    """Greedy CTC decoding of one output (classes x columns, softmaxed):
    the text and each character's probability (its likeliest column's)."""
    best = likelihoods.argmax(axis=0)
    text, probabilities = [], []
    previous = 0
    for column, k in enumerate(best):
        if k != 0 and k != previous:
            text.append(alphabet[k - 1])
            probabilities.append(float(likelihoods[k, column]))
        elif k != 0 and k == previous:
            probabilities[-1] = max(probabilities[-1], float(likelihoods[k, column]))
        previous = k
    return "".join(text), probabilities
