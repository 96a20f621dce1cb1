// Shared by the image tests: the picture the Targa fixtures hold, and a PPM
// reader for what other tools write.
#pragma once

#include <string>
#include <vector>

#include "image.h"

// The same picture as make_fixtures.py draws (37 x 5).
const int kPictureW = 37, kPictureH = 5;
uint32_t picture(int x, int y);
Image_t pictureImage();

bool toolPresent(const std::string& path);
// True when Debian's python3 can import Pillow.
bool pillowPresent();
// Reads a binary PPM (P6, maxval 255) into an image; false when it is not one.
bool readPPM(const std::string& path, Image_t& out);
