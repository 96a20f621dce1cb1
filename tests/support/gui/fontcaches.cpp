// cairo and fontconfig keep process-wide font caches that they only free on
// request; freeing them when the tests end lets the leak checker see only
// what the code under test holds. Linked into every test program that draws.
#include <gtest/gtest.h>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

namespace {
class FontCacheCleanup : public ::testing::Environment {
public:
    void TearDown() override {
        cairo_debug_reset_static_data();
        FcFini();
    }
};
const auto* const gCleanup = ::testing::AddGlobalTestEnvironment(new FontCacheCleanup);
}  // namespace
