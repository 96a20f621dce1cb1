// A skin: a ".skn" text file that places every element of the editor window
// (element id = control tag) with a bitmap file and a rectangle. Skin reads
// it into a table, loads the bitmaps it names and answers the window
// builder's questions.
#pragma once

#include "ccolor.h"
#include "crect.h"
#include "fileio.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class CBitmap;

struct skin_entry_t {
    int32_t id;
    char name[256];    // own word of a named element (VERSION 2 form)
    char bitmap[256];  // file name relative to the data folder, as written
    int16_t x, y, w, h;
    int32_t resourceId;
    int32_t type;
    int32_t a, b, c;
};

struct skin_bitmap_t {
    char name[256];
    CBitmap* bitmap;
};

struct skin_token_t {
    char name[40];
    int32_t id;
};

// The element vocabulary of the editor window.
extern const skin_token_t token_tab[];
extern const int token_count;

class Skin {
public:
    static constexpr int kMaxElements = 1024;
    static constexpr int kMaxBitmaps = 1024;
    // INCLUDE nesting deeper than this is refused (a skin that includes itself).
    static constexpr int kMaxIncludeDepth = 8;
    // What one parse may read, the skin and all it includes: the files read,
    // and their bytes. Each INCLUDE line reads its file again, so a few lines
    // nested would read millions; a skin that asks for more is unreadable.
    // The default skin is 8 KB of text: the bytes bound keeps any skin's
    // parse to milliseconds.
    static constexpr int kMaxFilesRead = 64;
    static constexpr size_t kMaxBytesRead = 1u << 20;
    // Names of files to include that could not be opened, told apart without
    // case: each is tried once per parse; a skin naming more is unreadable.
    static constexpr int kMaxFilesMissing = 64;
    // The pixels of one picture, and of all the skin's pictures together
    // (each file once, whatever names it has): 32 MB and 64 MB decoded, the
    // two together about half a second of decoding. The default skin's
    // pictures hold 0.8 M pixels, the largest 0.36 M. A skin past either
    // bound is unreadable, and so is one naming a picture file larger than
    // the toolkit reads.
    static constexpr long long kMaxPicturePixels = 8ll << 20;
    static constexpr long long kMaxPicturesPixels = 16ll << 20;

    Skin();
    ~Skin();
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    // Decodes one picture from the bytes of its file at path (no bytes: a
    // file that is missing or no PNG); the result, never null, is owned by
    // the skin. The toolkit's bitmap from the bytes unless set.
    using ImageLoader = CBitmap* (*)(const void* data, size_t size, const char* path);
    void setImageLoader(ImageLoader loader);

    void set_token_tab(const skin_token_t* table, int count);

    void set_base_dir(const char* dir);
    char* getName() { return name; }
    int getCrossfade() const { return crossfade; }

    void Reset();
    int Parse(const char* path);
    int parseFromPath(const char* path);

    int token_lookup(const char* word) const;
    int findSkinIndex(int id) const;
    CRect getRect(int id) const;
    int findBitmapIndex(const char* file) const;
    // The element's bitmap; null only when there is no such element or it
    // names no file. A file that could not be read gives a bitmap without an
    // image (zero size); nothing says the element's height holds a frame.
    CBitmap* getBitmap(int id) const;
    int getType(int id) const;
    void getColor(int i, float* r, float* g, float* b) const;

    // 1, or 0 when the pictures are past a bound: then the skin is left as an
    // unreadable skin file leaves it (no elements, no bitmaps, the settings
    // as before its parse).
    int loadBitmaps(const char* dir);
    // False only for a picture past a bound, which gets no record.
    bool addBitmap(const char* dir, const char* file);

    void setSkin(const skin_entry_t* table, int count, const char* skinName);
    bool addBitmapResource(const char* file, int resource);
    int loadResources();
    void forgetBitmaps();
    void deleteBitmaps();
    int dumpSkinBitmaps(const char* path) const;

    // Read access for tools and tests.
    int getElementCount() const { return elementCount; }
    const skin_entry_t* getElement(int index) const;
    int getBitmapCount() const { return bitmapCount; }
    int getVersion() const { return version; }
    int getOffsetX() const { return offsetX; }
    int getOffsetY() const { return offsetY; }
    CColor getTransparentColor() const { return transparentColor; }
    CColor getCableTint() const { return cableTint; }
    int getCableType() const { return cableType; }
    // Lines, elements, includes and bitmaps the skin could not use; the first
    // one is described by getProblem.
    int getProblemCount() const { return problemCount; }
    const char* getProblem() const { return problem; }

private:
    struct Reader;
    // What Reset leaves as it is: a skin that turns out unreadable leaves it
    // as it was before its parse.
    struct Settings {
        CColor transparentColor, cableTint;
        int32_t cableType, version;
        float ledColors[256][3];
    };
    // A picture file decoded for this skin, known by the file itself (device
    // and inode) rather than by a spelling of its path: every spelling, a
    // link, another case of a name the folder search matched, all meet there.
    struct Picture {
        FileIdentity file;
        CBitmap* bitmap;
    };
    // The keywords and the vocabulary's names in upper case, sorted: what a
    // word of a skin is, found in one search.
    struct Word {
        std::string upper;
        int keyword;  // index into the keywords, or -1
        int id;       // vocabulary id, or -1
    };
    void indexWords();
    const Word* findWord(const char* word) const;
    int parseFile(const char* path, int depth);
    bool openSkinFile(const char* path, std::string& text);
    void parseElement(Reader& in, int id, const char* ownName);
    void note(const char* what, const char* detail);
    CBitmap* loadPicture(const char* path, const char* file);
    void releaseBitmaps();
    void makeUnreadable();

    int32_t bitmapCount = 0;
    int32_t elementCount = 0;
    skin_entry_t* elements = nullptr;
    skin_bitmap_t* bitmaps = nullptr;
    ImageLoader imageLoader = nullptr;
    const skin_token_t* tokens = nullptr;
    int tokenCount = 0;
    char name[256] = {};
    CColor transparentColor{255, 255, 0, 255};
    CColor cableTint{0, 0, 0, 255};
    float ledColors[256][3] = {};
    int32_t offsetX = 0, offsetY = 0;
    int32_t cableType = 0;
    char baseDir[1024] = {};  // as long as a data folder may be
    int32_t crossfade = 0;
    int32_t version = 1;
    int filesRead = 0;
    size_t bytesRead = 0;
    bool readTooMuch = false;
    std::unordered_set<std::string> filesMissing;  // paths in lower case
    Settings beforeParse{};
    std::vector<Word> words;
    size_t longestWord = 0;  // no longer word is a keyword or a vocabulary name
    std::vector<Picture> pictures;
    long long picturePixels = 0;
    bool picturesTooLarge = false;
    int problemCount = 0;
    char problem[300] = {};
};

// Finds path on disk, matching each part of it without regard to case when
// the exact spelling is missing. out gets the path found (or path itself
// when nothing matches); false when no file of that name exists.
bool resolve_path_nocase(const char* path, char* out, size_t size);
