#include "eval/HtmlCharts.h"

#include <algorithm>
#include <cstdio>

namespace eval {
namespace {

constexpr int kWidth = 420, kHeight = 160, kLeft = 40, kBottom = 30;

std::string number(double value, const char* format = "%.4g") {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string text(double x, double y, const std::string& content, const char* anchor = "middle") {
  return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" font-size=\"10\" text-anchor=\"" +
         anchor + "\">" + content + "</text>";
}

// Read from bottom to top, along the vertical axis, so that a label longer
// than the margin is not cut.
std::string verticalText(double x, double y, const std::string& content) {
  return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" font-size=\"10\" "
         "text-anchor=\"middle\" transform=\"rotate(-90 " + number(x) + " " + number(y) + ")\">" +
         content + "</text>";
}

std::string frame(const std::string& xLabel, const std::string& yLabel) {
  const int plotBottom = kHeight - kBottom;
  return "<line x1=\"" + number(kLeft) + "\" y1=\"" + number(plotBottom) + "\" x2=\"" +
         number(kWidth - 5) + "\" y2=\"" + number(plotBottom) + "\" stroke=\"#333\"/>" +
         "<line x1=\"" + number(kLeft) + "\" y1=\"5\" x2=\"" + number(kLeft) + "\" y2=\"" +
         number(plotBottom) + "\" stroke=\"#333\"/>" +
         text((kLeft + kWidth) / 2.0, kHeight - 4, xLabel) + verticalText(12, kHeight / 2.0, yLabel);
}

std::string svg(const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(kWidth) + "\" height=\"" +
         number(kHeight) + "\" style=\"background:#fff\">" + body + "</svg>\n";
}

}  // namespace

std::string histogramSvg(const Histogram& h, const std::string& colour) {
  const double plotWidth = kWidth - kLeft - 10, plotHeight = kHeight - kBottom - 10;
  int most = std::max(1, *std::max_element(h.counts.begin(), h.counts.end()));
  double barWidth = plotWidth / static_cast<double>(std::max<size_t>(1, h.counts.size()));
  std::string body = frame("ms per call (bins of " + number(h.binMs) + " ms)", "calls");
  for (size_t i = 0; i < h.counts.size(); ++i) {
    double height = plotHeight * h.counts[i] / most;
    double x = kLeft + static_cast<double>(i) * barWidth;
    body += "<rect x=\"" + number(x + 1) + "\" y=\"" + number(kHeight - kBottom - height) +
            "\" width=\"" + number(barWidth - 2) + "\" height=\"" + number(height) +
            "\" fill=\"" + colour + "\"><title>" + number(static_cast<double>(i) * h.binMs) +
            " ms: " + std::to_string(h.counts[i]) + "</title></rect>";
    if (i % 5 == 0) body += text(x, kHeight - kBottom + 11, number(static_cast<double>(i) * h.binMs));
  }
  body += text(kLeft - 3, 14, std::to_string(most), "end");
  return svg(body);
}

std::string confidenceCurveSvg(const std::vector<CurvePoint>& curve, const std::string& colour) {
  const double plotWidth = kWidth - kLeft - 10, plotHeight = kHeight - kBottom - 10;
  int most = curve.empty() ? 1 : std::max(1, curve.back().images);
  std::string body = frame("answered images kept, most confident first", "exact %");
  std::string points;
  for (const CurvePoint& p : curve) {
    double x = kLeft + plotWidth * p.images / most;
    double y = kHeight - kBottom - plotHeight * p.exactShare;
    points += number(x) + "," + number(y) + " ";
    body += "<circle cx=\"" + number(x) + "\" cy=\"" + number(y) + "\" r=\"2.5\" fill=\"" +
            colour + "\"><title>confidence " + std::to_string(p.confidence) + " or more: " +
            number(100 * p.exactShare, "%.1f") + " % exact of " + std::to_string(p.images) +
            "</title></circle>";
  }
  body += "<polyline fill=\"none\" stroke=\"" + colour + "\" points=\"" + points + "\"/>";
  body += text(kLeft - 3, 14, "100", "end") + text(kLeft - 3, kHeight - kBottom, "0", "end") +
          text(kWidth - 10, kHeight - kBottom + 11, std::to_string(most), "end");
  return svg(body);
}

}  // namespace eval
