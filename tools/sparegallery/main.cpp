// sparegallery OUTDIR: draws every spare control into OUTDIR as one PNG each,
// cells.txt and the contact sheet contact.png.
#include <cstdio>

#include "gallery.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sparegallery OUTDIR\n");
        return 2;
    }
    if (!renderGallery(argv[1])) {
        std::fprintf(stderr, "sparegallery: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
