// The engine's link to an editor, in a build without the editor: no editor
// flag; an editor installed by hand hears every parameter write; and the
// engine closes and deletes its editor first when it goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aeffeditor.h"
#include "testsupport.h"

namespace {

struct Heard {
    std::vector<std::pair<int, float>> parameters;
    std::vector<std::string> calls;
    float cutoffAtClose = -1.f;
};

class SpyEditor : public AEffEditor {
public:
    SpyEditor(AudioEffect* effect, Heard& heard) : AEffEditor(effect), heard(heard) {}
    ~SpyEditor() override { heard.calls.push_back("deleted"); }
    bool open(void* ptr) override
    {
        AEffEditor::open(ptr);
        systemWindow = this;  // an open window
        heard.calls.push_back("open");
        return true;
    }
    void close() override
    {
        // The engine is still whole here.
        heard.cutoffAtClose = effect->getParameter(1);
        heard.calls.push_back("close");
        AEffEditor::close();
    }
    void setParameter(VstInt32 index, float value) override { heard.parameters.emplace_back(index, value); }
    Heard& heard;
};

TEST(EditorLink, HeadlessBuildsHaveNoEditor)
{
    TempDataFolder folder;
    TestHost host;
    auto engine = makeEngine(host);
    EXPECT_EQ(engine->getEditor(), nullptr);
    EXPECT_FALSE(engine->getAeffect()->flags & effFlagsHasEditor);
    ERect* r = nullptr;
    AEffect* fx = engine->getAeffect();
    EXPECT_EQ(fx->dispatcher(fx, effEditGetRect, 0, 0, &r, 0), 0);
    EXPECT_EQ(fx->dispatcher(fx, effEditOpen, 0, 0, nullptr, 0), 0);
}

TEST(EditorLink, TheEditorHearsParameterWritesAndGoesFirst)
{
    TempDataFolder folder;
    TestHost host;
    Heard heard;
    auto engine = makeEngine(host);
    engine->setEditor(new SpyEditor(engine.get(), heard));
    EXPECT_TRUE(engine->getAeffect()->flags & effFlagsHasEditor);

    engine->setParameter(1, 0.25f);
    engine->setParameter(8, 7.f);  // clamped before the editor hears it
    AEffect* fx = engine->getAeffect();
    fx->setParameter(fx, 2, 0.5f);
    ASSERT_EQ(heard.parameters.size(), 3u);
    EXPECT_EQ(heard.parameters[0], std::make_pair(1, 0.25f));
    EXPECT_EQ(heard.parameters[1], std::make_pair(8, 1.f));
    EXPECT_EQ(heard.parameters[2], std::make_pair(2, 0.5f));

    // The host unloads with the window open.
    ASSERT_EQ(fx->dispatcher(fx, effEditOpen, 0, 0, nullptr, 0), 1);
    engine.reset();
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"open", "close", "deleted"}));
    EXPECT_FLOAT_EQ(heard.cutoffAtClose, 0.25f);
}

}  // namespace
