// The editor's life cycle: creation with the engine, the skin choice and its
// fallback, opening and closing the window, and the menus' notifications.
#include "zuz303gui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datafolder.h"
#include "desktopservices.h"
#include "dirlist.h"
#include "mycontrols.h"
#include "modalpass.h"
#include "mydialogs.h"
#include "skin.h"
#include "statelock.h"
#include "vstgui.h"
#include "zuz303.h"

const char* const Zuz303Gui::kDefaultSkinName = "BeautifulScreen2";

namespace {

// Larger windows are no skin of ours; their pixel buffers would be huge.
constexpr int kMaxWindowSide = 4096;

// A skin name is a plain file name in the data folder.
bool isPlainName(const char* name)
{
    return name && *name && !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strstr(name, "..");
}

// The open windows (main thread only). A dialog that holds up the host's
// idle calls shows over windows drawn as they stand: no closed menu, no
// state from before the choice that brought the dialog up.
std::vector<Zuz303Gui*>& openEditors()
{
    static std::vector<Zuz303Gui*> editors;
    return editors;
}

void drawOpenEditors()
{
    for (Zuz303Gui* editor : openEditors())
        if (CFrame* f = editor->getFrame())
            f->drawNow();
}

}  // namespace

Zuz303Gui::Zuz303Gui(void* effect)
    : AEffGUIEditor(static_cast<AudioEffect*>(effect)),
      engine(dynamic_cast<Zuz303*>(static_cast<AudioEffect*>(effect)))
{
    skin = new Skin;
    skin->setImageLoader(&Zuz303Gui::loadSkinImage);
    skin->set_token_tab(token_tab, token_count);
    skin->set_base_dir(getPlugDir());
    ResetGuiConfig();
    installed = ReadGuiConfig("Gui.ini");
    SelectSkin(skinName);
    takeWindowSizeFromSkin();
    createdTicks = getTicks();
    settleWithEngine();
}

Zuz303Gui::~Zuz303Gui()
{
    // Hosts close first; an engine that goes with its window open is closed here.
    if (frame)
        close();
    WriteGuiConfig("Gui.ini");
    delete skin;
    skin = nullptr;
    if (effect && effect->getEditor() == this)
        effect->setEditor(nullptr);
}

void Zuz303Gui::takeWindowSizeFromSkin()
{
    const CRect r = skin->getRect(0);
    windowWidth = (int16_t)r.right;
    windowHeight = (int16_t)r.bottom;
    rect.left = rect.top = 0;
    rect.right = windowWidth;
    rect.bottom = windowHeight;
}

bool Zuz303Gui::skinFits() const
{
    const CRect r = skin->getRect(0);
    return skinLoaded && r.right >= 1 && r.bottom >= 1 && r.right <= kMaxWindowSide && r.bottom <= kMaxWindowSide;
}

bool Zuz303Gui::SelectSkin(const char* name)
{
    skin->Reset();
    const char* dir = getPlugDir();
    // No data folder (one too long to be named) gives no skin rather than
    // files read from another place.
    const bool dirFits = *dir != 0;
    std::string path;
    if (dirFits && isPlainName(name)) {
        path = std::string(dir) + name + ".skn";
        // A skin whose pictures are past the skin's bounds is unreadable too.
        if (skin->Parse(path.c_str()) && skin->loadBitmaps(dir)) {
            skinLoaded = true;
            // An open window keeps its size until it is built again; a host
            // asking before the next opening gets the new skin's size.
            if (!frame)
                takeWindowSizeFromSkin();
            return true;
        }
    }
    skinLoaded = false;
    if (dirFits) {
        path = std::string(dir) + kDefaultSkinName + ".skn";
        skinLoaded = skin->Parse(path.c_str()) && skin->loadBitmaps(dir);
    } else {
        skin->Reset();
    }
    takeWindowSizeFromSkin();
    return skinLoaded;
}

void Zuz303Gui::setSkinName(const char* name)
{
    std::snprintf(skinName, sizeof skinName, "%s", name ? name : "");
}

void Zuz303Gui::setRequestedSkinName(const char* name)
{
    std::snprintf(requestedSkinName, sizeof requestedSkinName, "%s", name ? name : "");
}

void Zuz303Gui::setDefaultSkin()
{
    setSkinName(kDefaultSkinName);
    setRequestedSkinName(kDefaultSkinName);
}

StateLock* Zuz303Gui::engineStateLock() const
{
    return engine ? &engine->getStateLock() : nullptr;
}

bool Zuz303Gui::open(void* parent)
{
    if (frame)
        return true;
    // An alert here is this editor's, as are the menus and dialogs of its idle.
    modal::OwnerScope scope(this);
    // Opened first, so the host's modal pass runs under an alert that
    // refuses the window too.
    AEffGUIEditor::open(parent);
    if (!mayOpen()) {
        AEffGUIEditor::close();
        return false;
    }
    StateHold hold(engineStateLock());

    const CRect r = skin->getRect(0);
    // A background picture without an image leaves the window undrawn, not unbuilt.
    backgroundBitmap = skin->getBitmap(0);
    if (backgroundBitmap && !backgroundBitmap->isLoaded())
        backgroundBitmap = nullptr;
    holdBitmap(backgroundBitmap);
    windowWidth = (int16_t)r.right;
    windowHeight = (int16_t)r.bottom;
    // The window is as large as the skin it is built from, also after a skin
    // switch; a host asking again gets the size it shows.
    rect.right = windowWidth;
    rect.bottom = windowHeight;

    frame = new CFrame(r, parent, this);
    frame->setSize(windowWidth, windowHeight);
    frame->setPollingMouse(kPollingMouse);

    splashBitmap = windowPicture(kSplashPicture);
    bugBitmap = windowPicture(kBugPicture);

    CViewContainer* container = new CViewContainer(r, frame, backgroundBitmap);
    if (!buildFrame(container))
        skinLoaded = false;
    frame->addView(container);

    openStompboxPanel();

    makeDialogs();

    // The controls that show them hold their own references.
    splashBitmap->forget();
    splashBitmap = nullptr;
    bugBitmap->forget();
    bugBitmap = nullptr;

    frame->setMouseEnabled(true);
    resetIdleState();
    editorOpen = true;
    openEditors().push_back(this);
    DesktopServices::setBeforeDialog(drawOpenEditors);
    UpdateGUI();
    if (engine)
        engine->setGuiShouldUpdate(1);
    frame->setWantsFocus(true);
    return true;
}

void Zuz303Gui::close()
{
    editorOpen = false;
    endAudition();  // a key held as the window goes never sees its release
    auto& editors = openEditors();
    editors.erase(std::remove(editors.begin(), editors.end(), this), editors.end());
    WriteGuiConfig("Gui.ini");
    // What the window's views use goes with the frame: the dialogs (they
    // hold views of the frame) first, then the frame with every control,
    // then the bitmaps the controls drew. A host that closes the editor from
    // inside one of the window's menus or dialogs leaves the frame held
    // until that has unwound; the window goes at once all the same.
    PreferencesHandler* preferences = preferencesHandler;
    AnalyzerHandler* analyzer = analyzerHandler;
    dirList* patterns = patternList;
    dirList* skins = skinList;
    std::vector<CBitmap*> bitmaps;
    bitmaps.swap(heldBitmaps);
    preferencesHandler = nullptr;
    analyzerHandler = nullptr;
    patternList = nullptr;
    skinList = nullptr;
    forgetWindowPointers();
    auto release = [=] {
        deleteDialogs(preferences, analyzer);
        delete patterns;
        delete skins;
        for (CBitmap* b : bitmaps)
            b->forget();
    };
    if (frame) {
        CFrame* f = frame;
        frame = nullptr;
        f->closeWindow(release);
        f->forget();
    } else {
        release();
    }
    AEffGUIEditor::close();
}

void Zuz303Gui::forgetWindowPointers()
{
    controls.clear();
    controlOrder.clear();
    for (CIlluButton*& k : illuKeys)
        k = nullptr;
    bugSprite = nullptr;
    skinSplash = nullptr;
    aboutBox = nullptr;
    skinMenu = patchMenu = patternMenu = optionMenu = nullptr;
    stompboxPanel = nullptr;
    backgroundBitmap = nullptr;
    learnTable.clear();
}

CBitmap* Zuz303Gui::holdBitmap(CBitmap* bitmap)
{
    if (bitmap) {
        bitmap->remember();
        heldBitmaps.push_back(bitmap);
    }
    return bitmap;
}

CMessageResult Zuz303Gui::notify(CBaseObject* sender, IdStringPtr message)
{
    if (message && std::strcmp(message, kMessageValueChanged) == 0) {
        if (sender && sender == skinMenu)
            handleSkinMenu(sender);
        else
            handlePatchMenu(sender);
    }
    return CBaseObject::notify(sender, message);
}
