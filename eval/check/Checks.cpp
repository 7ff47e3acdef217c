/*
 * Defines the list of engine checks and the functions behind them. Apart from exports and init, a
 * check initialises the engine, makes recognition calls through the EngineUnderCheck in its
 * context, tests the records they leave, frees the engine and returns a note. A broken rule leaves
 * by CheckFailure and skips the free, which is affordable because the check has a process of its
 * own. The list is built once per process and searched by name, which is how a worker finds the
 * check it was started for.
 */
#include "eval/check/Checks.h"

#include "common/gbk/Gbk.h"
#include "engine/EngineLimits.h"
#include "eval/check/CheckPictures.h"

namespace eval::check {
namespace {

constexpr int32_t kModeCode = 4;  // a single JPG picture, the window's mode at start

// The engine gets the file name's bytes as they are on disk; shown gives the same name in UTF-8
// for messages.
std::string pathOf(const CheckContext& context, const CheckInput& input) {
  return context.folder + "/" + input.fileName;
}

std::string shown(const CheckInput& input) { return gbk::toUtf8(input.fileName); }

// The rules every answer is held to; the rectangle only when a plate was read.
void requireSound(const CallRecord& record, int width, int height) {
  // The first problem found is the one reported. The text is taken from the result only after
  // resultProblem has found nothing wrong with it.
  auto problem = resultProblem(record.result);
  if (!problem) problem = cellsProblem(record.cells);
  if (!problem && !noPlate(resultText(record.result)))
    problem = rectangleProblem(record.cells, width, height);
  if (problem) throw CheckFailure(record.call + ": " + *problem);
}

std::string readNote(const CallRecord& record) {
  const std::string text = resultText(record.result);
  return noPlate(text) ? "no plate" : "read " + gbk::toUtf8(text);
}

// Gathers the missing names before failing, so one run tells of them all.
std::string exports(CheckContext& context, const CheckInput*) {
  std::string missing;
  for (const std::string& name : context.engine.missingFunctions())
    missing += (missing.empty() ? "" : ", ") + name;
  if (!missing.empty()) throw CheckFailure("not exported: " + missing);
  return "";
}

std::string initialise(CheckContext& context) {
  const int32_t status = context.engine.init();
  // Zero and positive values count as success: 0 gives the note "returned 0".
  if (status < 0)
    throw CheckFailure("Delphi_InitGetPlate returned " + std::to_string(status) +
                       ", which platebench-eval takes for a failed initialisation");
  return "returned " + std::to_string(status);
}

std::string init(CheckContext& context, const CheckInput*) {
  std::string note = initialise(context);
  context.engine.free();
  return note;
}

// The recognition in between makes the free follow real work and not a bare initialisation.
std::string freeLast(CheckContext& context, const CheckInput*) {
  initialise(context);
  const CheckInput& scene = sceneJpeg();
  requireSound(context.engine.getPlateCarInfo(pathOf(context, scene), shown(scene), kModeCode),
               scene.width, scene.height);
  context.engine.free();
  return "";
}

std::string secondInit(CheckContext& context, const CheckInput*) {
  freeLast(context, nullptr);
  // Called directly and not through initialise, because a negative status is an allowed answer
  // here: -1 gives the note "refused (returned -1)". An engine that accepts must then recognise
  // the scene soundly once more.
  const int32_t again = context.engine.init();
  if (again < 0) return "refused (returned " + std::to_string(again) + ")";
  const CheckInput& scene = sceneJpeg();
  CallRecord record = context.engine.getPlateCarInfo(pathOf(context, scene), shown(scene), kModeCode);
  requireSound(record, scene.width, scene.height);
  context.engine.free();
  return "works: " + readNote(record);
}

// Both calls that take a path, on one input.
std::string byPath(CheckContext& context, const CheckInput* input) {
  initialise(context);
  const std::string path = pathOf(context, *input);
  // Both calls share one initialisation, and the note is taken from this first one.
  CallRecord byMode = context.engine.getPlateCarInfo(path, shown(*input), kModeCode);
  requireSound(byMode, input->width, input->height);
  requireSound(context.engine.vtGetPlate(path, shown(*input)), input->width, input->height);
  context.engine.free();
  return readNote(byMode);
}

std::string frame(CheckContext& context, const CheckInput*) {
  initialise(context);
  CallRecord record = context.engine.runPlate(readFrame(context.folder));
  requireSound(record, engine::kFrameWidth, engine::kFrameHeight);
  context.engine.free();
  return readNote(record) + ", confidence " + std::to_string(record.returned);
}

void requireSame(const CallRecord& first, const CallRecord& second) {
  const std::string a = resultText(first.result), b = resultText(second.result);
  if (a != b)
    throw CheckFailure(first.call + " twice: \"" + gbk::toUtf8(a) + "\", then \"" +
                       gbk::toUtf8(b) + "\"");
  // The texts are equal by now, so testing one of them covers both. Without a plate the cells are
  // not compared, but the returned values still have to match.
  if (!noPlate(a) && first.cells != second.cells)
    throw CheckFailure(first.call + " twice: two different rectangles");
  if (first.returned != second.returned)
    throw CheckFailure(first.call + " twice: returned " + std::to_string(first.returned) +
                       ", then " + std::to_string(second.returned));
}

std::string sameAnswer(CheckContext& context, const CheckInput*) {
  initialise(context);
  const CheckInput& scene = sceneJpeg();
  const std::string path = pathOf(context, scene);
  requireSame(context.engine.getPlateCarInfo(path, shown(scene), kModeCode),
              context.engine.getPlateCarInfo(path, shown(scene), kModeCode));
  // The pixels are read once and handed over twice, so a difference cannot come from the input.
  const std::vector<unsigned char> pixels = readFrame(context.folder);
  requireSame(context.engine.runPlate(pixels), context.engine.runPlate(pixels));
  context.engine.free();
  return "";
}

// A kept address is used at a later call, or at the free: the access faults.
std::string noKeptAddress(CheckContext& context, const CheckInput*) {
  // Switched on before initialise, so that the buffer of the province prefix is covered too.
  context.engine.poisonAfterEachCall(true);
  initialise(context);
  const CheckInput& scene = sceneJpeg();
  const std::string path = pathOf(context, scene);
  const std::vector<unsigned char> pixels = readFrame(context.folder);
  // The second round is needed for an address that one function keeps and that same function alone
  // uses again: it faults when the function is called the second time.
  for (int round = 0; round < 2; ++round) {
    requireSound(context.engine.getPlateCarInfo(path, shown(scene), kModeCode), scene.width,
                 scene.height);
    requireSound(context.engine.vtGetPlate(path, shown(scene)), scene.width, scene.height);
    requireSound(context.engine.runPlate(pixels), engine::kFrameWidth, engine::kFrameHeight);
  }
  context.engine.free();
  return "";
}

std::vector<Check> makeChecks() {
  std::vector<Check> checks = {
      {"exports", "the five functions are exported", exports},
      {"init", "Delphi_InitGetPlate(\"粤\", 768, 288) returns", init},
      {"free-last", "Delphi_FreeGetPlate is accepted as the last call", freeLast},
      {"second-init", "initialising again after the free works or is refused", secondInit},
  };
  // Each check keeps the address of its input, so the loop must go by reference, and the vectors
  // behind checkPictures and hostileInputs must stay in place as long as this list is used.
  for (const CheckInput& input : checkPictures())
    checks.push_back({input.name, input.what + " by path, both calls", byPath, &input});
  checks.push_back({"frame", "Delphi_RunPlate on a 768 x 288 frame of the scene", frame});
  // Hostile inputs are held to the same rules as pictures: both calls have to return and leave
  // sound buffers, and "no plate" is an accepted answer. A call that blocks, as opening a FIFO
  // without a writer can, ends at the runner's time limit.
  for (const CheckInput& input : hostileInputs())
    checks.push_back({input.name, input.what + " by path, both calls", byPath, &input});
  checks.push_back({"same-answer", "the same file and frame twice give the same answer", sameAnswer});
  checks.push_back({"no-kept-address",
                    "every buffer is made inaccessible when its call returns; calls go on",
                    noKeptAddress});
  return checks;
}

}  // namespace

const std::vector<Check>& allChecks() {
  // Built on first use and kept until the process ends, so the pointers findCheck returns stay
  // valid.
  static const std::vector<Check> checks = makeChecks();
  return checks;
}

// The first match wins, so names have to be unique. An unknown name gives null, which
// runCheckWorker reports as a failure.
const Check* findCheck(const std::string& name) {
  for (const Check& check : allChecks())
    if (check.name == name) return &check;
  return nullptr;
}

}  // namespace eval::check
