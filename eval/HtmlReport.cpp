#include "eval/HtmlReport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "common/Exception.h"
#include "common/ReadWholeFile.h"
#include "common/gbk/Gbk.h"
#include "eval/Analysis.h"
#include "eval/Comparison.h"
#include "eval/HtmlCharts.h"
#include "eval/ReportFile.h"
#include "eval/SummaryTable.h"

namespace eval {
namespace {

constexpr int kThumbnailWidth = 360;
const QColor kTruthColour(0, 200, 0);
const QColor kEngineColours[] = {QColor(230, 0, 0), QColor(0, 90, 255), QColor(255, 150, 0),
                                 QColor(200, 0, 200)};
const char* const kEngineCss[] = {"#e60000", "#005aff", "#ff9600", "#c800c8"};

std::string escape(const std::string& utf8) {
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string html(const std::string& gbkText) { return escape(gbk::toUtf8(gbkText)); }

bool isMiss(const ImageResult& r) {
  return r.error || (r.scored() && !r.score.exact.value_or(false)) ||
         r.score.falseAnswer.value_or(false);
}

bool enginesDiffer(const std::vector<EngineRun>& runs, size_t i) {
  for (const EngineRun& run : runs)
    if (run.images[i].text != runs[0].images[i].text) return true;
  return false;
}

void drawRect(QPainter& painter, const dataset::Rect& r, double scale, const QColor& colour) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  painter.setPen(QPen(colour, 2));
  painter.drawRect(QRectF(r.left * scale, r.top * scale, (r.right - r.left) * scale,
                          (r.bottom - r.top) * scale));
}

// Returns false when the image is no picture Qt can read.
bool writeThumbnail(const std::vector<EngineRun>& runs, size_t i, const std::string& diskPath) {
  const ImageResult& first = runs[0].images[i];
  // Read as bytes: a legacy GBK file name is no name Qt can open.
  std::vector<unsigned char> bytes;
  try {
    bytes = common::ReadWholeDiskFile(first.diskPath);
  } catch (const common::Exception&) {
    return false;
  }
  QImage picture = QImage::fromData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (picture.isNull()) return false;
  double scale = std::min(1.0, static_cast<double>(kThumbnailWidth) / picture.width());
  QImage thumbnail = picture.scaledToWidth(static_cast<int>(picture.width() * scale),
                                           Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB32);
  QPainter painter(&thumbnail);
  for (const dataset::Plate& plate : first.truth)
    if (plate.rect) drawRect(painter, *plate.rect, scale, kTruthColour);
  for (size_t e = 0; e < runs.size(); ++e) {
    const ImageResult& r = runs[e].images[i];
    if (r.answered()) drawRect(painter, rectFromCells(r.cells), scale, kEngineColours[e % 4]);
  }
  painter.end();
  // Encoded in memory and written by its bytes: a legacy GBK folder name is
  // no name Qt can open either.
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  if (!thumbnail.save(&buffer, "JPEG", 85))
    throw common::Exception("cannot encode the thumbnail " + gbk::fromDiskName(diskPath));
  writeReportFile(diskPath, jpeg.toStdString());
  return true;
}

std::string verdict(const ImageResult& r) {
  if (r.error) return "error";
  if (r.plateFree()) return r.answered() ? "false answer" : "clean";
  if (!r.scored()) return "unscored";
  if (r.score.exact.value_or(false)) return "exact";
  if (!r.answered()) return "no answer";
  return r.score.withinOne.value_or(false) ? "one off" : "wrong";
}

std::string entry(const std::vector<EngineRun>& runs, size_t i, const std::string& thumbnail) {
  const ImageResult& first = runs[0].images[i];
  std::string truth;
  for (const dataset::Plate& p : first.truth) truth += (truth.empty() ? "" : ", ") + html(p.text);
  std::string out = "<div class=\"card\">\n";
  out += thumbnail.empty() ? "<div class=\"nopic\">no picture</div>\n"
                           : "<img src=\"" + thumbnail + "\" alt=\"\">\n";
  out += "<div class=\"file\">" + html(first.file) + "</div>\n";
  out += "<div class=\"truth\">labelled: <b>" + (truth.empty() ? "-" : truth) + "</b></div>\n";
  for (size_t e = 0; e < runs.size(); ++e) {
    const ImageResult& r = runs[e].images[i];
    out += "<div class=\"read\" style=\"border-left-color:" + std::string(kEngineCss[e % 4]) +
           "\">" + "<b>" + (r.answered() ? html(r.text) : "(none)") + "</b> <span class=\"" +
           verdict(r) + "\">" + verdict(r) + "</span>";
    if (auto why = failureClass(r)) out += " <span class=\"class\">" + *why + "</span>";
    if (r.error) out += "<div class=\"error\">" + html(*r.error) + "</div>";
    out += "</div>\n";
  }
  return out + "</div>\n";
}

std::string share(int count, int of) {
  char text[48];
  if (of == 0) return "-";
  std::snprintf(text, sizeof text, "%d (%.1f%%)", count, 100.0 * count / of);
  return text;
}

// Per engine: its figures by plate colour, its confusions and its charts.
std::string analysisHtml(const std::vector<EngineRun>& runs) {
  std::string out;
  for (size_t e = 0; e < runs.size(); ++e) {
    const EngineRun& run = runs[e];
    const std::string css = kEngineCss[e % 4];
    out += "<h2 style=\"color:" + css + "\">" + html(run.engine) + "</h2>\n";
    out += "<table>\n<tr><th>colour</th><th>scored</th><th>answered</th><th>located</th>"
           "<th>exact</th><th>within one</th><th>province right</th><th>plate-free</th>"
           "<th>false answers</th></tr>\n";
    for (const auto& [colour, s] : summaryByColour(run.images))
      out += "<tr><th>" + escape(colour.empty() ? "none" : colour) + "</th><td>" +
             std::to_string(s.scored) + "</td><td>" + share(s.answered, s.scored) + "</td><td>" +
             (s.locatedApplies() ? share(s.located, s.scored) : kNotApplicable) + "</td><td>" + share(s.exact, s.scored) + "</td><td>" +
             share(s.withinOne, s.scored) + "</td><td>" + share(s.chineseCorrect, s.scored) +
             "</td><td>" + std::to_string(s.plateFree) + "</td><td>" +
             share(s.falseAnswers, s.plateFree) + "</td></tr>\n";
    out += "</table>\n<p>Most confused (labelled &rarr; read): ";
    std::vector<Confusion> confused = confusions(run.images);
    if (confused.empty()) out += "none";
    for (size_t i = 0; i < confused.size(); ++i)
      out += (i ? ", " : "") + html(confused[i].truth) + " &rarr; " + html(confused[i].read) +
             " (" + std::to_string(confused[i].count) + ")";
    out += "</p>\n<div class=\"charts\">" + histogramSvg(latencyHistogram(run.images), css) +
           confidenceCurveSvg(accuracyByConfidence(run.images), css) + "</div>\n";
  }
  return out;
}

std::string comparisonsHtml(const std::vector<EngineRun>& runs) {
  std::string out;
  for (const Comparison& c : compareEngines(runs)) {
    char p[32];
    std::snprintf(p, sizeof p, "%.4g", c.pValue);
    out += "<p>" + html(runs[c.first].engine) + " and " + html(runs[c.second].engine) +
           " read differently on " + std::to_string(c.differing.size()) +
           " images (shown first). Exact reads by one only: " + html(runs[c.first].engine) + " " +
           std::to_string(c.firstOnly) + ", " + html(runs[c.second].engine) + " " +
           std::to_string(c.secondOnly) + "; McNemar's exact test p = " + p + ".</p>\n";
  }
  return out;
}

std::string summaryHtml(const std::vector<EngineRun>& runs) {
  std::string out = "<table>\n";
  for (const SummaryRow& row : summaryRows(runs)) {
    out += "<tr><th>" + escape(row.label) + "</th>";
    for (size_t e = 0; e < row.cells.size(); ++e)
      out += (row.label == "engine" ? "<td style=\"color:" + std::string(kEngineCss[e % 4]) + "\">"
                                    : std::string("<td>")) +
             escape(row.cells[e]) + "</td>";
    out += "</tr>\n";
  }
  return out + "</table>\n";
}

const char* const kStyle = R"(<style>
body { font-family: sans-serif; margin: 16px; background: #f4f4f4; }
table { border-collapse: collapse; margin-bottom: 16px; background: #fff; }
th, td { border: 1px solid #ccc; padding: 3px 8px; text-align: right; }
th { text-align: left; }
.cards { display: flex; flex-wrap: wrap; gap: 10px; }
.card { background: #fff; border: 1px solid #ccc; padding: 6px; width: 360px;
        overflow-wrap: anywhere; }
.card img { display: block; max-width: 360px; }
.nopic { height: 60px; color: #888; }
.file { font-size: 12px; color: #555; margin-top: 4px; overflow-wrap: anywhere;
        white-space: pre-wrap; }
.read { border-left: 6px solid; padding-left: 6px; margin-top: 3px; }
.exact, .clean { color: #080; } .wrong, .error, .no, .false { color: #c00; }
.one { color: #b60; }
.unscored { color: #888; }
.error { font-size: 12px; }
.class { font-size: 12px; color: #555; }
.charts { display: flex; gap: 10px; margin-bottom: 16px; }
</style>
)";

// The folder, made unless it is there.
void makeFolder(const std::string& diskFolder) {
  if (::mkdir(diskFolder.c_str(), 0777) == 0) return;
  const int error = errno;
  struct stat status {};
  if (error == EEXIST && ::stat(diskFolder.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
    return;
  throw common::Exception("cannot make the folder " + gbk::fromDiskName(diskFolder) + ": " +
                          (error == EEXIST ? "a file of that name is there" : std::strerror(error)));
}

}  // namespace

std::vector<size_t> reportOrder(const std::vector<EngineRun>& runs) {
  std::vector<size_t> order(runs.empty() ? 0 : runs[0].images.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto rank = [&](size_t i) {
    if (runs.size() > 1 && enginesDiffer(runs, i)) return 0;
    for (const EngineRun& run : runs)
      if (isMiss(run.images[i])) return 1;
    return 2;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return rank(a) < rank(b); });
  return order;
}

void writeHtmlReport(const std::vector<EngineRun>& runs, const std::string& diskFolder) {
  std::string thumbnails = diskFolder + "/thumbnails";
  for (const std::string& folder : {diskFolder, thumbnails}) makeFolder(folder);
  std::string cards;
  for (size_t i : reportOrder(runs)) {
    char name[32];
    std::snprintf(name, sizeof name, "thumbnails/%04zu.jpg", i + 1);
    bool drawn = writeThumbnail(runs, i, diskFolder + "/" + name);
    cards += entry(runs, i, drawn ? name : "");
  }
  std::string legend = "<p>Rectangles: <span style=\"color:#00c800\">labelled</span>";
  for (size_t e = 0; e < runs.size(); ++e)
    legend += ", <span style=\"color:" + std::string(kEngineCss[e % 4]) + "\">" +
              html(runs[e].engine) + "</span>";
  writeReportFile(diskFolder + "/index.html",
                  "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
                  "<title>platebench-eval</title>\n" + std::string(kStyle) +
                      "</head><body>\n<h1>platebench-eval</h1>\n" + summaryHtml(runs) +
                      comparisonsHtml(runs) + analysisHtml(runs) +
                      legend + "</p>\n<div class=\"cards\">\n" + cards + "</div>\n</body></html>\n");
}

}  // namespace eval
