#include "eval/RunHeader.h"

#include <QCryptographicHash>

#include "common/gbk/Gbk.h"

namespace eval {
namespace {

std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) out += (out.empty() ? "" : ", ") + text;
  return out;
}

std::string labelsText(const std::optional<std::string>& sha256) {
  return sha256 ? "a labels file of SHA-256 " + sha256->substr(0, 12) : "no labels file";
}

}  // namespace

std::string partText(const std::optional<Shard>& part) {
  return part ? std::to_string(part->index) + "/" + std::to_string(part->count) : "all";
}

std::string differences(const RunHeader& a, const std::string& aWhere,
                                     const RunHeader& b, const std::string& bWhere,
                                     bool withPart) {
  std::string found;
  auto compare = [&](const char* what, const std::string& inA, const std::string& inB) {
    if (inA != inB)
      found += (found.empty() ? "the " : "; the ") + std::string(what) + " (" + inA + " " +
               aWhere + ", " + inB + " " + bWhere + ")";
  };
  compare("folder", gbk::fromDiskPath(a.folder), gbk::fromDiskPath(b.folder));
  compare("mode", std::to_string(a.mode), std::to_string(b.mode));
  compare("province prefix", a.prefix, b.prefix);
  compare("engines", joined(a.engines), joined(b.engines));
  compare("labels", labelsText(a.labels), labelsText(b.labels));
  if (withPart) compare("part", partText(a.part), partText(b.part));
  return found;
}

std::string sha256Of(std::string_view bytes) {
  QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return QCryptographicHash::hash(view, QCryptographicHash::Sha256).toHex().toStdString();
}

}  // namespace eval
