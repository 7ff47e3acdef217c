"""The rows of a labels.tsv, read by the rules of dataset/LabelsFile.cpp, so
that the trainers use the rows the C++ tools use: a header row, then file,
plate, colour, left, top, right, bottom, rotation; a malformed row is skipped
with a warning naming its line, in the C++ reader's words; lines end in LF, CR LF or CR alone."""
import re
import sys
from dataclasses import dataclass

WHOLE_NUMBER = re.compile(rb"-?[0-9]+")
INT_RANGE = range(-2**31, 2**31)  # the C++ reader's int
FARTHEST_COORDINATE = 65535  # no picture is larger
BLANKS = bytes(range(33))  # trimmed from the plate and the colour


@dataclass
class Row:
    name: str
    text: str  # empty: the picture shows no plate
    colour: str
    rect: tuple = None  # left, top, right, bottom, where labelled
    rotation: int = 0   # degrees, with rect


def whole_number(field):
    if WHOLE_NUMBER.fullmatch(field) and int(field) in INT_RANGE:
        return int(field)
    return None


def shown(field):
    return field.decode("utf-8", errors="replace")


def parse_row(fields):
    """The Row of a line's tab-separated fields (bytes), or why it is malformed."""
    if len(fields) < 2:
        return "expected at least file and plate, separated by tabs"
    if not fields[0]:
        return "the file name is empty"
    try:
        name, text = fields[0].decode("utf-8"), fields[1].strip(BLANKS).decode("utf-8")
        colour = fields[2].strip(BLANKS).decode("utf-8") if len(fields) > 2 else ""
    except UnicodeDecodeError:
        return "not UTF-8"
    if not any(fields[3:7]):
        return Row(name, text, colour)
    if len(fields) < 7:
        return "the rectangle needs left, top, right and bottom"
    rect = tuple(whole_number(field) for field in fields[3:7])
    for field, value in zip(fields[3:7], rect):
        if value is None:
            return f"'{shown(field)}' is not a whole number"
        if abs(value) > FARTHEST_COORDINATE:
            return f"'{shown(field)}' lies outside any picture"
    left, top, right, bottom = rect
    if right <= left or bottom <= top:
        return "the rectangle is empty (right <= left or bottom <= top)"
    rotation = 0
    if len(fields) > 7 and fields[7]:
        rotation = whole_number(fields[7])
        if rotation is None:
            return f"the rotation '{shown(fields[7])}' is not a whole number of degrees"
    return Row(name, text, colour, rect, rotation)


def read_labels(path):
    """Every well-formed row of the labels file at path, in order. Raises
    RuntimeError naming the file when it cannot be read."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        raise RuntimeError(f"cannot read the labels file {path}: {e.strerror}") from e
    rows = []
    for number, line in enumerate(data.splitlines(), 1):
        if number == 1 or not line:  # the header row
            continue
        row = parse_row(line.split(b"\t"))
        if isinstance(row, str):
            print(f"{path}:{number}: {row}; row skipped", file=sys.stderr)
        else:
            rows.append(row)
    return rows
