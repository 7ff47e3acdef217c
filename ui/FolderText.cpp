#include "ui/FolderText.h"

std::string FolderText(const std::string& gbkFileName) {
  // "/" (0x2F) is never the second byte of a GBK character.
  size_t slash = gbkFileName.rfind('/');
  std::string folder = slash == std::string::npos ? "" : gbkFileName.substr(0, slash);
  if (!folder.ends_with('/')) folder += '/';
  return folder;
}
