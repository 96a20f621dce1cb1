// What one skin choice costs the editor (Parse, then loadBitmaps), on the
// main thread of the host: the default skin, and the worst skins known, each
// at the bounds a skin may reach. Those past a bound are refused; the rest
// should load within a small fraction of a second.
#include "pngfiles.h"
#include "skin.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A folder of its own for each benchmark, gone when it ends.
class SkinFolder {
public:
    SkinFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zox2skinbench.XXXXXX";
        if (mkdtemp(&pattern[0]))
            dir = pattern + "/";
    }
    ~SkinFolder()
    {
        std::error_code ec;
        if (!dir.empty())
            fs::remove_all(dir, ec);
    }
    void write(const std::string& name, const std::string& bytes) const
    {
        fs::create_directories(fs::path(dir + name).parent_path());
        std::ofstream(dir + name, std::ios::binary) << bytes;
    }
    std::string dir;
};

// One choice of skin as the editor makes it; the result tells whether it loaded.
void choose(benchmark::State& state, const SkinFolder& folder, const char* name, bool loads)
{
    Skin skin;
    skin.set_token_tab(token_tab, token_count);
    skin.set_base_dir(folder.dir.c_str());
    const std::string path = folder.dir + name + ".skn";
    for (auto _ : state) {
        skin.Reset();
        const bool loaded = skin.Parse(path.c_str()) && skin.loadBitmaps(folder.dir.c_str());
        if (loaded != loads) {
            state.SkipWithError(loaded ? "the skin loaded" : "the skin was refused");
            break;
        }
    }
}

std::string filled(const std::string& line, size_t bytes)
{
    std::string text;
    while (text.size() + line.size() <= bytes)
        text += line;
    return text;
}

const char* const kElement = "CUTOFFKNOB \"\", 1, 2, 3, 4\n";

}  // namespace

// The skin the plug-in ships: 8 KB of text and 0.8 M pixels of pictures.
static void BM_SkinDefault(benchmark::State& state)
{
    SkinFolder folder;
    fs::copy(ZOX2_SKIN_DIR, folder.dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    choose(state, folder, "BeautifulScreen2", true);
}
BENCHMARK(BM_SkinDefault)->Unit(benchmark::kMillisecond);

// All the text a parse reads, of one-letter words: every word is looked up.
static void BM_SkinOneLetterWords(benchmark::State& state)
{
    SkinFolder folder;
    const bool named = state.range(0) != 0;  // VERSION 2: two words a time, both looked up
    const std::string head = named ? "VERSION 2\n" : "";
    folder.write("words.skn", head + filled("a ", Skin::kMaxBytesRead - head.size() - 64) + kElement);
    choose(state, folder, "words", true);
}
BENCHMARK(BM_SkinOneLetterWords)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// As many files as a parse reads, together all the text it reads.
static void BM_SkinManyIncludes(benchmark::State& state)
{
    SkinFolder folder;
    folder.write("leaf.skn", filled("a ", Skin::kMaxBytesRead / Skin::kMaxFilesRead - 64));
    folder.write("many.skn", filled("INCLUDE \"leaf.skn\"\n", 19 * (Skin::kMaxFilesRead - 1)) + kElement);
    choose(state, folder, "many", true);
}
BENCHMARK(BM_SkinManyIncludes)->Unit(benchmark::kMillisecond);

// All the text a parse reads, of lines including a file that is not there;
// and as many such names as a parse tries, then one more (refused).
static void BM_SkinMissingIncludes(benchmark::State& state)
{
    SkinFolder folder;
    const int names = (int)state.range(0);
    std::string text;
    for (int i = 0; text.size() < Skin::kMaxBytesRead - 64; ++i)
        text += "INCLUDE \"gone" + std::to_string(i % names) + ".skn\"\n";
    text.resize(text.rfind('\n', Skin::kMaxBytesRead - 64) + 1);
    folder.write("missing.skn", text + kElement);
    choose(state, folder, "missing", names <= Skin::kMaxFilesMissing);
}
BENCHMARK(BM_SkinMissingIncludes)->Arg(1)->Arg(Skin::kMaxFilesMissing)->Arg(Skin::kMaxFilesMissing + 1)
    ->Unit(benchmark::kMillisecond);

// The most pixels a skin may hold: two pictures at the bound of one, each
// named by four spellings of its path, each decoded once. Then a picture of
// 8192 x 8192 pixels (64 KB of PNG) under the same names: refused from its
// header, never decoded.
static void BM_SkinBigPictures(benchmark::State& state)
{
    SkinFolder folder;
    const bool tooLarge = state.range(0) != 0;
    static_assert(2 * Skin::kMaxPicturePixels == Skin::kMaxPicturesPixels, "two pictures fill a skin");
    const std::string atTheBound = blackPng(4096, Skin::kMaxPicturePixels / 4096);
    folder.write("art/x.png", tooLarge ? blackPng(8192, 8192) : atTheBound);
    folder.write("art/y.png", atTheBound);
    const char* const elements[][2] = {
        {"TUNINGKNOB", "art/x.png"},     {"CUTOFFKNOB", "./art/x.png"},  {"RESONANCEKNOB", "././art/x.png"},
        {"ENVMODKNOB", "art//x.png"},    {"DECAYKNOB", "art/y.png"},     {"ACCENTKNOB", ".//art/y.png"},
        {"DRIVEKNOB", "./art/./y.png"},  {"VOLUMEKNOB", "art\\y.png"},
    };
    std::string text;
    for (const auto& e : elements)
        text += std::string(e[0]) + " \"" + e[1] + "\", 0, 0, 10, 10\n";
    folder.write("pictures.skn", text);
    choose(state, folder, "pictures", !tooLarge);
}
BENCHMARK(BM_SkinBigPictures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
