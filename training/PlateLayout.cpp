#include "training/PlateLayout.h"

#include <opencv2/imgproc.hpp>

namespace training {
namespace {

double uniform(std::mt19937& random, double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(random);
}

// Single-row plates, 440 x 140: seven characters 45 x 90 at a 57 mm pitch,
// 25 mm from the top, 15.5 mm from the left edge; after the character
// `gapAfter` the step is 22 mm longer, and the dot (10 mm) sits in that gap.
PlateLayout singleRow(std::size_t gapAfter) {
  PlateLayout layout;
  layout.size = {440, 140};
  for (std::size_t i = 0; i < 7; ++i)
    layout.boxes.push_back({15.5 + 57.0 * static_cast<double>(i) + (i > gapAfter ? 22 : 0),
                            25, 45, 90});
  const CharacterBox& before = layout.boxes[gapAfter];
  const CharacterBox& after = layout.boxes[gapAfter + 1];
  layout.dot = cv::Point(static_cast<int>((before.x + before.width + after.x) / 2), 70);
  layout.rivets = {{100, 12}, {340, 12}};
  return layout;
}

// New-energy plates, 480 x 140: eight characters 43 x 90 at a 52 mm pitch,
// the second to the third 94 mm apart; no dot.
PlateLayout green() {
  PlateLayout layout;
  layout.size = {480, 140};
  for (std::size_t i = 0; i < 8; ++i)
    layout.boxes.push_back({15.5 + 52.0 * static_cast<double>(i) + (i >= 2 ? 42 : 0), 25, 43,
                            90});
  layout.rivets = {{110, 12}, {370, 12}};
  return layout;
}

// Double-row plates: the upper row the province and the letter either side
// of the dot, the lower row five characters.
PlateLayout doubleRow(cv::Size size, std::vector<CharacterBox> boxes, cv::Point dot,
                      std::vector<cv::Point> rivets) {
  PlateLayout layout;
  layout.size = size;
  layout.rows = 2;
  layout.boxes = std::move(boxes);
  layout.dot = dot;
  layout.rivets = std::move(rivets);
  return layout;
}

// Five lower-row characters of the given size at the given pitch.
std::vector<CharacterBox> withLowerRow(std::vector<CharacterBox> upper, double left, double pitch,
                                       int y, int width, int height) {
  for (int i = 0; i < 5; ++i) upper.push_back({left + pitch * i, y, width, height});
  return upper;
}

// The 440 x 220 plates' lower row: 65 x 110 at an 80 mm pitch.
std::vector<CharacterBox> withLargeLowerRow(std::vector<CharacterBox> upper) {
  return withLowerRow(std::move(upper), 27.5, 80, 90, 65, 110);
}

// Large vehicles' rear plates and trailers, 440 x 220: the upper row 80 x 60.
PlateLayout largeDoubleRow() {
  return doubleRow({440, 220}, withLargeLowerRow({{110, 15, 80, 60}, {250, 15, 80, 60}}),
                   {220, 45}, {{50, 45}, {390, 45}});
}

// Motorcycles, 220 x 140: the upper row 45 x 40, the lower row 32 x 78 at a
// 41 mm pitch.
PlateLayout motorcycle() {
  return doubleRow({220, 140},
                   withLowerRow({{50, 8, 45, 40}, {125, 8, 45, 40}}, 12.5, 41, 54, 32, 78),
                   {110, 28}, {{25, 28}, {195, 28}});
}

// Low-speed and agricultural vehicles, 300 x 165: the upper row 60 x 45,
// the lower row 45 x 90 at a 56 mm pitch.
PlateLayout lowSpeed() {
  return doubleRow({300, 165},
                   withLowerRow({{70, 10, 60, 45}, {170, 10, 60, 45}}, 16, 56, 65, 45, 90),
                   {150, 32}, {{35, 32}, {265, 32}});
}

// Armed police, rear, 440 x 220: WJ and the province in the upper row, no
// dot, and the lower row of the large plates.
PlateLayout armedPoliceDoubleRow() {
  PlateLayout layout = largeDoubleRow();
  layout.boxes = withLargeLowerRow({{115, 15, 50, 60}, {172, 15, 50, 60}, {240, 15, 80, 60}});
  layout.dot.reset();
  return layout;
}

// Armed police, 440 x 140: WJ, then the province character at half height,
// then five characters 43 x 90 at a 52 mm pitch.
PlateLayout armedPolice() {
  PlateLayout layout;
  layout.size = {440, 140};
  layout.boxes = {{15.5, 25, 45, 90}, {72.5, 25, 45, 90}, {127, 47, 38, 45}};
  for (int i = 0; i < 5; ++i) layout.boxes.push_back({172 + 52.0 * i, 25, 43, 90});
  layout.rivets = {{100, 12}, {340, 12}};
  return layout;
}

cv::Scalar grey(double level) { return cv::Scalar(level, level, level); }

// Paints are varied within these ranges (BGR).
cv::Scalar plateBlue(std::mt19937& r) {
  return {uniform(r, 130, 200), uniform(r, 40, 90), uniform(r, 0, 30)};
}
cv::Scalar plateYellow(std::mt19937& r) {
  return {uniform(r, 0, 40), uniform(r, 170, 210), uniform(r, 200, 245)};
}
cv::Scalar plateGreen(std::mt19937& r) {
  return {uniform(r, 60, 110), uniform(r, 170, 210), uniform(r, 40, 90)};
}
cv::Scalar plateWhite(std::mt19937& r) {
  const double level = uniform(r, 215, 250);
  return {level, level, level - uniform(r, 0, 10)};
}
cv::Scalar plateBlack(std::mt19937& r) { return grey(uniform(r, 10, 45)); }
cv::Scalar redInk(std::mt19937& r) {
  return {uniform(r, 20, 60), uniform(r, 20, 50), uniform(r, 170, 230)};
}

// The small new-energy plate fades from a white-green at the top to green.
cv::Mat greenGradient(cv::Size size, std::mt19937& r) {
  const cv::Scalar top(uniform(r, 200, 235), uniform(r, 235, 252), uniform(r, 200, 235));
  const cv::Scalar bottom = plateGreen(r);
  cv::Mat ground(size, CV_8UC3);
  for (int y = 0; y < size.height; ++y) {
    const double t = static_cast<double>(y) / (size.height - 1);
    ground.row(y).setTo(top * (1 - t) + bottom * t);
  }
  return ground;
}

cv::Mat groundOf(dataset::PlateKind kind, cv::Size size, std::mt19937& random) {
  switch (kind) {
    case dataset::PlateKind::Blue:
      return cv::Mat(size, CV_8UC3, plateBlue(random));
    case dataset::PlateKind::YellowSingleRow:
    case dataset::PlateKind::YellowDoubleRow:
    case dataset::PlateKind::YellowMotorcycle:
    case dataset::PlateKind::YellowLowSpeed:
      return cv::Mat(size, CV_8UC3, plateYellow(random));
    case dataset::PlateKind::GreenSmall:
      return greenGradient(size, random);
    case dataset::PlateKind::GreenLarge: {
      // Yellow under the province and the letter, green under the serial.
      cv::Mat ground(size, CV_8UC3, plateGreen(random));
      ground(cv::Rect(0, 0, 136, size.height)).setTo(plateYellow(random));
      return ground;
    }
    case dataset::PlateKind::WhitePolice:
    case dataset::PlateKind::WhiteArmedPolice:
    case dataset::PlateKind::WhiteArmedPoliceDoubleRow:
      return cv::Mat(size, CV_8UC3, plateWhite(random));
    case dataset::PlateKind::BlackHongKongMacau:
    case dataset::PlateKind::BlackEmbassy:
    case dataset::PlateKind::BlackConsulate:
    case dataset::PlateKind::BlackCivilAviation:
      return cv::Mat(size, CV_8UC3, plateBlack(random));
  }
  return {};
}

// White characters (and frame) on blue and black plates, black on the rest.
bool hasLightInk(dataset::PlateKind kind) {
  return kind == dataset::PlateKind::Blue || kind == dataset::PlateKind::BlackHongKongMacau ||
         kind == dataset::PlateKind::BlackEmbassy || kind == dataset::PlateKind::BlackConsulate ||
         kind == dataset::PlateKind::BlackCivilAviation;
}

// The characters printed in red: 警 of police plates, WJ of armed police
// plates, 使 of embassy and 领 of consulate plates.
std::vector<std::size_t> redPositions(dataset::PlateKind kind, std::size_t count) {
  switch (kind) {
    case dataset::PlateKind::WhitePolice:
    case dataset::PlateKind::BlackConsulate:
      return {count - 1};
    case dataset::PlateKind::WhiteArmedPolice:
    case dataset::PlateKind::WhiteArmedPoliceDoubleRow:
      return {0, 1};
    case dataset::PlateKind::BlackEmbassy:
      return {0};
    default:
      return {};
  }
}

}  // namespace

PlateLayout layoutOf(dataset::PlateKind kind) {
  switch (kind) {
    case dataset::PlateKind::YellowDoubleRow:
      return largeDoubleRow();
    case dataset::PlateKind::YellowMotorcycle:
      return motorcycle();
    case dataset::PlateKind::YellowLowSpeed:
      return lowSpeed();
    case dataset::PlateKind::WhiteArmedPoliceDoubleRow:
      return armedPoliceDoubleRow();
    case dataset::PlateKind::GreenSmall:
    case dataset::PlateKind::GreenLarge:
      return green();
    case dataset::PlateKind::WhiteArmedPolice:
      return armedPolice();
    case dataset::PlateKind::BlackEmbassy:
      return singleRow(3);  // 使014·578
    default:
      return singleRow(1);
  }
}

PlatePaint paintOf(dataset::PlateKind kind, const PlateLayout& layout, std::mt19937& random) {
  PlatePaint paint;
  paint.ground = groundOf(kind, layout.size, random);
  paint.frame = hasLightInk(kind) ? grey(uniform(random, 210, 255)) : grey(uniform(random, 0, 50));
  paint.inks.assign(layout.boxes.size(), paint.frame);
  const cv::Scalar red = redInk(random);
  for (std::size_t position : redPositions(kind, layout.boxes.size()))
    paint.inks[position] = red;
  return paint;
}

}  // namespace training
