/*
 * Reads a skin description text into element records and then loads their pictures into bitmap
 * records. Parse resets the skin and reads the file through an in-memory Reader; each word is
 * looked up in the sorted index that indexWords builds from the keyword list and the vocabulary
 * table. Keywords set skin-wide values, INCLUDE reads another file under baseDir, and vocabulary
 * names (optionally after an own name, once version is 2 or more) add elements shifted by the
 * current offset. Bounds on files, bytes, missing names, include depth and picture pixels are
 * shared by a whole parse or load, and exceeding one empties the skin through makeUnreadable.
 * After parsing, loadBitmaps makes one record per distinct file name, and getRect, getBitmap and
 * getType find elements by id.
 */
#include "skin.h"

#include "bitmapfiles.h"
#include "cbitmap.h"
#include "datafolder.h"
#include "fileio.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace {
// Only these four bytes separate words; any other control byte is part of a word.
bool isBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// snprintf cuts to N-1 characters and always terminates, so a 300-character source in a 256-byte
// field keeps 255; a null source gives an empty text.
template <size_t N>
void copyText(char (&dst)[N], const char* src)
{
    std::snprintf(dst, sizeof dst, "%s", src ? src : "");
}

// Clamps instead of wrapping: 40000 becomes 32767 and -40000 becomes -32768.
int16_t toInt16(long v)
{
    return (int16_t)(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

// Keeps the low byte, so 256 gives 0, 300 gives 44 and -1 gives 255.
uint8_t low8(long v)
{
    return (uint8_t)((unsigned long)v & 0xff);
}

// Any kind of entry counts, a folder included.
bool fileExists(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0;
}

// A name from a skin file may only reach below the folder it is relative to.
bool isSafeRelative(const char* file)
{
    // Backslashes are treated as separators, so "..\x" is caught the same as "../x".
    std::string s(file);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    // An absolute name is refused outright.
    if (!s.empty() && s[0] == '/')
        return false;
    size_t start = 0;
    // Checks each component between slashes: "a/../b" is refused at its second part, while "..x"
    // or "a.." pass because only a part of exactly two dots counts.
    while (start <= s.size()) {
        size_t end = s.find('/', start);
        if (end == std::string::npos)
            end = s.size();
        if (s.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

// The default loader; the name argument is not used.
CBitmap* decodeImage(const void* data, size_t size, const char*)
{
    return CBitmap::newFromPngData(data, size);
}

// The position of each keyword is its case number in parseFile's switch, NAME 0 through VERSION 9;
// CROSSFADE and BLENDMODE (1 and 2) both set crossfade.
const char* const kKeywords[] = {"NAME",      "CROSSFADE", "BLENDMODE", "TRANSPARENTCOLOR", "OFFSET",
                                 "CABLETYPE", "CABLETINT", "INCLUDE",   "LEDCOLOR",         "VERSION"};
constexpr int kKeywordCount = (int)(sizeof kKeywords / sizeof *kKeywords);

// The word in upper case into out; false when it is longer than longest, so
// no keyword or vocabulary name can be it.
bool upperWord(const char* word, size_t longest, char (&out)[256])
{
    // Only ASCII letters change case. The bound also keeps out within its 256 bytes when longest
    // is at most 255.
    size_t n = 0;
    for (; word[n]; ++n) {
        if (n >= longest)
            return false;
        const char c = word[n];
        out[n] = c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
    }
    out[n] = 0;
    return true;
}

// Key for the set of missing names, so spellings that differ only in case count as one name.
std::string lowerText(const char* text)
{
    std::string s(text);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return s;
}
}  // namespace

// A null loader makes loadPicture use decodeImage again.
void Skin::setImageLoader(ImageLoader loader)
{
    imageLoader = loader;
}

// The file being parsed, held in memory.
struct Skin::Reader {
    // The whole file is read up front, and pos indexes into it.
    std::string text;
    size_t pos = 0;

    bool eof() const { return pos >= text.size(); }
    // End reads as -1; bytes are taken unsigned so that 0x80 and above are not negative.
    int peek() const { return eof() ? -1 : (unsigned char)text[pos]; }
    void skipBlanks()
    {
        while (!eof() && isBlank(text[pos]))
            ++pos;
    }
    void skipLine()
    {
        while (!eof() && text[pos] != '\n')
            ++pos;
    }
    // Drops the rest of the current line; pos may already stand at the start
    // of the next one when a word ended with its line.
    void dropLine()
    {
        // When word() consumed the newline that ended a word, skipping again would eat the whole
        // next line.
        if (pos > 0 && pos <= text.size() && text[pos - 1] == '\n')
            return;
        skipLine();
    }
    // One word up to the next white space, which is consumed; cut to 255 characters.
    void word(char (&out)[256])
    {
        // Characters beyond 255 are consumed but dropped; exactly one separating blank is
        // consumed, so a word that ends its line leaves pos at the start of the next line.
        size_t n = 0;
        while (!eof() && !isBlank(text[pos])) {
            if (n < sizeof out - 1)
                out[n++] = text[pos];
            ++pos;
        }
        out[n] = 0;
        if (!eof())
            ++pos;
    }
    // A double-quoted text after optional white space; cut to 255 characters.
    bool quoted(char (&out)[256])
    {
        // The text may run over several lines; false when the opening quote is missing or no
        // closing quote comes before the end, and callers then reset pos themselves.
        skipBlanks();
        if (peek() != '"')
            return false;
        ++pos;
        size_t n = 0;
        while (!eof() && text[pos] != '"') {
            if (n < sizeof out - 1)
                out[n++] = text[pos];
            ++pos;
        }
        out[n] = 0;
        if (eof())
            return false;
        ++pos;
        return true;
    }
    bool comma()
    {
        if (peek() != ',')
            return false;
        ++pos;
        return true;
    }
    // A sign must be followed directly by a digit. Values outside int become INT_MIN or INT_MAX,
    // so "99999999999" reads as INT_MAX whatever size long has.
    bool integer(long& v)
    {
        skipBlanks();
        size_t p = pos;
        if (p < text.size() && (text[p] == '-' || text[p] == '+'))
            ++p;
        if (p >= text.size() || text[p] < '0' || text[p] > '9')
            return false;
        std::string digits(text.begin() + pos, text.begin() + p);
        while (p < text.size() && text[p] >= '0' && text[p] <= '9')
            digits += text[p++];
        errno = 0;
        v = std::strtol(digits.c_str(), nullptr, 10);
        if (errno == ERANGE || v > INT_MAX || v < INT_MIN)
            v = v < 0 ? INT_MIN : INT_MAX;
        pos = p;
        return true;
    }
    // Takes digits and dots with an optional sign and needs at least one digit: ".5" gives 0.5,
    // and "1.2.3" is consumed whole while strtof reads only 1.2. Exponents are not read.
    bool fraction(float& v)
    {
        skipBlanks();
        size_t p = pos;
        std::string num;
        if (p < text.size() && (text[p] == '-' || text[p] == '+'))
            num += text[p++];
        bool digits = false;
        while (p < text.size() && ((text[p] >= '0' && text[p] <= '9') || text[p] == '.')) {
            digits |= text[p] != '.';
            num += text[p++];
        }
        if (!digits)
            return false;
        v = std::strtof(num.c_str(), nullptr);
        pos = p;
        return true;
    }
    // n integers, each but the last followed directly by its comma.
    bool integers(long* v, int n)
    {
        for (int i = 0; i < n; ++i) {
            if (!integer(v[i]))
                return false;
            if (i + 1 < n && !comma())
                return false;
        }
        return true;
    }
};

// The arrays are zero-initialised; indexing here makes keywords work before any vocabulary is set.
Skin::Skin()
{
    elements = new skin_entry_t[kMaxElements]();
    bitmaps = new skin_bitmap_t[kMaxBitmaps]();
    std::strcpy(name, "Default");
    indexWords();
}

// Images are released while their records still exist.
Skin::~Skin()
{
    releaseBitmaps();
    delete[] elements;
    delete[] bitmaps;
}

// A null table or a count below one leaves an empty vocabulary; the index is rebuilt with copies
// of the names.
void Skin::set_token_tab(const skin_token_t* table, int count)
{
    tokens = table;
    tokenCount = table && count > 0 ? count : 0;
    indexWords();
}

// Every word of a skin is looked up: in a sorted index, so a text of a
// million short words costs milliseconds, not seconds.
void Skin::indexWords()
{
    words.clear();
    longestWord = 0;
    char upper[256];
    for (int k = 0; k < kKeywordCount; ++k) {
        words.push_back(Word{kKeywords[k], k, -1});
        longestWord = std::max(longestWord, std::strlen(kKeywords[k]));
    }
    for (int i = 0; i < tokenCount; ++i) {
        // strnlen bounds a name that fills its field without a terminator.
        const std::string name(tokens[i].name, strnlen(tokens[i].name, sizeof tokens[i].name));
        upperWord(name.c_str(), sizeof upper - 1, upper);
        words.push_back(Word{upper, -1, tokens[i].id});
        longestWord = std::max(longestWord, name.size());
    }
    // One entry a name: a keyword's goes before a vocabulary name's, and of
    // two rows of one name the first answers, as searches in order would.
    std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.upper < b.upper; });
    // Duplicates collapse into the first row, which only takes a missing keyword or id from later
    // rows. Example: a vocabulary name VERSION with id 5 yields one entry with keyword 9 and id 5;
    // parseFile treats it as the keyword, while token_lookup still returns 5.
    std::vector<Word> merged;
    for (const Word& w : words) {
        if (merged.empty() || merged.back().upper != w.upper) {
            merged.push_back(w);
        } else {
            Word& m = merged.back();
            if (m.keyword < 0)
                m.keyword = w.keyword;
            if (m.id < 0)
                m.id = w.id;
        }
    }
    words.swap(merged);
}

// Words longer than any indexed name fail before the search. std::string order and strcmp both
// compare bytes as unsigned, so lower_bound agrees with the sort.
const Skin::Word* Skin::findWord(const char* word) const
{
    char upper[256];
    if (!word || !upperWord(word, longestWord, upper))
        return nullptr;
    const auto it = std::lower_bound(words.begin(), words.end(), upper,
                                     [](const Word& w, const char* u) { return std::strcmp(w.upper.c_str(), u) < 0; });
    return it != words.end() && it->upper == upper ? &*it : nullptr;
}

// Used as a plain prefix at INCLUDE, so it needs its own trailing separator.
void Skin::set_base_dir(const char* dir)
{
    copyText(baseDir, dir);
}

// The transparent colour, cable type and tint, version, LED colours and problem notes are left as
// they are.
void Skin::Reset()
{
    offsetX = offsetY = 0;
    elementCount = 0;
    std::strcpy(name, "Default");
    crossfade = 0;
}

// Problems are cleared only here, so notes from included files add to the same report. The result
// is 1 when the top file was read and 0 when it could not be opened or a bound was hit.
int Skin::Parse(const char* path)
{
    Reset();
    problemCount = 0;
    problem[0] = 0;
    return parseFromPath(path);
}

int Skin::parseFromPath(const char* path)
{
    // Saves what Reset does not touch, so makeUnreadable can restore it.
    beforeParse.transparentColor = transparentColor;
    beforeParse.cableTint = cableTint;
    beforeParse.cableType = cableType;
    beforeParse.version = version;
    std::memcpy(beforeParse.ledColors, ledColors, sizeof ledColors);
    // The counters cover the whole include tree of this parse.
    filesRead = 0;
    bytesRead = 0;
    readTooMuch = false;
    filesMissing.clear();
    const int ok = parseFile(path, 0);
    // Remembered missing names last one parse only, so a file that appears later is tried again by
    // the next Parse.
    filesMissing.clear();
    if (!readTooMuch)
        return ok;
    makeUnreadable();
    return 0;
}

// Leaves the skin as a file that cannot be opened would have: empty, with
// what a reset keeps as it was before the parse.
void Skin::makeUnreadable()
{
    Reset();
    transparentColor = beforeParse.transparentColor;
    cableTint = beforeParse.cableTint;
    cableType = beforeParse.cableType;
    version = beforeParse.version;
    std::memcpy(ledColors, beforeParse.ledColors, sizeof ledColors);
}

void Skin::note(const char* what, const char* detail)
{
    // Every problem is counted but only the first is described: three bad lines give problemCount
    // 3 and the first line's text.
    if (problemCount++ == 0)
        std::snprintf(problem, sizeof problem, "%s: %s", what, detail ? detail : "");
}

// The text of one skin file within what the parse may still read; false
// when it cannot be opened, or (readTooMuch set) when it is past a bound.
bool Skin::openSkinFile(const char* path, std::string& text)
{
    // A name that could not be opened is not tried again: a skin of many
    // such lines would cost an open and a folder search each.
    std::string key = lowerText(path);
    if (filesMissing.count(key))
        return false;
    char found[2048];
    // On failure resolve_path_nocase leaves the path as given in found, which is then tried as it
    // stands.
    resolve_path_nocase(path, found, sizeof found);
    // The limit passed is what is left of the byte budget for this parse.
    RegularFile file(found, kMaxBytesRead - bytesRead);
    if (file.tooLarge()) {
        readTooMuch = true;
        note("skin reads too much text", path);
        return false;
    }
    if (!file.isOpen()) {
        // Only distinct names reach this count, since repeats return early above.
        if ((int)filesMissing.size() >= kMaxFilesMissing) {
            readTooMuch = true;
            note("skin names too many missing files", path);
            return false;
        }
        filesMissing.insert(std::move(key));
        return false;
    }
    // The count is tested before it grows, so kMaxFilesRead files are read and the one after them
    // trips the bound.
    if (filesRead++ >= kMaxFilesRead) {
        readTooMuch = true;
        note("skin reads too many files", path);
        return false;
    }
    file.readAll(text);
    bytesRead += text.size();
    return true;
}

// Returns 1 once the file is open, however many statements in it fail.
int Skin::parseFile(const char* path, int depth)
{
    if (!path)
        return 0;
    Reader in;
    if (!openSkinFile(path, in.text))
        return 0;

    char word[256];
    for (;;) {
        in.skipBlanks();
        if (in.eof())
            break;
        // A semicolon starts a comment only where a word would start.
        if (in.peek() == ';') {
            in.skipLine();
            continue;
        }
        in.word(word);
        // A failed statement restarts here, so dropLine discards the rest of this line without
        // touching the next one.
        const size_t afterWord = in.pos;
        const Word* known = findWord(word);
        const int kw = known ? known->keyword : -1;
        // A keyword takes precedence over a vocabulary name spelled the same.
        if (kw >= 0) {
            long v[3];
            bool ok = true;
            switch (kw) {
            case 0: {
                char text[256];
                if ((ok = in.quoted(text)))
                    copyText(name, text);
                break;
            }
            case 1:
            case 2:
                if ((ok = in.integer(v[0])))
                    crossfade = (int32_t)v[0];
                break;
            case 3:
                if ((ok = in.integers(v, 3))) {
                    // Components wrap through low8 instead of clamping, so 256 gives 0.
                    transparentColor.red = low8(v[0]);
                    transparentColor.green = low8(v[1]);
                    transparentColor.blue = low8(v[2]);
                }
                break;
            case 4:
                if ((ok = in.integers(v, 2))) {
                    // The offset moves only the element lines that follow it; parseElement adds
                    // it.
                    offsetX = (int32_t)v[0];
                    offsetY = (int32_t)v[1];
                }
                break;
            case 5:
                if ((ok = in.integer(v[0])))
                    cableType = (int32_t)v[0];
                break;
            case 6:
                if ((ok = in.integers(v, 3))) {
                    cableTint.red = low8(v[0]);
                    cableTint.green = low8(v[1]);
                    cableTint.blue = low8(v[2]);
                }
                break;
            case 7: {
                char file[256];
                if (!(ok = in.quoted(file)))
                    break;
                char inc[1536];
                // The path is always relative to baseDir, never to the including file's folder, so
                // nested includes resolve the same way.
                const int n = std::snprintf(inc, sizeof inc, "%s%s", baseDir, file);
                if (!isSafeRelative(file) || n < 0 || (size_t)n >= sizeof inc) {
                    note("include refused", file);
                } else if (depth + 1 > kMaxIncludeDepth) {
                    note("include nested too deep", file);
                } else {
                    // The element list, offset, name and crossfade gathered so far are cleared
                    // before the included file is read; lines after the INCLUDE add to what that
                    // file left.
                    Reset();
                    parseFile(check_path(inc), depth + 1);
                    // A bound hit in an included file ends every outer file as well, and
                    // parseFromPath then empties the skin.
                    if (readTooMuch)
                        return 0;
                }
                break;
            }
            case 8: {
                float rgb[3];
                // Expects "index,r,g,b" with fractional colours. An index outside 0..255 parses
                // but stores nothing, as in "LEDCOLOR 300,1,0,0".
                ok = in.integer(v[0]) && in.comma();
                for (int i = 0; ok && i < 3; ++i)
                    ok = in.fraction(rgb[i]) && (i == 2 || in.comma());
                if (ok && v[0] >= 0 && v[0] <= 255)
                    for (int i = 0; i < 3; ++i)
                        ledColors[v[0]][i] = rgb[i];
                break;
            }
            case 9:
                if ((ok = in.integer(v[0])))
                    version = (int32_t)v[0];
                break;
            }
            if (!ok) {
                note("bad statement", word);
                in.pos = afterWord;
                in.dropLine();
            }
            continue;
        }
        const int id = known ? known->id : -1;
        // A vocabulary name on its own makes an element without a name, reading four numbers.
        if (id >= 0) {
            parseElement(in, id, "");
            continue;
        }
        // version is kept by Reset, so a VERSION line from an earlier parse still counts here.
        if (version < 2)
            continue;
        // Named element: this word, then a vocabulary name.
        in.skipBlanks();
        if (in.eof() || in.peek() == ';')
            continue;
        char second[256];
        in.word(second);
        // Looks up only the vocabulary id, so a second word that is merely a keyword is not found.
        const int named = token_lookup(second);
        if (named >= 0) {
            parseElement(in, named, word);
        } else {
            // Both words go; the next one starts over, so a vocabulary name
            // later on the line still counts.
            note("unknown words", word);
        }
    }
    return 1;
}

// Reads `"file", x,y,w,h`, plus three more integers for a named element. Example: with OFFSET 10,5
// the line `KNOB "k.png", 3,4,20,20` stores x 13, y 9, w 20 and h 20, and getRect returns
// (13,9,33,29).
void Skin::parseElement(Reader& in, int id, const char* ownName)
{
    const size_t start = in.pos;
    const bool named = ownName && *ownName;
    char file[256];
    long v[7] = {};
    // Blanks may come between the closing quote and the comma.
    const bool ok = in.quoted(file) && (in.skipBlanks(), in.comma()) && in.integers(v, named ? 7 : 4);
    if (!ok) {
        note("bad element line", file);
        in.pos = start;
        in.dropLine();
        return;
    }
    // The line has been consumed even when the element is dropped.
    if (elementCount >= kMaxElements) {
        note("too many elements", file);
        return;
    }
    skin_entry_t& e = elements[elementCount++];
    e = skin_entry_t{};
    e.id = id;
    copyText(e.name, named ? ownName : "");
    copyText(e.bitmap, file);
    // Summed in long so that a large offset plus a large coordinate clamps instead of overflowing.
    e.x = toInt16((long)offsetX + v[0]);
    e.y = toInt16((long)offsetY + v[1]);
    e.w = toInt16(v[2]);
    e.h = toInt16(v[3]);
    // A zero resource id makes loadResources skip the element; -1 is what getType reports.
    e.resourceId = 0;
    e.type = -1;
    if (named) {
        e.a = (int32_t)v[4];
        e.b = (int32_t)v[5];
        e.c = (int32_t)v[6];
    }
}

int Skin::token_lookup(const char* word) const
{
    const Word* known = findWord(word);
    return known ? known->id : -1;
}

// When an id appears more than once, the first element wins.
int Skin::findSkinIndex(int id) const
{
    for (int i = 0; i < elementCount; ++i)
        if (elements[i].id == id)
            return i;
    return -1;
}

const skin_entry_t* Skin::getElement(int index) const
{
    return index >= 0 && index < elementCount ? &elements[index] : nullptr;
}

// An id without an element gives an empty rectangle at the origin.
CRect Skin::getRect(int id) const
{
    const int i = findSkinIndex(id);
    if (i < 0)
        return CRect(0, 0, 0, 0);
    const skin_entry_t& e = elements[i];
    return CRect(e.x, e.y, e.x + e.w, e.y + e.h);
}

// Names compare case-insensitively, so "Knob.png" and "knob.PNG" share one record.
int Skin::findBitmapIndex(const char* file) const
{
    if (!file)
        return -1;
    for (int i = 0; i < bitmapCount; ++i)
        if (!strcasecmp(bitmaps[i].name, file))
            return i;
    return -1;
}

CBitmap* Skin::getBitmap(int id) const
{
    const int i = findSkinIndex(id);
    if (i < 0 || !elements[i].bitmap[0])
        return nullptr;
    const int b = findBitmapIndex(elements[i].bitmap);
    // A file that was missing or unreadable still has its record: a bitmap
    // without an image. Whoever cuts it into frames checks the sizes.
    return b < 0 ? nullptr : bitmaps[b].bitmap;
}

int Skin::getType(int id) const
{
    const int i = findSkinIndex(id);
    return i < 0 ? -1 : elements[i].type;
}

// An index outside 0..255 gives black; null outputs are skipped.
void Skin::getColor(int i, float* r, float* g, float* b) const
{
    const bool in = i >= 0 && i < 256;
    if (r)
        *r = in ? ledColors[i][0] : 0.f;
    if (g)
        *g = in ? ledColors[i][1] : 0.f;
    if (b)
        *b = in ? ledColors[i][2] : 0.f;
}

// Each record drops its own reference once; the sharing list and pixel total start over.
void Skin::releaseBitmaps()
{
    for (int i = 0; i < bitmapCount; ++i) {
        if (bitmaps[i].bitmap)
            bitmaps[i].bitmap->forget();
        bitmaps[i].bitmap = nullptr;
    }
    bitmapCount = 0;
    pictures.clear();
    picturePixels = 0;
    picturesTooLarge = false;
}

// dir is a plain prefix; loading stops at the first picture past a pixel or size bound.
int Skin::loadBitmaps(const char* dir)
{
    releaseBitmaps();
    for (int i = 0; i < elementCount && !picturesTooLarge; ++i)
        addBitmap(dir, elements[i].bitmap);
    if (!picturesTooLarge)
        return 1;
    // Nothing of a skin that cannot be held is kept, as of one that cannot
    // be read.
    releaseBitmaps();
    makeUnreadable();
    return 0;
}

bool Skin::addBitmap(const char* dir, const char* file)
{
    // An empty name or one that already has a record counts as success, so each file is loaded
    // once.
    if (!file || !*file || findBitmapIndex(file) >= 0)
        return true;
    if (bitmapCount >= kMaxBitmaps) {
        note("too many bitmaps", file);
        return false;
    }
    // A name that may not be read gets a record without an image, like a
    // missing file.
    char path[1536];
    const int n = std::snprintf(path, sizeof path, "%s%s", dir ? dir : "", file);
    CBitmap* bitmap = nullptr;
    if (!isSafeRelative(file)) {
        note("bitmap refused", file);
        bitmap = new CBitmap(0, 0);
    } else if (n < 0 || (size_t)n >= sizeof path) {
        note("bitmap path too long", file);
        bitmap = new CBitmap(0, 0);
    } else {
        check_path(path);
        char found[2048];
        // When nothing matches, found holds the path as given and loadPicture still runs on it.
        if (!resolve_path_nocase(path, found, sizeof found))
            note("bitmap missing", file);
        // A null picture from loadPicture leaves no record and stops this file.
        if (!(bitmap = loadPicture(found, file)))
            return false;
    }
    skin_bitmap_t& b = bitmaps[bitmapCount++];
    copyText(b.name, file);
    b.bitmap = bitmap;
    return true;
}

// The picture of the file at path, which the skin names file: null, with
// picturesTooLarge set, when it is past a bound.
CBitmap* Skin::loadPicture(const char* path, const char* file)
{
    RegularFile picture(path, CBitmap::kMaxPngFileBytes);
    if (picture.tooLarge()) {
        note("picture file too large", file);
        picturesTooLarge = true;
        return nullptr;
    }
    // One file under several names (another spelling of its path, a link)
    // is decoded once and shared.
    const FileIdentity identity = picture.identity();
    // Only an opened file has an identity worth comparing.
    if (picture.isOpen())
        for (const Picture& p : pictures)
            if (p.file == identity) {
                // Each record holds its own reference, matching the one forget per record in
                // releaseBitmaps.
                p.bitmap->remember();
                return p.bitmap;
            }
    const ImageLoader decode = imageLoader ? imageLoader : &decodeImage;
    std::string bytes;
    const bool opened = picture.readAll(bytes);
    CBitmap* bitmap;
    long long w = 0, h = 0;
    if (CBitmap::pngSize(bytes.data(), bytes.size(), w, h)) {
        // Bounded by what the header says, before anything is decoded.
        if (w * h > kMaxPicturePixels || w * h > kMaxPicturesPixels - picturePixels) {
            note(w * h > kMaxPicturePixels ? "picture too large" : "pictures too large together", file);
            picturesTooLarge = true;
            return nullptr;
        }
        picturePixels += w * h;
        bitmap = decode(bytes.data(), bytes.size(), path);
    } else {
        // Data without a PNG header goes to the loader as no data and adds no pixels.
        bitmap = decode(nullptr, 0, path);
    }
    if (opened)
        pictures.push_back(Picture{identity, bitmap});
    return bitmap;
}

// Replaces the elements and the name; a null table or negative count clears the list, and existing
// bitmap records are left alone.
void Skin::setSkin(const skin_entry_t* table, int count, const char* skinName)
{
    copyText(name, skinName);
    if (count < 0 || !table)
        count = 0;
    if (count > kMaxElements)
        count = kMaxElements;
    for (int i = 0; i < count; ++i)
        elements[i] = table[i];
    elementCount = count;
}

// The resource number is not used; the picture is looked up by the file name.
bool Skin::addBitmapResource(const char* file, int resource)
{
    if (!file || findBitmapIndex(file) >= 0)
        return true;
    if (bitmapCount >= kMaxBitmaps)
        return false;
    // Numbered resources exist only in the Mac bundle; here the toolkit's
    // named image (resource folder or built in) stands in.
    (void)resource;
    skin_bitmap_t& b = bitmaps[bitmapCount++];
    copyText(b.name, file);
    b.bitmap = loadNamedPicture(file);
    return true;
}

// Only elements with a positive resource id get a record; the result is 1 in every case.
int Skin::loadResources()
{
    releaseBitmaps();
    for (int i = 0; i < elementCount; ++i)
        if (elements[i].resourceId > 0)
            addBitmapResource(elements[i].bitmap, elements[i].resourceId);
    return 1;
}

void Skin::forgetBitmaps()
{
    // The records stay, without images, so nothing is released twice.
    for (int i = 0; i < bitmapCount; ++i) {
        if (bitmaps[i].bitmap)
            bitmaps[i].bitmap->forget();
        bitmaps[i].bitmap = nullptr;
    }
    // bitmapCount and picturePixels are kept.
    pictures.clear();
}

void Skin::deleteBitmaps()
{
    releaseBitmaps();
}

// Writes one shell copy line per record; 0 when the file cannot be opened or the commit fails.
int Skin::dumpSkinBitmaps(const char* path) const
{
    AtomicFileWriter out(path);
    FILE* f = out.file();
    if (!f)
        return 0;
    for (int i = 0; i < bitmapCount; ++i) {
        char file[256];
        copyText(file, bitmaps[i].name);
        std::fprintf(f, "cp \"%s\" archive/\n", check_path(file));
    }
    return out.commit() ? 1 : 0;
}

// Finds a path whose components match case-insensitively. Example: "Skins/Knob.PNG" with
// "skins/knob.png" on disk: "Skins" is missing, so "." is scanned and "skins" found, then "skins/"
// is scanned for "knob.png". out keeps the given path whenever false is returned.
bool resolve_path_nocase(const char* path, char* out, size_t size)
{
    if (!out || !size)
        return false;
    std::snprintf(out, size, "%s", path ? path : "");
    if (!path || !*path)
        return false;
    // An exact match skips the scan.
    if (fileExists(path))
        return true;
    std::string done = path[0] == '/' ? "/" : "";
    std::string rest = path[0] == '/' ? std::string(path + 1) : std::string(path);
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string::npos)
            end = rest.size();
        const std::string part = rest.substr(start, end - start);
        start = end + 1;
        // Doubled slashes are skipped, so "a//b" comes back as "a/b".
        if (part.empty())
            continue;
        std::string exact = done + part;
        if (!fileExists(exact.c_str())) {
            // A relative path is searched from the current folder.
            DIR* d = opendir(done.empty() ? "." : done.c_str());
            if (!d)
                return false;
            bool hit = false;
            while (dirent* de = readdir(d)) {
                // Of several names that differ only in case, the first one the folder lists wins.
                if (!strcasecmp(de->d_name, part.c_str())) {
                    exact = done + de->d_name;
                    hit = true;
                    break;
                }
            }
            closedir(d);
            if (!hit)
                return false;
        }
        done = exact;
        if (end < rest.size())
            done += "/";
    }
    // A result too long for out returns false and leaves out holding the given path.
    if (done.size() >= size)
        return false;
    std::snprintf(out, size, "%s", done.c_str());
    return true;
}
