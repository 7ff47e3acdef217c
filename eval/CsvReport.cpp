/*
 * Flattens the runs into rows, engine by engine and then image by image, turning GBK texts into
 * UTF-8 before they are checked for quoting.
 */
#include "eval/CsvReport.h"

#include <sstream>

#include "common/gbk/Gbk.h"

namespace eval {
namespace {

// RFC 4180: a field with a comma, quote or line break is quoted.
std::string field(const std::string& utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
  std::string quoted = "\"";
  // A quote inside the field is doubled: a"b comes out as "a""b".
  for (char c : utf8) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// Keeps three states apart, so that a measure that does not apply is not read as a failed one.
std::string flag(const std::optional<bool>& value) {
  return value ? (*value ? "1" : "0") : kNotApplicable;
}

}  // namespace

std::string toCsv(const std::vector<EngineRun>& runs) {
  std::ostringstream out;
  out << "engine,file,truth,text,top,left,bottom,right,ms,cold,confidence,located,exact,"
         "within_one,chinese_correct,error,false_answer\r\n";
  for (const EngineRun& run : runs)
    for (const ImageResult& r : run.images) {
      std::string truth;
      // Several plates share one field, as in A|B, so an image still takes a single row.
      for (const dataset::Plate& p : r.truth)
        truth += (truth.empty() ? "" : "|") + gbk::toUtf8(p.text);
      out << field(gbk::toUtf8(run.engine)) << ',' << field(gbk::toUtf8(r.file))
          << ',' << field(truth) << ',' << field(gbk::toUtf8(r.text));
      for (uint16_t cell : r.cells) out << ',' << cell;
      // A result without a time leaves the column empty, since 0 would look like a measurement.
      out << ',' << (r.ms ? std::to_string(*r.ms) : "") << ',' << (r.cold ? "1" : "0") << ','
          << r.confidence << ',' << flag(r.score.located) << ','
          << flag(r.score.exact) << ',' << flag(r.score.withinOne) << ','
          << flag(r.score.chineseCorrect) << ',' << field(r.error ? gbk::toUtf8(*r.error) : "")
          << ',' << flag(r.score.falseAnswer) << "\r\n";
    }
  return out.str();
}

}  // namespace eval
