// cairo and fontconfig keep process-wide font caches; freeing them at the end
// leaves the leak checker only what the controls themselves hold.
#include <gtest/gtest.h>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

namespace {
class FontCaches : public ::testing::Environment {
public:
    void TearDown() override {
        cairo_debug_reset_static_data();
        FcFini();
    }
};
const auto* const gFontCaches = ::testing::AddGlobalTestEnvironment(new FontCaches);
}  // namespace
