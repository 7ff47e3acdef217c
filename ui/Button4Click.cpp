// The choose button: list the folder of a chosen file by the mode's mask.
#include "platform/dirsearch/DirectorySearch.h"
#include "ui/FolderText.h"
#include "ui/TForm1.h"

void TForm1::Button4Click(QObject*) {
  FileListBox1->Clear();

  std::string mask;
  for (int number : {9, 10, 1, 4, 2, 7, 3, 5, 6, 8})
    if (ModeButton(number)->Checked()) mask = ModeOfButton(number).mask;

  OpenDialog1->SetFilter(mask);
  if (!OpenDialog1->Execute()) return;

  std::string folder = FolderText(OpenDialog1->FileName());
  Panel3->SetCaption(folder);
  if (OpenDialog1->FileName().empty()) return;
  // A click joins an entry with the list box's folder: list only the folder
  // it could be pointed at (not one that can be read but not entered).
  if (!FileListBox1->ApplyFilePath(folder)) return;

  FileListBox1->Clear();
  ListFolder(folder, mask);
}

void TForm1::ListFolder(const std::string& folder, const std::string& mask) {
  platform::DirectorySearch search;
  platform::TSearchRec entry;
  FileListBox1->BeginUpdate();
  for (bool found = search.FindFirst(folder + mask, platform::faAnyFile, entry); found;
       found = search.FindNext(entry))
    FileListBox1->AddItem(entry.Name, entry.DiskName);
  search.FindClose();
  FileListBox1->EndUpdate();
}
