"""platedata.py, the trainers' reader of labelled folders, reads and splits a
folder as plate-split does. Needs numpy and OpenCV's Python module (platedata
imports them) and the path of plate-split in PLATE_SPLIT; skipped without the
modules."""
import contextlib
import io
import os
import re
import subprocess
import sys
import tempfile
import unittest

try:
    import cv2
    import numpy as np
    import platedata
except ImportError as missing:
    print(f"skipped: {missing}")
    sys.exit(77)

HEADER = b"file\tplate\tcolour\tleft\ttop\tright\tbottom\trotation\n"
SKIPPED = re.compile(r"labels\.tsv:(\d+): (.*); row skipped")


def write_folder(folder, rows):
    """A labelled folder with an empty file for each row's name."""
    for name in rows:
        path = os.path.join(folder, name.split("\t")[0])
        os.makedirs(os.path.dirname(path), exist_ok=True)
        open(path, "wb").close()
    with open(os.path.join(folder, "labels.tsv"), "w", encoding="utf-8") as f:
        f.write("file\tplate\tcolour\tleft\ttop\tright\tbottom\trotation\n")
        f.writelines(row + "\n" for row in rows)


class Split(unittest.TestCase):
    def test_a_name_in_a_subfolder_is_in_the_part_plate_split_puts_it(self):
        # Names whose part differs from their base name's part.
        names = ["x/8.jpg", "a/b/7.jpg", "x/3.jpg", "京A88731.jpg"]
        self.assertTrue(any(platedata.part_of(n) != platedata.part_of(os.path.basename(n))
                            for n in names))
        with tempfile.TemporaryDirectory() as top:
            folder = os.path.join(top, "in")
            write_folder(folder, [n + "\t京A88731\tblue" for n in names])
            parts = platedata.split(platedata.read_folder(folder))
            for part in platedata.PARTS:
                out = os.path.join(top, part)
                subprocess.run([os.environ["PLATE_SPLIT"], "--folder", folder, "--out", out,
                                "--part", part], check=True, stdout=subprocess.DEVNULL)
                with open(os.path.join(out, "labels.tsv"), encoding="utf-8") as f:
                    linked = sorted(row.split("\t")[0] for row in list(f)[1:])
                self.assertEqual(linked, sorted(os.path.relpath(p.path, folder) for p in parts[part]), part)


# Rows (line 2 on) and whether the C++ reader keeps them.
ROWS = [
    (b"a.jpg\t\xe4\xba\xacA11111\tblue\t1\t2\t30\t40\t0", True),
    (b"a.jpg\t\xe4\xba\xacA22222\tblue\t50\t2\t90\t40\t-1", True),
    (b"e.jpg\t\xe6\xb2\xaaB55555", True),                  # a crop
    (b"t.jpg\t\xe6\xb2\xaaB55556\tblue\t\t\t\t\t7", True),  # a crop: no rectangle to turn
    (b"s.jpg\t\xe6\xb2\xaaB55557\tblue\t1\t2\t30\t40\t0\r", True),
    (b"r.jpg\t\tblue", True),                            # shows no plate
    (b"u.jpg\t \xe6\xb2\xaaC5 \t blue", True),             # blanks around the plate
    (b"", True),                                           # a blank line
    (b"b.jpg", False),
    (b"\t\xe6\xb2\xaaB1", False),
    (b"c.jpg\t\xe6\xb2\xaaB2\tyellow\t1\t2\t3", False),
    (b"d.jpg\t\xe6\xb2\xaaB3\tyellow\t9\t2\t3\t40\t0", False),
    (b"g.jpg\t\xe6\xb2\xaaB4\tblue\t1\t2\t30\t40\tten", False),
    (b"h.jpg\t\xe6\xb2\xaaB5\tblue\t20\t21\t90\t40\t-86.5", False),
    (b"i.jpg\t\xe6\xb2\xaaB6\tblue\t12.0\t2\t30\t40\t0", False),
    (b"j.jpg\t\xe6\xb2\xaaB7\tblue\t+1\t2\t30\t40", False),
    (b"k.jpg\t\xe6\xb2\xaaB8\tblue\t 1\t2\t30\t40", False),
    (b"l.jpg\t\xe6\xb2\xaaB9\tblue\t1\tx\t30\t40", False),
    (b"m.jpg\t\xe6\xb2\xaaC1\tblue\t\t2\t30\t40", False),
    (b"n.jpg\t\xe6\xb2\xaaC2\tblue\t1\t2\t30\t4000000000", False),
    (b"v.jpg\t\xe6\xb2\xaaC6\tblue\t-65536\t2\t30\t40", False),  # outside any picture
    (b"o\xff.jpg\t\xe6\xb2\xaaC3", False),
    (b"p.jpg\t\xe6\xb2\xaaC4\tbl\xffue", False),
]


class ReadFolder(unittest.TestCase):
    def test_it_skips_the_rows_the_cpp_reader_skips_naming_their_lines(self):
        with tempfile.TemporaryDirectory() as top:
            folder = os.path.join(top, "in")
            os.makedirs(folder)
            with open(os.path.join(folder, "labels.tsv"), "wb") as f:
                f.write(HEADER + b"\n".join(row for row, _ in ROWS) + b"\n")
            for scene in ("a.jpg", "s.jpg"):
                cv2.imwrite(os.path.join(folder, scene), np.full((100, 100, 3), 128, np.uint8))
            warnings = io.StringIO()
            with contextlib.redirect_stderr(warnings):
                pictures = platedata.read_folder(folder)
            # plate-split --cover reads the folder with the C++ reader.
            cpp = subprocess.run([os.environ["PLATE_SPLIT"], "--folder", folder, "--out",
                                  os.path.join(top, "out"), "--part", "train", "--cover"],
                                 capture_output=True, text=True)
            self.assertEqual(cpp.returncode, 0, cpp.stderr)
        skipped = [(int(n), why) for n, why in SKIPPED.findall(warnings.getvalue())]
        self.assertEqual(skipped, [(int(n), why) for n, why in SKIPPED.findall(cpp.stderr)])
        self.assertEqual([n for n, _ in skipped],
                         [line for line, (_, kept) in enumerate(ROWS, 2) if not kept])
        self.assertEqual([(p.name, len(p.plates)) for p in pictures],
                         [("a.jpg", 2), ("e.jpg", 1), ("s.jpg", 1), ("t.jpg", 1), ("u.jpg", 1)])
        self.assertEqual((pictures[4].plates[0].text, pictures[4].plates[0].colour),
                         ("\u6caaC5", "blue"))

    def test_corners_come_from_a_ccpd_name_else_from_the_rectangle(self):
        ccpd = "025-95_113-154&383_386&473-386&473_177&454_154&383_363&402-0_0_22-37-15.jpg"
        cases = [  # name, corners (top-left, top-right, bottom-right, bottom-left)
            (ccpd, [(154, 383), (363, 402), (386, 473), (177, 454)]),
            ("025-95_113-154&383_386&473-386&473_177&454_154&383-0_0_22-37-15.jpg",
             [(10, 20), (30, 20), (30, 40), (10, 40)]),  # three points: not CCPD's
            ("cam-2024-01-02-gate-3-R&D.jpg", [(10, 20), (30, 20), (30, 40), (10, 40)]),
        ]
        with tempfile.TemporaryDirectory() as folder:
            write_folder(folder, [f"{name}\t\u4eacA11111\tblue\t10\t20\t30\t40\t0"
                                  for name, _ in cases])
            pictures = {p.name: p for p in platedata.read_folder(folder)}
        for name, corners in cases:
            np.testing.assert_allclose(pictures[name].plates[0].corners, corners, err_msg=name)

    def test_lines_may_end_in_cr_alone(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "labels.tsv"), "wb") as f:
                f.write(b"file\tplate\ra.jpg\t\xe6\xb2\xaaB1\rb.jpg\t\xe6\xb2\xaaB2\r")
            self.assertEqual([p.name for p in platedata.read_folder(folder)], ["a.jpg", "b.jpg"])

    def test_an_empty_labels_file_has_no_rows_and_an_unreadable_one_is_named(self):
        with tempfile.TemporaryDirectory() as top:
            empty = os.path.join(top, "empty")
            os.makedirs(empty)
            open(os.path.join(empty, "labels.tsv"), "wb").close()
            self.assertEqual(platedata.read_folder(empty), [])
            os.makedirs(os.path.join(top, "folder", "labels.tsv"))
            for folder in (os.path.join(top, "missing"), os.path.join(top, "folder")):
                with self.assertRaisesRegex(RuntimeError, re.escape(
                        f"cannot read the labels file {folder}/labels.tsv: ")):
                    platedata.read_folder(folder)


if __name__ == "__main__":
    unittest.main()
