/*
 * Draws number plates from text and sets them into synthetic street scenes. The constructor loads
 * the fonts once; a plate is painted flat, warped into a 640 x 480 scene and then degraded by
 * light, blur, noise and JPEG loss. Plates asked for by colour and by kind share the character
 * drawing and the scene step, but only those by kind get rivets and a chance of night light or
 * glare. Geometry, colours and effects draw on the caller's generator, while randu and randn use
 * OpenCV's own.
 */
#include "training/PlateRenderer.h"

#include "dataset/PlateAlphabet.h"
#include "training/PhotoEffects.h"

#include <opencv2/freetype.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace training {
namespace {

const char* const kChineseFonts[] = {
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/arphic/uming.ttc"};
const char* const kLatinFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"};

// Replaces OpenCV's exception by one that names the path, so a font that fails to load stops the
// renderer's construction with a readable message.
cv::Ptr<cv::freetype::FreeType2> loadFont(const char* path) {
  auto font = cv::freetype::createFreeType2();
  try {
    font->loadFontData(path, 0);
  } catch (const cv::Exception&) {
    throw std::runtime_error(std::string(path) + ": cannot load the font");
  }
  return font;
}

double uniform(std::mt19937& random, double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(random);
}

// The ink of one glyph, white on black, cut to its bounding box.
cv::Mat glyph(cv::freetype::FreeType2& font, const std::string& character,
              bool bold) {
  // A height of 110 from (16, 16) leaves a margin on the 160-pixel canvas, so the strokes have
  // room to thicken.
  cv::Mat colour(160, 160, CV_8UC3, cv::Scalar::all(0)), canvas;
  font.putText(colour, character, cv::Point(16, 16), 110, cv::Scalar::all(255),
               -1, cv::LINE_AA, false);
  cv::cvtColor(colour, canvas, cv::COLOR_BGR2GRAY);
  if (bold)
    cv::dilate(canvas, canvas,
               cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(5, 5)));
  std::vector<cv::Point> ink;
  // Antialiased pixels of 40 or less do not count, so a faint fringe does not widen the box that
  // is later scaled.
  cv::findNonZero(canvas > 40, ink);
  // A character that leaves no ink gives an empty matrix, which drawCharacters skips.
  if (ink.empty()) return {};
  return canvas(cv::boundingRect(ink)).clone();
}

}  // namespace

struct PlateRenderer::Fonts {
  std::vector<cv::Ptr<cv::freetype::FreeType2>> chinese, latin;
};

PlateRenderer::PlateRenderer() : fonts_(new Fonts) {
  try {
    for (const char* path : kChineseFonts) fonts_->chinese.push_back(loadFont(path));
    for (const char* path : kLatinFonts) fonts_->latin.push_back(loadFont(path));
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the fonts loaded so
    // far are freed here.
    delete fonts_;
    throw;
  }
}

PlateRenderer::~PlateRenderer() { delete fonts_; }

cv::Mat PlateRenderer::renderPlate(const std::string& text, PlateColour colour,
                                   std::mt19937& random) {
  const bool blue = colour == PlateColour::Blue;
  const cv::Scalar background =
      blue ? cv::Scalar(uniform(random, 130, 200), uniform(random, 40, 90),
                        uniform(random, 0, 30))
           : cv::Scalar(uniform(random, 0, 40), uniform(random, 170, 210),
                        uniform(random, 200, 245));
  const double inkLevel = blue ? uniform(random, 210, 255) : uniform(random, 0, 50);
  const cv::Scalar ink(inkLevel, inkLevel, inkLevel);
  cv::Mat plate(140, 440, CV_8UC3, background);
  cv::rectangle(plate, cv::Rect(4, 4, 432, 132), ink, 3, cv::LINE_AA);
  // Both colours take their character boxes from this one layout; its rivets are not drawn here.
  PlateLayout layout = layoutOf(dataset::PlateKind::Blue);
  // Six millimetres left of the gap's centre: kept where the classifiers'
  // training plates have always had it.
  layout.dot = cv::Point(128, 70);
  drawCharacters(plate, layout, std::vector<cv::Scalar>(layout.boxes.size(), ink), ink, text,
                 random);
  return plate;
}

cv::Mat PlateRenderer::renderPlate(dataset::PlateKind kind, const std::string& text,
                                   std::mt19937& random) {
  // The layout comes first because the paint depends on it: the ground has its size, and there is
  // one ink per box, which drawCharacters relies on when it indexes them.
  const PlateLayout layout = layoutOf(kind);
  const PlatePaint paint = paintOf(kind, layout, random);
  cv::Mat plate = paint.ground.clone();
  cv::rectangle(plate, cv::Rect(4, 4, layout.size.width - 8, layout.size.height - 8),
                paint.frame, 3, cv::LINE_AA);
  drawCharacters(plate, layout, paint.inks, paint.frame, text, random);
  const double metal = uniform(random, 120, 210);
  for (const cv::Point& rivet : layout.rivets) {
    cv::circle(plate, rivet, 6, cv::Scalar::all(metal), -1, cv::LINE_AA);
    cv::circle(plate, rivet, 6, cv::Scalar::all(metal * 0.5), 1, cv::LINE_AA);
    cv::circle(plate, rivet + cv::Point(-2, -2), 2, cv::Scalar::all(245), -1, cv::LINE_AA);
  }
  return plate;
}

// Pairs characters with boxes in reading order and stops at the shorter list, so surplus text is
// not drawn and surplus boxes stay bare. The weight and the two fonts are picked once, which keeps
// the characters of a plate alike.
void PlateRenderer::drawCharacters(cv::Mat& plate, const PlateLayout& layout,
                                   const std::vector<cv::Scalar>& inks,
                                   const cv::Scalar& dotInk, const std::string& text,
                                   std::mt19937& random) {
  const auto characters = dataset::splitCharacters(text);
  const auto pick = [&](const auto& fonts) -> cv::freetype::FreeType2& {
    return *fonts[std::uniform_int_distribution<std::size_t>(0, fonts.size() - 1)(random)];
  };
  const bool bold = uniform(random, 0, 1) < 0.5;
  cv::freetype::FreeType2& chineseFont = pick(fonts_->chinese);
  cv::freetype::FreeType2& latinFont = pick(fonts_->latin);
  for (std::size_t i = 0; i < characters.size() && i < layout.boxes.size(); ++i) {
    const CharacterBox& box = layout.boxes[i];
    // In UTF-8 an ASCII letter or digit takes one byte and a Chinese character several, so the
    // length selects the font.
    const bool chinese = characters[i].size() > 1;
    cv::Mat ink8 = glyph(chinese ? chineseFont : latinFont,
                         characters[i], bold);
    if (ink8.empty()) continue;
    // A narrow character (below 5/9 of the box's width, such as 1) keeps
    // its own width.
    const double naturalWidth = box.height * static_cast<double>(ink8.cols) / ink8.rows;
    // In a 45 x 90 box the limit is 25: ink of 20 x 100 scales to 18 wide and stays so, while ink
    // of 60 x 100 would be 54 and is squeezed to 45.
    const double narrow = box.width * 5.0 / 9.0;
    const int width = static_cast<int>(naturalWidth < narrow ? naturalWidth : box.width);
    cv::Mat scaled;
    cv::resize(ink8, scaled, cv::Size(std::max(width, 4), box.height), 0, 0, cv::INTER_AREA);
    const int left = static_cast<int>(box.x + (box.width - scaled.cols) / 2);
    const cv::Rect cell(left, box.y, scaled.cols, box.height);
    // This is a view into the plate, so the final convertTo, with size and type unchanged, writes
    // into the plate itself. The cell must lie inside the plate.
    cv::Mat region = plate(cell);
    cv::Mat inkLayer(region.size(), CV_8UC3, inks[i]);
    cv::Mat alpha;
    cv::cvtColor(scaled, alpha, cv::COLOR_GRAY2BGR);
    alpha.convertTo(alpha, CV_32FC3, 1 / 255.0);
    cv::Mat regionF, inkF;
    region.convertTo(regionF, CV_32FC3);
    inkLayer.convertTo(inkF, CV_32FC3);
    // The glyph's grey level is its coverage: at 0.25, ink 200 on ground 40 gives 50 + 30 = 80.
    cv::Mat blended = inkF.mul(alpha) + regionF.mul(cv::Scalar::all(1) - alpha);
    blended.convertTo(region, CV_8UC3);
  }
  if (layout.dot) cv::circle(plate, *layout.dot, 4, dotInk, -1, cv::LINE_AA);
}

RenderedScene PlateRenderer::renderScene(const std::string& text,
                                         PlateColour colour, double distortion,
                                         std::mt19937& random) {
  return placeInScene(renderPlate(text, colour, random), distortion, false, random);
}

RenderedScene PlateRenderer::renderScene(dataset::PlateKind kind, const std::string& text,
                                         double distortion, std::mt19937& random) {
  return placeInScene(renderPlate(kind, text, random), distortion, true, random);
}

// At distortion 0 the plate stands upright with exact corners, and only slight blur, noise and
// JPEG loss remain; larger values widen the random ranges. It must not be negative, since uniform
// needs low <= high.
RenderedScene PlateRenderer::placeInScene(const cv::Mat& plate, double distortion,
                                          bool photoEffects, std::mt19937& random) {
  const int sceneWidth = 640, sceneHeight = 480;
  // A grey-brown street with a darker car body around the plate.
  cv::Mat scene(sceneHeight, sceneWidth, CV_8UC3,
                cv::Scalar::all(uniform(random, 60, 180)));
  cv::randu(scene, cv::Scalar::all(uniform(random, 30, 90)),
            cv::Scalar::all(uniform(random, 130, 230)));
  cv::GaussianBlur(scene, scene, cv::Size(0, 0), 4);
  // At distortion 1 the width can shrink to 55 %, so the narrowest plate is about 66 pixels wide
  // instead of 120.
  const double plateWidth = uniform(random, 120, 260) * (1 - 0.45 * distortion * uniform(random, 0, 1));
  const double scale = plateWidth / plate.cols;
  const cv::Point2f centre(static_cast<float>(uniform(random, 180, 460)),
                           static_cast<float>(uniform(random, 150, 330)));
  const double carLevel = uniform(random, 20, 230);
  cv::rectangle(scene,
                cv::Rect(static_cast<int>(centre.x - plateWidth * 1.6),
                         static_cast<int>(centre.y - plateWidth * 0.9),
                         static_cast<int>(plateWidth * 3.2),
                         static_cast<int>(plateWidth * 1.6)),
                cv::Scalar(carLevel, carLevel * uniform(random, 0.8, 1.2), carLevel), -1);

  // Tilt and perspective: corners moved in proportion to the distortion.
  const double tilt = uniform(random, -8, 8) * distortion * CV_PI / 180;
  const double shear = uniform(random, -0.15, 0.15) * distortion;
  const double squeeze = 1 - uniform(random, 0, 0.25) * distortion;
  const auto w = static_cast<float>(plate.cols), h = static_cast<float>(plate.rows);
  std::vector<cv::Point2f> source = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  std::vector<cv::Point2f> target;
  // Each corner is taken relative to the plate's centre, scaled, squeezed and sheared, then turned
  // by the tilt and moved to its place. Source and target must keep the same order, as the warp
  // pairs them by index.
  for (const auto& p : source) {
    const double x = (p.x - w / 2) * scale * squeeze + shear * (p.y - h / 2) * scale;
    const double y = (p.y - h / 2) * scale;
    // Up to four plate pixels either way: at scale 0.5 and distortion 1, two scene pixels.
    const double jitter = 4 * scale * distortion;
    target.emplace_back(
        static_cast<float>(centre.x + x * std::cos(tilt) - y * std::sin(tilt) +
                           uniform(random, -jitter, jitter)),
        static_cast<float>(centre.y + x * std::sin(tilt) + y * std::cos(tilt) +
                           uniform(random, -jitter, jitter)));
  }
  const cv::Mat warp = cv::getPerspectiveTransform(source, target);
  // The mask goes through the same warp, so the copy takes only pixels the plate covers and leaves
  // out the black that surrounds it after warping.
  cv::Mat mask(plate.size(), CV_8UC1, cv::Scalar(255)), warpedMask, warped;
  cv::warpPerspective(plate, warped, warp, scene.size(), cv::INTER_AREA);
  cv::warpPerspective(mask, warpedMask, warp, scene.size(), cv::INTER_LINEAR);
  warped.copyTo(scene, warpedMask > 128);

  // The corners are those the warp used; the steps from here on change pixel values but move
  // nothing, so they stay true for the finished picture.
  RenderedScene result;
  result.plateBounds = cv::boundingRect(target) & cv::Rect(0, 0, sceneWidth, sceneHeight);
  std::copy(target.begin(), target.end(), result.corners.begin());
  if (photoEffects) {
    // The two chances are independent, so about one scene in sixteen gets both. Glare comes second
    // and is therefore not dimmed by the night light.
    if (uniform(random, 0, 1) < 0.25) addNightLight(scene, warpedMask, random);
    if (uniform(random, 0, 1) < 0.25) addGlare(scene, result.plateBounds, random);
  }

  // Light, blur, noise and JPEG loss.
  const double gain = 1 + uniform(random, -0.35, 0.25) * distortion;
  scene.convertTo(scene, -1, gain, uniform(random, -20, 20) * distortion);
  const double blur = uniform(random, 0.3, 0.3 + 1.6 * distortion);
  cv::GaussianBlur(scene, scene, cv::Size(0, 0), blur);
  // Noise is negative as often as positive, so the sum is held in signed 16 bits and clipped to
  // 0..255 only on the way back.
  cv::Mat noisy, noise(scene.size(), CV_16SC3);
  scene.convertTo(noisy, CV_16SC3);
  cv::randn(noise, cv::Scalar::all(0), cv::Scalar::all(2 + 8 * distortion));
  noisy += noise;
  noisy.convertTo(scene, CV_8UC3);
  std::vector<unsigned char> jpeg;
  // At distortion 1 the quality ranges from 95 down to 40; at 0 it is 95.
  const int quality = static_cast<int>(95 - 55 * distortion * uniform(random, 0, 1));
  cv::imencode(".jpg", scene, jpeg, {cv::IMWRITE_JPEG_QUALITY, quality});
  result.bgr = cv::imdecode(jpeg, cv::IMREAD_COLOR);
  return result;
}

}  // namespace training
