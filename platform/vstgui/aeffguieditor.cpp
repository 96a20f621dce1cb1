#include "aeffguieditor.h"

#include <algorithm>
#include <cstring>

#include "audioeffectx.h"
#include "cframe.h"
#include "hostextensions.h"
#include "iplatformframe.h"
#include "modalpass.h"
#include "platformticks.h"

int32_t AEffGUIEditor::knobMode = kCircularMode;

AEffGUIEditor::AEffGUIEditor(AudioEffect* e) : AEffEditor(e), nextIdleTime(getPlatformTicks()) {
    if (e) e->setEditor(this);
}

AEffGUIEditor::~AEffGUIEditor() { modal::removeHostPass(&hostModalPass, this); }

bool AEffGUIEditor::hostModalPass(void* data) {
    auto* editor = static_cast<AEffGUIEditor*>(data);
    // The host may close the editor, or the plug-in, from its idle: the
    // editor stays whole until this returns, and its plug-in is asked anew.
    modal::Owner::Hold hold(editor);
    if (!editor->effect) return false;
    // As a VST plug-in's modal loop does: the host gets its time.
    editor->effect->masterIdle();
    AudioEffect* fx = editor->effect;
    if (!fx || !editor->hostIsOurs()) return false;
    const audioMasterCallback master = fx->getAudioMaster();
    return master && master(fx->getAeffect(), audioMasterVendorSpecific, kHostAsksModalEnd, 0, nullptr, 0) == 1;
}

bool AEffGUIEditor::hostIsOurs() {
    if (hostKind == HostKind::kUnknown) {
        hostKind = HostKind::kOther;
        const audioMasterCallback master = effect ? effect->getAudioMaster() : nullptr;
        char name[kVstMaxProductStrLen + 1] = {};
        if (master && master(effect->getAeffect(), audioMasterGetProductString, 0, 0, name, 0) &&
            std::strncmp(name, kOurHostProduct, sizeof name - 1) == 0)
            hostKind = HostKind::kOurs;
    }
    return hostKind == HostKind::kOurs;
}

bool AEffGUIEditor::getRect(ERect** r) {
    if (!r) return false;
    *r = &rect;
    return true;
}

bool AEffGUIEditor::open(void* ptr) {
    modal::OwnerScope scope(this);
    AEffEditor::open(ptr);
    hostIsOurs();
    modal::addHostPass(&hostModalPass, this);
    return true;
}

void AEffGUIEditor::close() {
    modal::removeHostPass(&hostModalPass, this);
    // A close from inside a menu or dialog of the window (the host closed
    // the editor from its audioMasterIdle) ends them as a cancel; another
    // editor's go on.
    modal::endRunningLoops(this);
    // The held control's release never comes: a host that records
    // automation would keep its parameter touched.
    std::vector<VstInt32> unended;
    unended.swap(hostEdits);
    if (auto* fx = effect && !effect->isClosed() ? dynamic_cast<AudioEffectX*>(effect) : nullptr)
        for (VstInt32 index : unended) fx->endEdit(index);
    AEffEditor::close();
}

void AEffGUIEditor::endWindowWork() {
    modal::endRunningLoops(this);
    if (frame) frame->detachEditor();
}

void AEffGUIEditor::idle() {
    modal::OwnerScope scope(this);
    if (frame) frame->idle();
}

modal::Owner::WindowState AEffGUIEditor::modalWindowState() {
    IPlatformFrame* platform = frame ? frame->getPlatformFrame() : nullptr;
    switch (platform ? platform->windowState() : IPlatformFrame::WindowState::kShown) {
        case IPlatformFrame::WindowState::kHidden: return WindowState::kHidden;
        case IPlatformFrame::WindowState::kGone: return WindowState::kGone;
        default: return WindowState::kShown;
    }
}

void AEffGUIEditor::doIdleStuff() { idle(); }

void AEffGUIEditor::doIdleStuffNoEventLoop() {
    modal::Owner::Hold hold(this);  // the idle may run the host's pass, which may close the editor's view
    uint64_t now = getTicks();
    if (int64_t(now - nextIdleTime) < 0) {
        now += 4;
        if (int64_t(now - (nextIdleTime - 50)) < 0) return;
    }
    idle();
    nextIdleTime = now + 100;
}

bool AEffGUIEditor::setKnobMode(VstInt32 val) {
    knobMode = val;
    return true;
}

static VstKeyCode makeKey(VstInt32 character, VstInt32 virtualKey, VstInt32 modifier) {
    VstKeyCode k;
    k.character = character;
    k.virt = static_cast<unsigned char>(virtualKey);
    k.modifier = static_cast<unsigned char>(modifier);
    return k;
}

bool AEffGUIEditor::onKeyDown(VstInt32 character, VstInt32 virtualKey, VstInt32 modifier) {
    modal::OwnerScope scope(this);
    if (!frame) return false;
    VstKeyCode k = makeKey(character, virtualKey, modifier);
    return frame->platformOnKeyDown(k);
}

bool AEffGUIEditor::onKeyUp(VstInt32 character, VstInt32 virtualKey, VstInt32 modifier) {
    modal::OwnerScope scope(this);
    if (!frame) return false;
    VstKeyCode k = makeKey(character, virtualKey, modifier);
    return frame->platformOnKeyUp(k);
}

bool AEffGUIEditor::onWheel(float distance) {
    modal::OwnerScope scope(this);
    if (!frame) return false;
    return frame->platformOnWheel(frame->getCurrentMouseLocation(), distance,
                                  CButtonState(frame->getCurrentMouseButtons().getModifierState()));
}

void AEffGUIEditor::beginEdit(VstInt32 index) {
    if (auto* fx = dynamic_cast<AudioEffectX*>(effect)) {
        hostEdits.push_back(index);
        fx->beginEdit(index);
    }
}

void AEffGUIEditor::endEdit(VstInt32 index) {
    auto it = std::find(hostEdits.begin(), hostEdits.end(), index);
    if (it != hostEdits.end()) hostEdits.erase(it);
    if (auto* fx = dynamic_cast<AudioEffectX*>(effect)) fx->endEdit(index);
}

uint64_t AEffGUIEditor::getTicks() const { return getPlatformTicks(); }
