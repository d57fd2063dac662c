#pragma once
// What item-art writes: the pictures as files and the contact sheet.
#include <string>

#include "engine/Render/Image.h"

namespace ItemArt {

// Writes ITEM_ID.png for every picture into dir (made when missing), rewriting only files whose
// bytes differ. The number of files written, or -1 with problem set.
int WritePictures(const std::string& dir, std::string& problem);

// Every icon bare in the first row, then one row per hat with that hat on every icon.
engine::ImagePtr ContactSheet();
bool WriteContactSheet(const std::string& path, std::string& problem);

}  // namespace ItemArt
