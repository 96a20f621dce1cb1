// Pictures read from files through the common bounded reader; the toolkit
// only decodes the bytes.
#pragma once

class CBitmap;

// A named picture: the file of that name in the toolkit's resource folder,
// else the image built into the toolkit, else a bitmap of 0 x 0 pixels.
// Never null.
CBitmap* loadNamedPicture(const char* name);
