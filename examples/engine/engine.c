/* The smallest honest platebench engine: it reads no picture, and answers
 * with the plate that the file's name states ("粤B12345.jpg" gives 粤B12345),
 * or with no plate. Build it against the installed kit, with CMake (see
 * CMakeLists.txt) or with pkg-config:
 *   cc -shared -fPIC $(pkg-config --cflags platebench-engine) engine.c -o libOutPutDLL.so
 */
#include <platebench/OutPutDLL.h>

#include <string.h>

enum { RESULT_SIZE = 500, LONGEST_PLATE = 16 };

static int is_lead_byte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
static int is_trail_byte(unsigned char byte) {
  return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}
static int is_letter_or_digit(unsigned char byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z');
}

/* The plate in a GBK path's file name, up to its first '.': one two-byte
 * character, then capital letters and digits. A '/' is never the second byte
 * of a GBK character, so the last one ends the folder. */
static void plate_from_name(const char* path, char* result) {
  const char* slash = strrchr(path, '/');
  const unsigned char* name = (const unsigned char*)(slash ? slash + 1 : path);
  size_t length = 0;
  result[0] = '\0';
  if (!is_lead_byte(name[0]) || !is_trail_byte(name[1])) return;
  for (length = 2; name[length] != '\0' && name[length] != '.'; ++length)
    if (!is_letter_or_digit(name[length]) || length >= LONGEST_PLATE) return;
  if (length < 3) return;
  memcpy(result, name, length);
  result[length] = '\0';
}

/* Where the plate is, the name does not say: an empty rectangle. */
static void no_rectangle(uint16_t* top, uint16_t* left, uint16_t* bottom, uint16_t* right) {
  *top = 0;
  *left = 0;
  *bottom = 0;
  *right = 0;
}

int32_t Delphi_InitGetPlate(const char* provincePrefix, int32_t frameWidth, int32_t frameHeight) {
  (void)provincePrefix; /* not kept: the text is the caller's once the call returns */
  (void)frameWidth;
  (void)frameHeight;
  return 0;
}

int32_t Delphi_GetPlateCarInfo(const char* path, char* result, uint16_t* top, uint16_t* left,
                               uint16_t* bottom, uint16_t* right, int32_t modeCode) {
  (void)modeCode;
  plate_from_name(path, result);
  no_rectangle(top, left, bottom, right);
  return 0;
}

int32_t Delphi_VTGetPlate(const char* path, int32_t setting1, int32_t setting2, int32_t setting3,
                          int32_t setting4, char* result, uint16_t* top, uint16_t* left,
                          uint16_t* bottom, uint16_t* right) {
  (void)setting1;
  (void)setting2;
  (void)setting3;
  (void)setting4;
  plate_from_name(path, result);
  no_rectangle(top, left, bottom, right);
  return 0;
}

/* Raw pixels come without a name: no plate, confidence 0. */
int32_t Delphi_RunPlate(char* result, unsigned char* pixels, uint16_t* top, uint16_t* left,
                        uint16_t* bottom, uint16_t* right) {
  (void)pixels;
  result[0] = '\0';
  no_rectangle(top, left, bottom, right);
  return 0;
}

int32_t Delphi_FreeGetPlate(void) { return 0; }
