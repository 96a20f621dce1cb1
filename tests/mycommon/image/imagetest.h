// Shared by the image tests: the picture the Targa fixtures hold, a PPM
// reader for what other tools write, and a way to run those tools without a
// shell.
#pragma once

#include <string>
#include <vector>

#include "image.h"

// The same picture as make_fixtures.py draws (37 x 5).
const int kPictureW = 37, kPictureH = 5;
uint32_t picture(int x, int y);
Image_t pictureImage();

// Runs argv[0] with the arguments; stdout goes to stdoutPath when given.
// True when it exits with status 0.
bool runTool(const std::vector<std::string>& argv, const std::string& stdoutPath = "");
bool toolPresent(const std::string& path);
// True when Debian's python3 can import Pillow.
bool pillowPresent();
// Reads a binary PPM (P6, maxval 255) into an image; false when it is not one.
bool readPPM(const std::string& path, Image_t& out);
std::vector<uint8_t> readFile(const std::string& path);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
