/*
 * Turns engine summaries into labelled rows of UTF-8 text and lays them out as an aligned table.
 * summaryRows formats every figure and adds one cell per run to each row; summaryTable then
 * measures all cells before it pads any, because a column's width depends on its widest entry.
 */
#include "eval/SummaryTable.h"

#include <algorithm>
#include <cstdio>

#include "common/gbk/Gbk.h"

namespace eval {
namespace {

// A zero total gives the bare count, which avoids dividing by zero; 3 of 8 gives "3 (37.5%)".
std::string share(int count, int of) {
  char text[64];
  if (of == 0) std::snprintf(text, sizeof text, "%d", count);
  else std::snprintf(text, sizeof text, "%d (%.1f%%)", count, 100.0 * count / of);
  return text;
}

// Located applies only where labels give rectangles.
std::string located(const Summary& s) {
  // The percentage is of the scored images, the same base as the text rows use.
  return s.locatedApplies() ? share(s.located, s.scored) : kNotApplicable;
}

std::string millis(const std::optional<double>& ms) {
  if (!ms) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f ms", *ms);
  return text;
}

std::string megabytes(double mb) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", mb);
  return text;
}

// Display width: a character outside ASCII takes two terminal cells.
size_t width(const std::string& utf8) {
  size_t cells = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped, so each character counts once, at
  // its first byte: a Chinese character followed by "B" is 4 bytes but 3 cells.
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) cells += c < 0x80 ? 1 : 2;
  return cells;
}

}  // namespace

std::vector<SummaryRow> summaryRows(const std::vector<EngineRun>& runs) {
  // The order here must match that of values below, since labels and figures are paired by index
  // alone. A row added to one list must be added to the other at the same place, or the loop reads
  // past values or shifts the figures.
  std::vector<SummaryRow> rows = {{"engine", {}},   {"images", {}},    {"not run", {}},
                                  {"scored", {}},
                                  {"answered", {}}, {"located", {}},   {"exact", {}},
                                  {"within one", {}}, {"province right", {}},
                                  {"plate-free", {}}, {"false answers", {}}, {"clean", {}},
                                  {"crashed", {}},  {"timed out", {}}, {"restarts", {}},
                                  {"median", {}},   {"95th percentile", {}},
                                  {"cold calls", {}}, {"cold median", {}},
                                  {"peak memory", {}}};
  for (const EngineRun& run : runs) {
    const Summary& s = run.summary;
    // The engine label is GBK and is converted here, because width counts UTF-8 bytes.
    std::string values[] = {gbk::toUtf8(run.engine),
                            std::to_string(s.images), std::to_string(s.notRun),
                            std::to_string(s.scored),
                            share(s.answered, s.scored), located(s),
                            share(s.exact, s.scored), share(s.withinOne, s.scored),
                            share(s.chineseCorrect, s.scored), std::to_string(s.plateFree),
                            share(s.falseAnswers, s.plateFree), share(s.clean, s.plateFree),
                            std::to_string(s.crashed),
                            std::to_string(s.timedOut), std::to_string(s.restarts),
                            millis(s.medianMs), millis(s.p95Ms), std::to_string(s.coldCalls),
                            millis(s.coldMs), megabytes(s.peakRssMb)};
    for (size_t i = 0; i < rows.size(); ++i) rows[i].cells.push_back(values[i]);
  }
  return rows;
}

std::string summaryTable(const std::vector<EngineRun>& runs) {
  std::vector<SummaryRow> rows = summaryRows(runs);
  // Column 0 holds the labels, so the cells of run i use widths[i + 1].
  std::vector<size_t> widths(runs.size() + 1, 0);
  for (const SummaryRow& row : rows) {
    widths[0] = std::max(widths[0], width(row.label));
    for (size_t i = 0; i < row.cells.size(); ++i)
      widths[i + 1] = std::max(widths[i + 1], width(row.cells[i]));
  }
  std::string table;
  for (const SummaryRow& row : rows) {
    // Labels are padded on the right and cells on the left, so figures line up at their right
    // edge. Padding is worked out from width, not size(), which would count bytes.
    table += row.label + std::string(widths[0] - width(row.label), ' ');
    for (size_t i = 0; i < row.cells.size(); ++i)
      table += "  " + std::string(widths[i + 1] - width(row.cells[i]), ' ') + row.cells[i];
    table += '\n';
  }
  return table;
}

}  // namespace eval
