// The default engine's five functions. It reads no plate yet: every
// recognition answers with an empty text, which the caller shows as no result.
#include "engine/EngineLimits.h"
#include "engine/OutPutDLL.h"

extern "C" {

int32_t Delphi_InitGetPlate(const char*, int32_t, int32_t) { return 0; }

int32_t Delphi_GetPlateCarInfo(const char*, char* result, uint16_t*, uint16_t*,
                               uint16_t*, uint16_t*, int32_t) {
  if (result) result[0] = '\0';
  return 0;
}

int32_t Delphi_VTGetPlate(const char*, int32_t, int32_t, int32_t, int32_t,
                          char* result, uint16_t*, uint16_t*, uint16_t*,
                          uint16_t*) {
  if (result) result[0] = '\0';
  return 0;
}

int32_t Delphi_RunPlate(char* result, unsigned char*, uint16_t*, uint16_t*,
                        uint16_t*, uint16_t*) {
  if (result) result[0] = '\0';
  return 0;
}

int32_t Delphi_FreeGetPlate(void) { return 0; }

}  // extern "C"
