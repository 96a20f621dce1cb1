/*
 * Reads a Scala scale file into an array of ratios with a leading 1/1. read opens the file with a
 * size cap and takes the first non-comment line as the description. The next line is the note
 * count, and each note line after it is parsed as a fraction, a cents value or an integer.
 */
#include "scl.h"

#include "clocale.h"
#include "fileio.h"

#include <cmath>
#include <cstring>

SCL::~SCL()
{
    delete[] ratios;
    if (file)
        std::fclose(file);
}

bool SCL::is_comment(const char* text)
{
    if (!text)
        return false;
    while (*text == ' ' || *text == '\t')
        ++text;
    return *text == '!';
}

int SCL::read_line(char* buffer)
{
    if (!file)
        return 0;
    // fgets keeps the newline, so the description carries its line end and print adds none after
    // it.
    while (std::fgets(buffer, kLineSize, file)) {
        if (!is_comment(buffer))
            return 1;
    }
    return 0;
}

int SCL::read(const char* path)
{
    CLocaleScope numbers;
    delete[] ratios;
    ratios = nullptr;
    // Earlier results are cleared first, so a file that cannot be opened leaves count 0 and no
    // ratios.
    count = 0;
    description[0] = 0;
    if (file)
        std::fclose(file);
    // The longest scale the reader takes, with a comment on every note.
    constexpr size_t kMaxScaleFileBytes = 8u << 20;
    file = path ? openFileForReading(path, kMaxScaleFileBytes) : nullptr;
    if (!file)
        return 0;

    int result = 0;
    char line[kLineSize];
    int n = 0;
    if (read_line(description) && read_line(line) && std::sscanf(line, " %d", &n) == 1 && n >= 0 &&
        n <= kMaxNotes) {
        // Slot 0 is the implied 1/1, so n notes need n + 1 slots; they are zero-initialised, so
        // unread notes stay 0.
        ratios = new float[(size_t)n + 1]();
        ratios[0] = 1.0f;
        count = 1;
        result = 1;
        for (int i = 1; i <= n; ++i) {
            if (!read_line(line)) {
                // A truncated file still returns 1, with count covering only the notes read.
                std::printf("Warning could not read all the notes.\nFile truncated?\n");
                break;
            }
            int a = 0, b = 0;
            float cents = 0.f;
            // "3/2" gives 1.5. A line with a decimal point is read as cents, e.g. "700.0" gives
            // 2^(700/1200), about 1.498. A bare "2" is the ratio 2.
            if (std::sscanf(line, " %d / %d", &a, &b) == 2 && b != 0)
                ratios[i] = (float)a / (float)b;
            else if (std::sscanf(line, " %d.%d", &a, &b) == 2 && std::sscanf(line, " %f", &cents) == 1)
                ratios[i] = (float)std::pow(2.0, cents / 1200.0);
            else if (std::sscanf(line, " %d", &a) == 1 && !std::strchr(line, '/'))
                ratios[i] = (float)a;
            else {
                std::printf("unknown line format\n %s", line);
                // An unparsable note fails the whole read, though count and ratios keep the notes
                // parsed before it.
                result = 0;
                break;
            }
            count = i + 1;
        }
    }
    // Every path past a successful open closes the file here, so file is null between reads.
    std::fclose(file);
    file = nullptr;
    return result;
}

void SCL::print() const
{
    std::printf("%s", description);
    for (int i = 0; i < count; ++i)
        std::printf("%.2f\n", ratios[i]);
}
