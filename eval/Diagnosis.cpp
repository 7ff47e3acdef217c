/*
 * Looks for a failure shared by a whole run, which points to the setup and not to single images.
 * Results marked notRun are dropped first; then a common error is tried, and after it a complete
 * lack of answers. The first match gives the warning, with a hint drawn from the file names.
 */
#include "eval/Diagnosis.h"

#include <algorithm>
#include <iterator>

#include "common/gbk/Gbk.h"

namespace eval {
namespace {

bool allAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string hint(const std::vector<LabelledImage>& images) {
  // One name with a byte of 0x80 or more is enough to bring up the path encoding.
  bool foreignNames = std::any_of(images.begin(), images.end(), [](const LabelledImage& i) {
    return !allAscii(i.file.name);
  });
  if (foreignNames)
    return gbk::fromUtf8(
        "; the engine is handed GBK paths, as the window hands them: an engine that "
        "opens paths as UTF-8 cannot open those with Chinese characters");
  return gbk::fromUtf8("; check that the engine can read these files in this mode");
}

}  // namespace

std::optional<std::string> uniformFailure(const EngineRun& run,
                                          const std::vector<LabelledImage>& images) {
  // Images the engine was not given tell nothing of it.
  std::vector<ImageResult> results;
  std::copy_if(run.images.begin(), run.images.end(), std::back_inserter(results),
               [](const ImageResult& r) { return !r.notRun; });
  // A single result shows no pattern; the check also keeps front() below from being called on an
  // empty vector.
  if (results.size() < 2) return std::nullopt;
  const std::string count = std::to_string(results.size());
  const std::optional<std::string>& error = results.front().error;
  // The optionals are compared whole, so one image without an error, or with another message,
  // rules this case out.
  bool sameError = error && std::all_of(results.begin(), results.end(), [&](const ImageResult& r) {
                     return r.error == error;
                   });
  if (sameError)
    return "the engine " + run.engine + " failed all " + count + " images the same way: " +
           *error + hint(images);
  bool anyAnswer = std::any_of(results.begin(), results.end(),
                               [](const ImageResult& r) { return r.answered(); });
  // Where no label has a plate text, silence may be the right answer and brings no warning.
  bool anyPlate = std::any_of(results.begin(), results.end(), [](const ImageResult& r) {
    return std::any_of(r.truth.begin(), r.truth.end(),
                       [](const dataset::Plate& p) { return !p.text.empty(); });
  });
  if (!anyAnswer && anyPlate)
    return "the engine " + run.engine + " answered none of the " + count + " images" +
           hint(images);
  return std::nullopt;
}

}  // namespace eval
