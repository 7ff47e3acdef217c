/*
 * Turns the bytes of a Windows metafile into SVG text, through libwmf for WMF and libemf2svg for
 * EMF. IsEnhancedMetafile tells the caller which of the two converters fits the bytes. Each
 * converter first checks header fields that its library would act on, then runs the library,
 * copies the text it allocated into a std::string and releases the original. Failures leave as
 * common::Exception carrying the name the caller gave.
 */
#include "platform/metafile/MetafileToSvg.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>
#include <sys/stat.h>

#include "common/Exception.h"

namespace platform {
namespace {

[[noreturn]] void fail(const std::string& gbkName, const std::string& reason) {
  throw common::Exception("Metafile \"" + gbkName + "\" is not valid: " + reason);
}

const char* wmfReason(wmf_error_t error) {
  switch (error) {
    case wmf_E_InsMem: return "Out of memory";
    case wmf_E_EOF: return "Unexpected end of file";
    case wmf_E_BadFormat: return "Corrupt metafile";
    default: return "libwmf cannot read it";
  }
}

// libwmf cannot start without its standard fonts; Helvetica's stands for them all.
void requireWmfFonts(const std::string& gbkName, const std::string& fontDir) {
  const std::string font = fontDir + "/NimbusSans-Regular.t1";
  struct stat status {};
  // stat follows symbolic links, so a link to a regular file passes, while a folder of that name
  // does not.
  if (stat(font.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    throw common::Exception("Metafile \"" + gbkName + "\" cannot be drawn: libwmf's font " + font +
                            " is missing (Debian package fonts-urw-base35)");
}

// One libwmf player over the fonts of one folder, destroyed on every way out.
class WmfPlayer {
 public:
  // A libwmf that refuses to start is not reported by an exception: api stays null, and the caller
  // must test it before use.
  explicit WmfPlayer(const std::string& fontDir) {
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    std::string dir = fontDir;
    // The list of folders ends with a null pointer, and its entries are not const, hence the local
    // copy of the path.
    char* fontDirs[] = {dir.data(), nullptr};
    options.fontdirs = fontDirs;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_FONTDIRS | WMF_OPT_IGNORE_NONFATAL |
                                WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    // Null is the mark of failure that both the destructor and WmfToSvg test.
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) api = nullptr;
  }
  ~WmfPlayer() {
    if (api) wmf_api_destroy(api);
  }
  WmfPlayer(const WmfPlayer&) = delete;
  WmfPlayer& operator=(const WmfPlayer&) = delete;

  wmfAPI* api = nullptr;
};

// Joins four bytes, lowest first: 44 00 00 00 gives 68. The caller must have checked that at + 3
// lies inside the vector. Each byte is widened to unsigned before its shift, so a high top byte
// cannot overflow a signed int.
std::uint32_t little32(const std::vector<unsigned char>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
         std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

// libemf2svg reads an EMF header's description up to its terminating null
// without checking where it lies: it must end inside the header record.
bool emfDescriptionFits(const std::vector<unsigned char>& bytes) {
  // The last field read below, the offset at 64, ends at byte 68.
  if (bytes.size() < 68) return false;
  const std::uint64_t headerSize = little32(bytes, 4);
  // The count is in 16-bit characters, the offset in bytes. Both are held in 64 bits so that
  // offset + 2 * count cannot wrap round and pass the check.
  const std::uint64_t count = little32(bytes, 60), offset = little32(bytes, 64);
  if (count == 0 && offset == 0) return true;
  const std::uint64_t end = std::min<std::uint64_t>(headerSize, bytes.size());
  // With a header of 108 bytes and offset 100, a count of 4 ends at 108 and passes; a count of 5
  // ends at 110 and is refused.
  if (offset < 68 || offset + 2 * count > end) return false;
  // Steps by whole characters from offset, so two zero bytes that belong to neighbouring
  // characters are not taken for the terminator.
  for (std::uint64_t at = offset; at + 1 < offset + 2 * count; at += 2)
    if (bytes[at] == 0 && bytes[at + 1] == 0) return true;
  // Also reached when count is 0 but offset is not, since the loop then has nothing to search.
  return false;
}

// The largest record a WMF's header states, in bytes; libwmf allocates a
// buffer of that size before it reads any record.
std::uint64_t statedLargestRecordBytes(const std::vector<unsigned char>& bytes) {
  const bool placeable = bytes.size() >= 4 && bytes[0] == 0xD7 && bytes[1] == 0xCD &&
                         bytes[2] == 0xC6 && bytes[3] == 0x9A;
  // A placeable file has 22 more bytes in front of the standard header, which moves the field from
  // 12 to 34.
  const std::size_t at = (placeable ? 22 : 0) + 12;  // mtMaxRecord, in 16-bit words
  // Too short to hold the field: 0 passes the caller's comparison and leaves the verdict to
  // libwmf.
  if (bytes.size() < at + 4) return 0;
  // Widened before doubling: 0x80000000 words give 0x100000000 bytes, where 32 bits would give 0.
  return std::uint64_t{little32(bytes, at)} * 2;
}

}  // namespace

bool IsEnhancedMetafile(const std::vector<unsigned char>& bytes) {
  // An EMF begins with its header record (type 1), signature " EMF" at 40.
  return bytes.size() >= 44 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0 &&
         bytes[3] == 0 && std::memcmp(&bytes[40], " EMF", 4) == 0;
}

std::string WmfToSvg(const std::vector<unsigned char>& bytes, const std::string& gbkName,
                     const std::string& fontDir) {
  if (bytes.empty()) fail(gbkName, "The file is empty");
  if (statedLargestRecordBytes(bytes) > bytes.size())
    fail(gbkName, "Its header states a record longer than the file");
  requireWmfFonts(gbkName, fontDir);
  WmfPlayer player(fontDir);
  if (!player.api) fail(gbkName, "libwmf cannot start");
  wmfAPI* api = player.api;
  // libwmf only reads the buffer.
  auto* data = const_cast<unsigned char*>(bytes.data());
  wmf_error_t error = wmf_mem_open(api, data, static_cast<long>(bytes.size()));
  wmfD_Rect bounds{};
  // Runs only if the open succeeded, so error keeps the first failure for the check below. The
  // scan finds the bounds that the SVG device and wmf_play both need.
  if (error == wmf_E_None) error = wmf_scan(api, 0, &bounds);
  if (error != wmf_E_None) fail(gbkName, wmfReason(error));

  wmf_svg_t* svg = WMF_SVG_GetData(api);
  svg->bbox = bounds;
  if (wmf_display_size(api, &svg->width, &svg->height, 72, 72) != wmf_E_None ||
      svg->width == 0 || svg->height == 0)
    fail(gbkName, "The picture has no size");
  // With no FILE given, the stream collects its output in memory, and wmf_stream_destroy hands
  // over the text and its length.
  svg->out = wmf_stream_create(api, nullptr);
  svg->flags |= WMF_SVG_INLINE_IMAGES;
  // The result is not acted on until the stream is closed and its text freed, so a failed play
  // releases both before fail throws.
  error = wmf_play(api, 0, &bounds);
  char* text = nullptr;
  unsigned long length = 0;
  wmf_stream_destroy(api, svg->out, &text, &length);
  std::string result = text ? std::string(text, length) : std::string();
  // The text comes from libwmf's own allocator, so it goes back through wmf_free while the player
  // is still alive.
  if (text) wmf_free(api, text);
  if (error != wmf_E_None) fail(gbkName, wmfReason(error));
  return result;
}

std::string EmfToSvg(const std::vector<unsigned char>& bytes, const std::string& gbkName) {
  // Input shorter than 68 bytes, empty input included, is refused here too.
  if (!emfDescriptionFits(bytes)) fail(gbkName, "Its header's description lies outside the header");
  generatorOptions options{};
  options.nameSpace = const_cast<char*>("");
  options.emfplus = true;
  options.svgDelimiter = true;
  char* text = nullptr;
  size_t length = 0;
  // libemf2svg only reads the buffer.
  auto* data = reinterpret_cast<char*>(const_cast<unsigned char*>(bytes.data()));
  const int ok = emf2svg(data, bytes.size(), &text, &length, &options);
  std::string result = text ? std::string(text, length) : std::string();
  // Freed before the check so that the throw leaks nothing; std::free accepts null when there was
  // no output.
  std::free(text);
  if (!ok || result.empty()) fail(gbkName, "libemf2svg cannot read it");
  return result;
}

}  // namespace platform
