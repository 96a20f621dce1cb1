// The small vocabulary of the window-and-controls layer the 32-bit build's
// dialogs and view stand on: four-character codes, status numbers and the
// {signature, id} pair that names a control.
#pragma once

#include <cstdint>
#include <string>

namespace carbon {

using OSType = uint32_t;
using OSStatus = int32_t;

// A four-character code written in its true character order: "ok  " is
// 'o' << 24 | 'k' << 16 | ' ' << 8 | ' '.
constexpr OSType fourCharCode(const char (&code)[5])
{
    return OSType(uint8_t(code[0])) << 24 | OSType(uint8_t(code[1])) << 16 | OSType(uint8_t(code[2])) << 8 |
           OSType(uint8_t(code[3]));
}

// The four characters of a code, for messages and tests.
inline std::string fourCharText(OSType code)
{
    return std::string{char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

constexpr OSStatus noErr = 0;
constexpr OSStatus paramErr = -50;
constexpr OSStatus memFullErr = -108;
constexpr OSStatus userCanceledErr = -128;
constexpr OSStatus eventNotHandledErr = -9874;
constexpr OSStatus eventLoopTimedOutErr = -9875;
constexpr OSStatus eventParameterNotFoundErr = -9870;
constexpr OSStatus errControlNotFound = -30584;
constexpr OSStatus badPasteboardSyncErr = -25130;
constexpr OSStatus notPasteboardOwnerErr = -25135;

struct ControlID {
    OSType signature;
    int32_t id;
    bool operator==(const ControlID& o) const { return signature == o.signature && id == o.id; }
};

}  // namespace carbon
