#pragma once

#include <string>

// The folder of a chosen file as the window shows and lists it: everything
// before the name's last "/", always ending in exactly one "/" ("/" for a
// file at the root).
std::string FolderText(const std::string& gbkFileName);
