// Pictures read from files through the common bounded reader; the toolkit
// only decodes the bytes.
#pragma once

class CBitmap;

// The PNG file at path, or a bitmap of 0 x 0 pixels when it is missing, no
// regular file, too large or no PNG. Never null.
CBitmap* loadPngFile(const char* path);

// A named picture: the file of that name in the toolkit's resource folder,
// else the image built into the toolkit, else a bitmap of 0 x 0 pixels.
// Never null.
CBitmap* loadNamedPicture(const char* name);
