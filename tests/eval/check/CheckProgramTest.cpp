// platebench-eval check run as an engine author runs it: on the default
// engine, and on the recording engine making each fault it can be scripted to.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;

struct CheckRun {
  int status = -1;
  std::string out;
  json report;

  const json& check(const std::string& name) const {
    for (const json& c : report["checks"])
      if (c["name"] == name) return c;
    throw std::runtime_error("no check " + name);
  }
  std::vector<std::string> failed() const {
    std::vector<std::string> names;
    for (const json& c : report["checks"])
      if (!c["passed"].get<bool>()) names.push_back(c["name"]);
    return names;
  }
};

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

CheckRun runCheck(const std::string& engine, const std::string& fault,
                  const std::string& options = "", const std::string& environment = "") {
  TempDir dir;
  const std::string report = dir.path().string() + "/check.json", out = dir.path().string() + "/out";
  const std::string command = environment + "RECORDING_ENGINE_FAULT='" + fault + "' '" EVAL_PROGRAM
                              "' check --engine '" + engine + "' --json '" + report + "' " +
                              options + " > '" + out + "'";
  CheckRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = slurp(out);
  if (std::filesystem::exists(report)) run.report = json::parse(slurp(report));
  return run;
}

TEST(EngineCheck, TheDefaultEnginePassesEveryCheck) {
  CheckRun run = runCheck(DEFAULT_ENGINE, "", "--timeout 120");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(run.failed().empty()) << run.out;
  EXPECT_GE(run.report["checks"].size(), 18u);
  EXPECT_NE(run.out.find("checks passed"), std::string::npos);
}

TEST(EngineCheck, AnEngineAnsweringNothingPasses) {
  CheckRun run = runCheck(RECORDING_ENGINE, "");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(run.report["passed"].get<bool>());
}

// A helper process the engine starts keeps the check's report pipe open;
// each check still ends with its own verdict.
TEST(EngineCheck, AHelperTheEngineStartsChangesNoVerdict) {
  CheckRun alone = runCheck(SCRIPTED_ENGINE, "", "--timeout 5");
  CheckRun helped = runCheck(SCRIPTED_ENGINE, "", "--timeout 5", "SCRIPTED_ENGINE_HELPER=1 ");
  ASSERT_FALSE(alone.report.is_null()) << alone.out;
  EXPECT_EQ(helped.status, alone.status) << helped.out;
  for (const json& c : alone.report["checks"]) {
    SCOPED_TRACE(c["name"].get<std::string>());
    EXPECT_EQ(helped.check(c["name"])["passed"], c["passed"]) << helped.out;
  }
}

TEST(EngineCheck, AMissingFunctionIsNamed) {
  CheckRun run = runCheck(ENGINE_WITHOUT_VTGETPLATE, "");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.check("exports")["reason"], "not exported: Delphi_VTGetPlate");
  EXPECT_NE(run.check("jpeg")["reason"].get<std::string>().find("Delphi_VTGetPlate is not exported"),
            std::string::npos);
  EXPECT_TRUE(run.check("frame")["passed"].get<bool>());
  EXPECT_NE(run.out.find("FAIL    not exported: Delphi_VTGetPlate"), std::string::npos) << run.out;
}

TEST(EngineCheck, ABadCommandLineIsRefused) {
  EXPECT_EQ(runCheck("/nonexistent/libOutPutDLL.so", "").status, 2);
  EXPECT_EQ(runCheck(RECORDING_ENGINE, "", "--timeout 0").status, 2);
}

struct FaultCase {
  std::string fault;
  std::string check;   // a check that must fail
  std::string reason;  // a part of its reason
  std::string options = "";
};

class EngineFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(EngineFault, FailsItsCheckWithTheReason) {
  const FaultCase& c = GetParam();
  CheckRun run = runCheck(RECORDING_ENGINE, c.fault, c.options);
  EXPECT_EQ(run.status, 1) << run.out;
  const json& check = run.check(c.check);
  EXPECT_FALSE(check["passed"].get<bool>()) << run.out;
  EXPECT_NE(check["reason"].get<std::string>().find(c.reason), std::string::npos) << run.out;
  EXPECT_TRUE(run.check("exports")["passed"].get<bool>());
}

INSTANTIATE_TEST_SUITE_P(
    RecordingEngine, EngineFault,
    ::testing::Values(
        FaultCase{"refuse-init", "init", "returned -1"},
        FaultCase{"crash", "jpeg", "crashed (SIGABRT) while calling Delphi_GetPlateCarInfo on scene.jpg"},
        FaultCase{"hang", "fifo", "no answer within 2 s while calling Delphi_GetPlateCarInfo on fifo.jpg",
                  "--timeout 2"},
        FaultCase{"unterminated", "png", "no NUL within its 500 bytes"},
        FaultCase{"overflow", "bmp", "wrote past the 500-byte result buffer"},
        FaultCase{"ascii-start", "frame", "does not begin with a two-byte GBK character"},
        FaultCase{"not-gbk", "gbk-path", "not GBK: byte 0xFF at offset 8"},
        FaultCase{"wide-cell", "jpeg", "more than 16 bits through the top cell"},
        FaultCase{"inside-out", "jpeg", "inside out"},
        FaultCase{"outside", "frame", "outside the 768 x 288 picture"},
        FaultCase{"varying", "same-answer", "twice"},
        FaultCase{"keeps-address", "no-kept-address",
                  "with the buffers of the earlier calls made inaccessible"},
        FaultCase{"memory", "jpeg", "above the bound of 300 MB", "--max-memory 300"},
        FaultCase{"crash-free", "free-last", "crashed (SIGABRT) while calling Delphi_FreeGetPlate"}),
    [](const auto& p) {
      std::string name;
      for (char c : p.param.fault) name += c == '-' ? '_' : c;
      return name;
    });

}  // namespace
