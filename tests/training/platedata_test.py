"""platedata.py, the trainers' reader of labelled folders, splits a folder as
plate-split does. Needs numpy and OpenCV's Python module (platedata imports
them) and the path of plate-split in PLATE_SPLIT; skipped without the modules."""
import os
import subprocess
import sys
import tempfile
import unittest

try:
    import platedata
except ImportError as missing:
    print(f"skipped: {missing}")
    sys.exit(77)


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


if __name__ == "__main__":
    unittest.main()
