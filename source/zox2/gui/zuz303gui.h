// The plug-in's editor: one object per engine, made with it and deleted by it.
// It reads "Gui.ini" and picks its skin when it is made, builds the window
// from the skin when the host opens the editor, and releases the window when
// the host closes it.
//
// Its methods are spread over files by topic:
//   zuz303gui.cpp          life cycle, skin choice, notify
//   zuz303gui_config.cpp   "Gui.ini"
//   zuz303gui_build.cpp    the window's controls (buildFrame) and the stompbox panel
//   zuz303gui_dispatch.cpp what a control change does to the engine
//   zuz303gui_refresh.cpp  the engine shown on the panel, and the idle work
//   zuz303gui_menus.cpp    the four menus
// and what each build's editor does its own way is in that build's folder:
// gui64/ for this plug-in, source/zox2au/gui/ for the 32-bit one (the same
// shared files compiled against its engine).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "aeffguieditor.h"
#include "cbaseobject.h"
#include "ccontrollistener.h"
#include "crect.h"

class Zuz303;
class Skin;
class dirList;
class CBitmap;
class CControl;
class CViewContainer;
class CMyAnimKnob;
class CMovieBitmap;
class CKickButton;
class CIlluButton;
class CMyOptionMenu;
class CAnimSprite;
class CMySplashScreen;
class CFloatingDisplay;
class PreferencesHandler;
class AnalyzerHandler;
class StateLock;

class Zuz303Gui : public AEffGUIEditor, public CControlListener, public CBaseObject {
public:
    // Tags of controls that are no skin element.
    enum {
        kTagPatchMenu = 111,
        kTagSkinMenu = 114,
        kTagBugSprite = 2016,
        kTagPatternMenu = 10000,
        kTagOptionMenu = 10001,
    };
    static constexpr int kIlluKeyCount = 24;
    static constexpr int kLearnEntryCount = 55;
    static const char* const kDefaultSkinName;  // "BeautifulScreen2"

    explicit Zuz303Gui(void* effect);
    ~Zuz303Gui() override;

    // ---- life cycle (zuz303gui.cpp) ----
    bool open(void* parent) override;
    void close() override;
    CMessageResult notify(CBaseObject* sender, IdStringPtr message) override;
    bool SelectSkin(const char* name);
    char* getSkinName() { return skinName; }
    void setSkinName(const char* name);
    void setDefaultSkin();
    bool isInstalled() const { return installed; }
    bool isSkinLoaded() const { return skinLoaded; }
    bool isEditorOpen() const { return editorOpen; }
    int getWindowWidth() const { return windowWidth; }
    int getWindowHeight() const { return windowHeight; }
    Skin* getSkin() { return skin; }
    Zuz303* getEngine() { return engine; }
    // The engine's state lock, held by every main-thread call of the editor
    // that reads or writes the engine's state (null without an engine).
    StateLock* engineStateLock() const;
    // The skin the option menu asked for; SelectSkin(getRequestedSkinName()) applies it.
    char* getRequestedSkinName() { return requestedSkinName; }
    void setRequestedSkinName(const char* name);

    // ---- "Gui.ini" (zuz303gui_config.cpp) ----
    // fileName is relative to the data folder; false when it cannot be read or written.
    bool ReadGuiConfig(const char* fileName);
    bool WriteGuiConfig(const char* fileName);
    void ResetGuiConfig();
    int getAuditionNotes() const { return auditionNotes; }
    void setAuditionNotes(int v) { auditionNotes = v; }
    int getClearConfirm() const { return clearConfirm; }
    void setClearConfirm(int v) { clearConfirm = v; }
    int getSkinShowDialog() const { return skinShowDialog; }
    void setSkinShowDialog(int v) { skinShowDialog = v; }
    int getFunctionButton(int which) const { return which == 2 ? functionButton2 : functionButton1; }
    // -2 (waiting for a pick), -1 (none) or a pattern-menu position.
    void setFunctionButton(int which, int entry);
    int getGuiKnobMode() const { return knobMode; }
    void setGuiKnobMode(int mode) { knobMode = mode; }
    float getKnobSensitivity() const { return knobSensitivity; }
    int getUseKeyboard() const { return useKeyboard; }
    int getProgrammingMode() const { return programmingMode; }
    // Positions of the pattern menu a function button may run: 0 .. this - 1.
    static constexpr int kPatternMenuEntries = 27;

    // ---- the window (zuz303gui_build.cpp) ----
    bool buildFrame(CViewContainer* container);
    bool QUICKKNOB(CViewContainer* container, int id, CMyAnimKnob** out);
    bool QUICKLED(CViewContainer* container, int id, CMovieBitmap** out);
    bool QUICKKICKBUTTON(CViewContainer* container, int id, CKickButton** out);
    void addControlParameterMapping(CControl* control, int id);
    // The control built for a tag (a skin element id, a stompbox knob or a
    // menu), or null.
    CControl* getControl(int tag) const;
    CIlluButton* getIlluKey(int index) const;  // in key-list order, 0..23
    CMyOptionMenu* getSkinMenu() const { return skinMenu; }
    CMyOptionMenu* getPatchMenu() const { return patchMenu; }
    CMyOptionMenu* getPatternMenu() const { return patternMenu; }
    CMyOptionMenu* getOptionMenu() const { return optionMenu; }
    CAnimSprite* getBugSprite() const { return bugSprite; }
    CAnimSprite* getSkinSplash() const { return skinSplash; }
    CMySplashScreen* getAboutBox() const { return aboutBox; }
    CViewContainer* getStompboxPanel() const { return stompboxPanel; }
    dirList* getSkinList() const { return skinList; }
    dirList* getPatternList() const { return patternList; }
    struct LearnEntry {
        CControl* control;
        int32_t id;  // 0..12 a host parameter, 13..36 a switchboard code + 13
        CFloatingDisplay* overlay;
    };
    const std::vector<LearnEntry>& getLearnTable() const { return learnTable; }
    // Every tag the window has a control for, in build order.
    std::vector<int> getControlTags() const;
    // The learn id of the control with this tag, or -1.
    int learnIdOfTag(int tag) const;

    // ---- view to engine (zuz303gui_dispatch.cpp) ----
    void valueChanged(CControl* control) override;
    void beginEdit(VstInt32 tag) override;
    void endEdit(VstInt32 tag) override;
    virtual void setParameterAutomated(int index, float value);
    void setParameterAndTouch(int index, float value);
    static bool SAFESETVALUE(CControl* control, float value);
    static void setControlValue(CControl* control, float value);
    static float getControlValue(CControl* control);

    // ---- engine to view, idle (zuz303gui_refresh.cpp) ----
    // setParameter, UpdateGUI, UpdateMidiCCView and setMidiLed may come on
    // any thread; off the window's thread they only mark what changed, and
    // the next idle applies it.
    void idle() override;
    void setParameter(VstInt32 index, float value) override;
    void UpdateGUI();
    void UpdateMidiCCView();
    void setMidiLed(bool on);
    void setPatternDigits(int n);
    void doAnimateLeds();
    // The light show's frames: 14 rows of 13 lights, "1" on.
    static constexpr int kShowFrames = 14;
    static const char* const kShowNoteLights[kShowFrames];
    static const char* const kShowKeys[kShowFrames];

    // ---- menus (zuz303gui_menus.cpp) ----
    // The option menu's texts that follow the engine and the function buttons.
    void UpdateMenuTexts();
    void buildSkinMenu();
    void buildPatchMenu(CMyOptionMenu* menu, int level);
    void buildPatternMenuEntries(CMyOptionMenu* menu);
    void buildOptionMenuEntries(CMyOptionMenu* menu);
    void handleSkinMenu(CBaseObject* sender);
    void handlePatchMenu(CBaseObject* sender);
    void handlePatternMenu(CMyOptionMenu* menu);
    void handleOptionMenu(CMyOptionMenu* menu);

    // ---- dialogs (each build's own) ----
    PreferencesHandler* getPreferencesHandler() const { return preferencesHandler; }
    AnalyzerHandler* getAnalyzerHandler() const { return analyzerHandler; }
    void openPreferences();
    void openAnalyzer();

    // ---- what each build does its own way ----
    // The about box's version line.
    static const char* const kVersionText;
    // Whether "Gui.ini" holds "KnobSensitivity".
    static const bool kGuiIniKnobSensitivity;
    // The MIDI mode the panel's keys switch sets to play notes.
    static const int kNotePlayingMidiMode;
    // Whether the window's presses go to the controls' polling form (the
    // older toolkit's way), which follows the pointer until the release.
    static const bool kPollingMouse;

protected:
    // Called at the end of construction: the 64-bit engine keeps the editor
    // the toolkit's base installed in it and deletes it with itself; the
    // 32-bit engine keeps none, its view links and owns the editor.
    void settleWithEngine();
    // Whether the window may be built; the 64-bit editor tells a broken
    // installation with an alert.
    bool mayOpen();
    // The pictures the window needs beyond the skin's elements; a new
    // reference, an empty picture when there is none.
    enum WindowPicture { kSplashPicture, kBugPicture, kStompboxPicture };
    CBitmap* windowPicture(WindowPicture which);
    // The dialogs made with the window and deleted before it.
    void makeDialogs();
    static void deleteDialogs(PreferencesHandler* preferences, AnalyzerHandler* analyzer);
    // An open dialog shows the engine's settings again (idle, on the refresh flag).
    void refreshDialogs();
    // Reads or writes one pattern file for the patch menu: with the knob
    // snapshot in the pattern's file (32-bit) or beside it (64-bit).
    int loadPatternSlot(int slot, const char* path);
    int savePatternSlot(int slot, const char* path);
    // Where the patch menu's open and save panels start ("" leaves it to
    // the panel).
    std::string patternPanelFolder(bool saving) const;
    // The controls whose forms differ between the two builds' toolkits, and
    // the skin's pictures as each toolkit reads them.
    CMyAnimKnob* newKnob(const CRect& size, int32_t tag, int32_t frameCount, int32_t frameHeight, CBitmap* bitmap);
    CFloatingDisplay* newLearnLabel(const CRect& size, CBitmap* box);
    CAnimSprite* newSprite(const CRect& size, int32_t tag, int32_t frameCount, int32_t frameHeight, CBitmap* bitmap);
    static CBitmap* loadSkinImage(const void* data, size_t size, const char* path);

    void openStompboxPanel();
    // The window's controls draw these; the editor holds a reference on each
    // while the window lives, so a skin switch cannot free them under it.
    CBitmap* holdBitmap(CBitmap* bitmap);
    // The skin's picture for an element when it can give at least one frame
    // (held like the rest), else null.
    CBitmap* skinBitmap(int id);
    void rememberControl(int tag, CControl* control);
    void forgetWindowPointers();
    void takeWindowSizeFromSkin();
    bool skinFits() const;
    void resetIdleState();

    // View to engine (zuz303gui_dispatch.cpp).
    // A press of a key or kick runs its action once, however often the
    // pointer leaves and re-enters the control before the release.
    bool firstActionOfPress(CControl* control);
    void runKeyRelease(CControl* control);
    void runClear();
    void endClear();
    void askClearQuestion();
    void toggleTriplet();
    void audition(int tag, bool pressed);
    void endAudition();  // the held key's release, when its press went out
    void checkBugWalk();

    // Engine to view (zuz303gui_refresh.cpp).
    bool onWindowThread() const { return std::this_thread::get_id() == windowThread.load(); }
    void applyMarkedChanges();
    void showParameter(int index);
    void runRepeats(uint64_t now);
    void blink();
    // Whether one of the window's menus is popped up.
    bool menuUp() const;
    // The pattern- and option-menu buttons show whether their menu is up.
    void showMenuButtons();
    // A menu closed: the buttons that opened it go up before its choice runs
    // (and whatever dialog that opens shows them so).
    void menuClosed();

    Zuz303* engine = nullptr;
    Skin* skin = nullptr;
    bool installed = false;
    bool skinLoaded = false;
    char skinName[256] = {};
    char requestedSkinName[256] = {};
    int16_t windowWidth = 0;
    int16_t windowHeight = 0;
    bool editorOpen = false;

    // "Gui.ini"
    int32_t functionButton1 = -1;
    int32_t functionButton2 = -1;
    int32_t skinShowDialog = 1;
    int32_t clearConfirm = 0;
    int32_t auditionNotes = 1;
    int32_t knobMode = 2;
    float knobSensitivity = 300.f;
    int32_t useKeyboard = 0;
    int32_t programmingMode = 0;

    int auditionedTag = -1;  // the key whose auditioned note waits for its release
    int auditionedNote = 0;

    // The window, while open.
    CBitmap* backgroundBitmap = nullptr;  // the skin's; held like the controls' bitmaps
    CBitmap* splashBitmap = nullptr;
    CBitmap* bugBitmap = nullptr;
    CViewContainer* stompboxPanel = nullptr;
    CRect stompboxRect;
    int32_t stompboxY = 0;
    int32_t stompboxShown = 0;
    PreferencesHandler* preferencesHandler = nullptr;
    AnalyzerHandler* analyzerHandler = nullptr;
    dirList* skinList = nullptr;
    dirList* patternList = nullptr;
    std::unordered_map<int, CControl*> controls;
    std::vector<int> controlOrder;
    CIlluButton* illuKeys[kIlluKeyCount] = {};
    float drawnBrightness[kIlluKeyCount] = {};  // each key's fade when idle last drew it
    CAnimSprite* bugSprite = nullptr;
    CAnimSprite* skinSplash = nullptr;
    CMySplashScreen* aboutBox = nullptr;
    CMyOptionMenu* skinMenu = nullptr;
    CMyOptionMenu* patchMenu = nullptr;
    CMyOptionMenu* patternMenu = nullptr;
    CMyOptionMenu* optionMenu = nullptr;
    std::vector<LearnEntry> learnTable;
    std::vector<CBitmap*> heldBitmaps;

    // Idle state (milliseconds of getTicks), reset when the window opens.
    uint64_t createdTicks = 0;
    uint64_t tempoRepeatStamp = 0;
    uint64_t lengthRepeatStamp = 0;
    uint64_t patternRepeatStamp = 0;
    uint64_t blinkStamp = 0;
    bool blinkPhase = false;
    uint64_t midiLedStamp = 0;
    uint64_t showStamp = 0;
    int32_t showStep = 0;
    int32_t idleCounter = 0;

    // What other threads changed, applied by idle on the window's thread.
    enum : uint32_t {
        kMarkRefresh = 1u << 0,    // UpdateGUI
        kMarkLearnView = 1u << 1,  // UpdateMidiCCView
        kMarkMidiLedOn = 1u << 2,  // setMidiLed(true)
    };
    std::atomic<std::thread::id> windowThread{std::this_thread::get_id()};
    std::atomic<uint32_t> markedParameters{0};  // bit i: host parameter i was written
    std::atomic<uint32_t> markedRefresh{0};

    // The press in progress (beginEdit to endEdit): its tag, whether its
    // action ran, and the clear question waiting for the press to end.
    int32_t pressTag = -1;
    bool pressActed = false;
    bool clearQuestionPending = false;
};
