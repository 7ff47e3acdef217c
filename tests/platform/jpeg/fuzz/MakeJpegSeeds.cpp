// Writes a few small JPEGs into the folder given, as fuzzing seeds.
#include <fstream>
#include <string>

#include "tests/support/JpegFixture.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  // The temporary stream is flushed and closed at the end of the statement, so each seed is
  // complete before the next begins. An ofstream creates no folders, so the folder given must
  // already exist.
  auto write = [&](const std::string& name, const fixture::Bytes& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  write("colour.jpg", fixture::MakeJpeg(40, 24));
  write("grey.jpg", fixture::MakeJpeg(24, 40, true));
  write("progressive.jpg", fixture::MakeJpeg(32, 32, false, true));
  write("damaged.jpg", fixture::DamageJpegEntropy(fixture::MakeJpeg(32, 64)));
  return 0;
}
