// What the training tools' command lines share: the options of the tools
// that render plates of every kind into a new folder (--out <new folder>
// [--per-kind N] [--seed S]), and making that folder.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace training {

struct KindSetOptions {
  std::string out;
  int perKind = 0;
  unsigned seed = 0;
};

// None, after printing the usage, when --out is missing, N is below 1, or
// an option is not one of these (a misspelt one would be lost silently).
inline std::optional<KindSetOptions> parseKindSetOptions(int argc, char** argv,
                                                         KindSetOptions defaults) {
  KindSetOptions options = defaults;
  bool understood = argc % 2 == 1;  // options and their values in pairs
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--out")) options.out = argv[i + 1];
    else if (!std::strcmp(argv[i], "--per-kind")) options.perKind = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--seed"))
      options.seed = static_cast<unsigned>(std::atoi(argv[i + 1]));
    else understood = false;
  }
  if (!understood || options.out.empty() || options.perKind < 1) {
    std::fprintf(stderr, "usage: %s --out <new folder> [--per-kind N] [--seed S]\n", argv[0]);
    return std::nullopt;
  }
  return options;
}

// Throws when the folder exists already, so that nothing is overwritten.
inline void makeNewFolder(const std::filesystem::path& folder) {
  if (std::filesystem::exists(folder))
    throw std::runtime_error(folder.string() + ": already exists; name a new folder");
  std::filesystem::create_directories(folder);
}

}  // namespace training
