// The recognition engine library, libOutPutDLL.so: five functions with C
// linkage. Texts are NUL-terminated GBK, the rectangle is four cells in the
// order top, left, bottom, right, and no address outlives the call.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t Delphi_InitGetPlate(const char* provincePrefix, int32_t frameWidth,
                            int32_t frameHeight);

int32_t Delphi_GetPlateCarInfo(const char* path, char* result, uint16_t* top,
                               uint16_t* left, uint16_t* bottom,
                               uint16_t* right, int32_t modeCode);

int32_t Delphi_VTGetPlate(const char* path, int32_t setting1, int32_t setting2,
                          int32_t setting3, int32_t setting4, char* result,
                          uint16_t* top, uint16_t* left, uint16_t* bottom,
                          uint16_t* right);

int32_t Delphi_RunPlate(char* result, unsigned char* pixels, uint16_t* top,
                        uint16_t* left, uint16_t* bottom, uint16_t* right);

int32_t Delphi_FreeGetPlate(void);

#ifdef __cplusplus
}
#endif
