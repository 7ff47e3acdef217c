// The text handed to Delphi_InitGetPlate when --prefix is not given.
#pragma once

#include <string>

namespace eval {

// HPHM1 in section system of SetInfo.Ini in the current directory, else "粤"
// (GBK). As in the window, SetInfo.Ini is read only when it is a regular file.
std::string defaultProvincePrefix();

}  // namespace eval
