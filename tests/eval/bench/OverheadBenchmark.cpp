// What platebench-eval adds per image on top of the engine's own time: the
// engine called directly in this process (the baseline) against the same
// engine called through a worker process and scored.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdlib>

#include "common/gbk/Gbk.h"
#include "engine/EngineLimits.h"
#include "engine/OutPutDLL.h"
#include "eval/Evaluation.h"

namespace {

const std::string kPath = gbk::fromUtf8("/tmp/京A12345.jpg");

void DirectCall(benchmark::State& state) {
  void* library = ::dlopen(SCRIPTED_ENGINE, RTLD_NOW | RTLD_LOCAL);
  if (!library) return state.SkipWithError(::dlerror());
  auto init = reinterpret_cast<decltype(&Delphi_InitGetPlate)>(::dlsym(library, "Delphi_InitGetPlate"));
  auto recognise =
      reinterpret_cast<decltype(&Delphi_GetPlateCarInfo)>(::dlsym(library, "Delphi_GetPlateCarInfo"));
  init(gbk::fromUtf8("粤").c_str(), engine::kFrameWidth, engine::kFrameHeight);
  char result[engine::kResultBufferSize];
  uint16_t top, left, bottom, right;
  for (auto _ : state) {
    result[0] = '\0';
    top = left = bottom = right = 0;
    recognise(kPath.c_str(), result, &top, &left, &bottom, &right, 4);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(DirectCall);

void ThroughWorker(benchmark::State& state) {
  eval::EngineProcess engine({EVAL_PROGRAM, SCRIPTED_ENGINE, 4, gbk::fromUtf8("粤"),
                              std::chrono::seconds(10)});
  eval::LabelledImage image{{gbk::fromUtf8("京A12345.jpg"), "/tmp/京A12345.jpg", kPath, {}},
                            {{gbk::fromUtf8("京A12345"), dataset::Rect{20, 10, 120, 40}}}};
  for (auto _ : state) {
    eval::ImageResult result = eval::resultOf(image, engine.recognise(kPath, true));
    if (!result.score.exact.value_or(false)) return state.SkipWithError("not read");
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(ThroughWorker);

// A folder of 40 images that each keep a core busy for 10 ms in the engine,
// scored with 1 or 2 jobs: images per second.
void ScoreFolder(benchmark::State& state) {
  size_t jobs = static_cast<size_t>(state.range(0));
  std::vector<eval::LabelledImage> images;
  for (size_t i = 0; i < 40; ++i) {
    std::string name = "busy-" + std::to_string(i) + ".jpg";
    images.push_back({{name, "/tmp/" + name, "/tmp/" + name, {name}}, {}});
  }
  eval::Evaluation evaluation(
      {{EVAL_PROGRAM, SCRIPTED_ENGINE, 4, gbk::fromUtf8("粤"), std::chrono::seconds(10)}},
      {"scripted"}, jobs);
  for (auto _ : state) {
    auto runs = evaluation.run(images, nullptr, nullptr);
    benchmark::DoNotOptimize(runs);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * images.size()));
}
BENCHMARK(ScoreFolder)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Once per engine, and again after each crash or time-out.
void StartWorker(benchmark::State& state) {
  for (auto _ : state) {
    eval::EngineProcess engine({EVAL_PROGRAM, SCRIPTED_ENGINE, 4, gbk::fromUtf8("粤"),
                                std::chrono::seconds(10)});
    benchmark::DoNotOptimize(engine);
  }
}
BENCHMARK(StartWorker)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
