// Runs a tool's command line in a shell and keeps its exit status and what
// it printed.
#pragma once

#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

struct ToolRun {
  int status = -1;  // -1 when it did not exit
  std::string printed, err;
};

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Its output is kept in dir while it runs.
inline ToolRun runTool(const TempDir& dir, const std::string& commandLine) {
  const std::filesystem::path printed = dir.path() / "printed.txt", err = dir.path() / "err.txt";
  const std::string command =
      commandLine + " > '" + printed.string() + "' 2> '" + err.string() + "'";
  const int raw = std::system(command.c_str());
  ToolRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.printed = readFile(printed);
  run.err = readFile(err);
  return run;
}
