// A skin folder of its own for each test: files written into it by name, and
// a skin whose base folder it is.
#pragma once

#include "skin.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

class SkinFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = makeTempDir("zox2skin");
        skin.set_token_tab(token_tab, token_count);
        skin.set_base_dir(dir.c_str());
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void write(const std::string& name, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(dir + name).parent_path());
        std::ofstream(dir + name, std::ios::binary) << text;
    }
    std::string dir;
    Skin skin;
};
