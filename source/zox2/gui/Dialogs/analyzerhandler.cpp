/*
 * Runs the pattern analyzer dialog. CWaveDraw draws a recording from the engine's wave buffers as
 * peaks under a grid of the current pattern's steps, and the mouse can paint those steps' flags
 * and pitches. Detect turns the recording into that pattern's steps. AnalyzerHandler listens to
 * the controls: valueChanged acts on each tag, then update pushes engine state back into the
 * controls, and update does nothing while the panel is hidden. A Ticker view in the panel relays
 * the frame's idle ticks to onIdle, which repaints the wave view only when isStale finds its Shown
 * snapshot changed since the last draw.
 */
#include "analyzerhandler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cnewfileselector.h"
#include "desktopservices.h"
#include "modalpass.h"
#include "vstgui.h"
#include "wavebuffer.h"
#include "zuz303.h"
#include "zuz303gui.h"
#include "zuz303pattern.h"

// Options kept across openings and shared by every dialog; tags 5, 6 and 8 flip them with 1 - x,
// so from these starting values they stay 0 or 1.
int AnalyzerHandler::extractRhythm = 1;
int AnalyzerHandler::extractPitch = 1;
int AnalyzerHandler::matchTempo = 0;
// loadAudio seeds numb_steps with the pattern's length and passes both it and triplet to
// readFilenameInfo before applying numb_steps as the pattern length.
int AnalyzerHandler::numb_steps = 16;
int AnalyzerHandler::triplet = 0;

// The second number of each entry lines up with the tags valueChanged handles: 1 Load Audio, 2
// Play Audio, 3 Play Pattern, 4 Detect, 5 to 8 the toggles and 9 the step count. The corner close
// box and Done both carry 12, and dialogWidth and dialogHeight place those two against the box's
// right and bottom edges.
const dialog_option_t AnalyzerHandler::labels[label_count] = {
    {9, 0, "Pattern Analyzer", 20, 8, 400, 32},
    {6, 0, "Instructions", 240, 180, 500, 16},
    {6, 0, "1. Sample one measure of the pattern with your TB-303 or x0xb0x set to:", 240, 200, 500, 16},
    {6, 0, "- Minimum Resonance", 276, 220, 424, 16},
    {6, 0, "- Maximum Cutoff, Envmod, Decay and Accent", 276, 240, 424, 16},
    {6, 0, "- Sawtooth waveform, Low tempo, Tuning at center and Volume so no clipping occurs", 276, 260, 424, 16},
    {6, 0, "2. After Loading the audio adjust the number of steps in the pattern and hit Detect", 240, 280, 600, 16},
    {6, 0, "3. If successful detection ZOX2 will transcribe your pattern with a few errors at maximum", 240, 300, 600,
     16},
    {4, 1, "Load Audio", 32, 64, 100, 20},
    {4, 2, "Play Audio", 142, 64, 100, 20},
    {4, 3, "Play Pattern", 252, 64, 100, 20},
    {4, 4, "Detect", 32, 180, 100, 20},
    {0, 8, "Match Tempo", 32, 200, 100, 20},
    {0, 7, "Triplet", 32, 220, 100, 20},
    {0, 5, "Rhythm", 32, 240, 100, 20},
    {0, 6, "Pitch", 32, 260, 100, 20},
    {6, 0, "Steps", 570, 64, 48, 20},
    {14, 9, "", 608, 65, 67, 18},
    {7, 12, "", dialogWidth - 40, 4, 20, 20},
    {4, 12, "Done", 32, dialogHeight - 40, 100, 20},
};

namespace {

// The toolkit's file panel shown through the desktop's dialogs.
bool desktopFilePanel(CNewFileSelector* selector, std::vector<std::string>& result)
{
    // Hands the selector's directory, extensions, title and multi-select choice to the desktop's
    // open panel, which fills result with the chosen paths; runFileSelector installs it with
    // setRunner before running the selector.
    return DesktopServices::current().openFiles(selector->getInitialDirectory(), selector->getFileExtensions(),
                                                selector->getTitle(), selector->getAllowMultiFileSelection(),
                                                result);
}

}  // namespace

// Gives the handler the frame's idle ticks while the panel is shown: it lives
// in the panel, so it leaves the frame's idle list with it.
class AnalyzerHandler::Ticker : public CView {
public:
    explicit Ticker(AnalyzerHandler* h) : CView(CRect(0, 0, 0, 0)), handler(h)
    {
        // A zero-sized view that takes no mouse events, so its only role is to be on the frame's
        // idle list while the panel is up.
        setMouseEnabled(false);
        setWantsIdle(true);
    }
    void draw(CDrawContext*) override {}
    // onIdle checks isOpen itself, so a tick arriving while the dialog is closed does no work.
    void onIdle() override { handler->onIdle(); }

private:
    AnalyzerHandler* handler;
};

// ---- CWaveDraw ----

CWaveDraw::CWaveDraw(const CRect& size, CControlListener* listener) : CControl(size, listener, kTag)
{
    // With the 640 px view from buildGUI this gives 40 px per step, the same as stepWidth's
    // starting value.
    setDivide(16);
}

void CWaveDraw::setWaveBuffer(WaveBuffer* buffer)
{
    waveBuffer = buffer;
    // A new buffer makes the cached peak columns useless, so the next draw recomputes them.
    redraw = true;
}

void CWaveDraw::setDivide(float n)
{
    // Counts at or below zero fall back to 1 so the step width stays finite; a 16-step pattern on
    // 640 px gives 40 px per step, and 12 steps give about 53.3.
    divide = n > 0 ? n : 1;
    stepWidth = float(size.getWidth()) / divide;
}

bool CWaveDraw::isTypeOf(const char* className) const
{
    // Answers for its own class name and otherwise defers to the base classes.
    return (className && std::strcmp(className, "CWaveDraw") == 0) || CControl::isTypeOf(className);
}

bool CWaveDraw::Shown::operator==(const Shown& o) const
{
    // Every field takes part, so a change in any of them makes isStale report the view as out of
    // date.
    return buffer == o.buffer && length == o.length && position == o.position && offset == o.offset &&
           samples == o.samples && step == o.step && divide == o.divide && pattern == o.pattern &&
           patternHash == o.patternHash;
}

CWaveDraw::Shown CWaveDraw::current() const
{
    Shown s;
    s.buffer = waveBuffer;
    if (waveBuffer) {
        s.length = waveBuffer->getLength();
        // The play position as the pixel column it is drawn in.
        const int W = std::min((int)size.getWidth(), kColumns);
        // At 640 px, position 22050 of 44100 samples lands in column 320; an empty buffer gives
        // -1.
        s.position = s.length > 0 ? (int)((double)W * waveBuffer->getPosition() / s.length) : -1;
    }
    s.offset = waveOffset;
    s.samples = samples;
    s.step = step;
    s.divide = divide;
    s.pattern = pattern;
    if (pattern) {
        // An FNV-1a style hash of the length plus the pitch and flags of all kPatternMaxSteps
        // steps. An edit to any step, even one past the length, shows as a change without a copy
        // of the pattern being kept.
        uint32_t h = 2166136261u;
        auto mix = [&h](uint32_t v) { h = (h ^ v) * 16777619u; };
        mix((uint32_t)pattern->getLength());
        for (int i = 0; i < kPatternMaxSteps; i++) {
            const step_t st = pattern->FetchNote(i);
            mix(st.pitch);
            mix(st.flags);
        }
        s.patternHash = h;
    }
    return s;
}

bool CWaveDraw::isStale() const
{
    // redraw, set by update or by a new buffer, forces a repaint even when the snapshot is
    // unchanged.
    return redraw || !(current() == drawn);
}

void CWaveDraw::draw(CDrawContext* context)
{
    const int W = std::min((int)size.getWidth(), kColumns);
    const int H = (int)size.getHeight();
    // The snapshot is taken first, so the next isStale compares against what this draw shows.
    drawn = current();
    context->setFillColor(CColor(32, 32, 32));
    context->fillRect(size);
    // With no samples only the message and the step rows are painted, and the peak cache is left
    // as it is.
    if (!waveBuffer || waveBuffer->getLength() <= 0) {
        context->setFont(kNormalFontVeryBig);
        context->setFontColor(kWhiteCColor);
        context->drawString("No wave loaded", size, kCenterText, true);
        // The steps can be painted without a recording: they show all the same.
        drawSteps(context);
        // Clearing redraw here keeps onIdle from invalidating on every tick while nothing changes.
        redraw = false;
        setDirty(false);
        return;
    }
    const int length = waveBuffer->getLength();
    // Peaks are recomputed only when redraw is set; a moving play position alone reuses the cached
    // columns.
    if (redraw) {
        // Samples per column, rounded up: 44100 shown samples over 640 columns give 69, and column
        // i starts at i × 44100 / 640 plus the offset.
        const int count = (int)std::ceil((double)samples / W);
        for (int i = 0; i < W; i++) {
            const int s = (int)((double)i / W * samples + waveOffset);
            const int c = std::min(count, length - s);
            peaks[i] = 0;
            // A column whose window starts before the buffer or runs to or past its end keeps a
            // peak of 0 and draws as nothing.
            if (s >= 0 && c > 0 && s + c < length) {
                // Only the maximum sets the height, and the line is drawn mirrored about the
                // centre. When it equals the scaled minimum the window is flat, so the peak is
                // raised by one to keep a short line visible.
                int peak = (int)(waveBuffer->find_max(s, c) * H / 2);
                if (peak == (int)(waveBuffer->find_min(s, c) * H / 2))
                    peak++;
                peaks[i] = peak;
            }
        }
        redraw = false;
    }
    const CCoord centre = size.top + H / 2;
    context->setLineWidth(1);
    context->setFrameColor(CColor(128, 128, 128));
    context->drawLine(CPoint(size.left, centre), CPoint(size.right, centre));
    context->setFrameColor(CColor(140, 140, 140));
    for (int i = 0; i + 1 < W; i++) {
        // Heights are clamped to half the view so loud columns stay inside it.
        const int p = std::min(std::abs(peaks[i]), H / 2);
        context->drawLine(CPoint(size.left + i, centre - p), CPoint(size.left + i, centre + p));
    }
    context->setFrameColor(CColor(255, 255, 255, 200));
    // One grid line per step, every stepWidth pixels, stopping at the drawn width.
    for (int k = 0;; k++) {
        const int x = (int)std::floor(k * stepWidth);
        if (x >= W || stepWidth <= 0)
            break;
        context->drawLine(CPoint(size.left + x, size.top), CPoint(size.left + x, size.bottom));
    }
    drawSteps(context);
    // The position marker is drawn last so it lies over the peaks, grid and step rows.
    const int x = (int)((double)W * waveBuffer->getPosition() / length);
    context->setFrameColor(CColor(255, 100, 0));
    context->drawLine(CPoint(size.left + x, size.top), CPoint(size.left + x, size.bottom));
    setDirty(false);
}

void CWaveDraw::drawSteps(CDrawContext* context)
{
    // With no pattern or a zero step width only the wave is shown.
    if (!pattern || stepWidth <= 0)
        return;
    // For the 64 px view rowsTop is 64 − 84 + 10, which is 10 px above the view's top, so the five
    // 14 px rows span from there to 60 px down; onMouseDown uses the same origin.
    const int H = (int)size.getHeight();
    // The rows where the mouse paints them: from 10 px above the view.
    const CCoord rowsTop = size.top + H - 6 * rowHeight + 10;
    static const CColor kRowColours[5] = {
        CColor(90, 200, 90, 170),   // gate
        CColor(90, 160, 255, 170),  // octave up
        CColor(60, 110, 220, 170),  // octave down
        CColor(255, 80, 80, 170),   // accent
        CColor(240, 210, 60, 170),  // slide
    };
    // Clipping to the view, within the current clip, keeps rows and pitch bars from painting
    // outside it; the saved clip is restored at the end.
    CRect clip = size;
    CRect saved;
    context->getClipRect(saved);
    clip.bound(saved);
    context->setClipRect(clip);
    // Only the steps that fit the width are drawn: 640 / 40 gives 16.
    const int steps = std::min(kPatternMaxSteps, (int)std::ceil(size.getWidth() / stepWidth));
    for (int k = 0; k < steps; k++) {
        const step_t st = pattern->FetchNote(k);
        // The 2 px and 1 px insets leave the grid lines clear; steps too narrow for that are
        // skipped.
        const CCoord left = size.left + std::floor(k * stepWidth) + 2;
        const CCoord right = size.left + std::floor((k + 1) * stepWidth) - 1;
        if (right <= left)
            continue;
        const bool on[5] = {st.isGateOn() != 0, st.isUp() != 0, st.isDown() != 0, st.isAccent() != 0,
                            st.isSlide() != 0};
        for (int row = 0; row < 5; row++) {
            if (!on[row])
                continue;
            const CCoord top = rowsTop + row * rowHeight + 1;
            context->setFillColor(kRowColours[row]);
            context->fillRect(CRect(left, top, right, top + rowHeight - 2));
        }
        // The pitch, where a pitch drag would set it (above the rows).
        const CCoord pitchTop = size.top + H + 10 - (st.pitch + 7) * rowHeight + 1;
        // Each pitch sits one row higher than the last; the bar is drawn only when it falls
        // between the view's top and the flag rows.
        if (pitchTop < rowsTop && pitchTop + rowHeight - 2 > size.top) {
            context->setFillColor(CColor(200, 200, 200, 150));
            context->fillRect(CRect(left, pitchTop, right, pitchTop + rowHeight - 2));
        }
    }
    // step comes from onIdle and is -1 while the sequencer is stopped, which hides the highlight.
    if (step >= 0 && step < steps) {
        context->setFillColor(CColor(255, 255, 255, 60));
        context->fillRect(CRect(size.left + std::floor(step * stepWidth), size.top,
                                size.left + std::floor((step + 1) * stepWidth), size.bottom));
    }
    context->setClipRect(saved);
}

CMouseEventResult CWaveDraw::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    // Other buttons are not handled; with no pattern a press is swallowed.
    if (!buttons.isLeftButton() && !buttons.isRightButton())
        return kMouseEventNotHandled;
    if (!pattern)
        return kMouseEventHandled;
    const int H = (int)size.getHeight();
    const float x = float(where.x - size.left);
    const float y = float(where.y - size.top - 10);
    // y is already shifted 10 px, so start puts the flag rows where drawSteps draws them; a press
    // above them starts a pitch drag.
    const float start = H - 6 * rowHeight;
    const int s = (int)(x / stepWidth);
    if (y < start) {
        dragMode = 1;
    } else {
        dragMode = 2;
        const int row = (int)((y - start) / rowHeight);
        bool current = false;
        if (s >= 0 && s < kPatternMaxSteps) {
            const step_t st = pattern->FetchNote(s);
            const int values[5] = {st.isGateOn(), st.isUp(), st.isDown(), st.isAccent(), st.isSlide()};
            if (row >= 0 && row < 5)
                current = values[row] != 0;
        }
        // Left paints the opposite of the flag under the first press and keeps that value for the
        // whole drag, so a sweep sets every touched step alike; right always clears.
        paintValue = buttons.isRightButton() ? false : !current;
    }
    paint(where);
    return kMouseEventHandled;
}

CMouseEventResult CWaveDraw::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    // Movement paints only during a drag begun by onMouseDown.
    if ((buttons.isLeftButton() || buttons.isRightButton()) && dragMode)
        paint(where);
    return kMouseEventHandled;
}

CMouseEventResult CWaveDraw::onMouseUp(CPoint&, const CButtonState&)
{
    // Ending the drag stops onMouseMoved from painting.
    dragMode = 0;
    return kMouseEventHandled;
}

void CWaveDraw::paint(const CPoint& where)
{
    if (!pattern)
        return;
    const int H = (int)size.getHeight();
    const float x = float(where.x - size.left);
    const float y = float(where.y - size.top - 10);
    if (x < 0)
        return;
    const int s = (int)(x / stepWidth);
    // Steps are bounded by kPatternMaxSteps, not by the pattern's length, so steps past the length
    // can be painted too.
    if (s < 0 || s >= kPatternMaxSteps)
        return;
    step_t st = pattern->FetchNote(s);
    // Pitch from height: a press at the view's top gives y = −10, and (64 + 10) / 14 = 5, minus 6,
    // clamps to 0; each further 14 px up adds one.
    if (dragMode == 1) {
        // Pitches below the lowest row stay at the lowest one.
        st.pitch = (uint8_t)std::max(0, (int)((H - y) / rowHeight) - 6);
    } else if (dragMode == 2) {
        const float start = H - 6 * rowHeight;
        // A flag drag that leaves the rows upward, or goes below the fifth row, changes nothing.
        if (y < start)
            return;
        const int v = paintValue ? 1 : 0;
        switch ((int)((y - start) / rowHeight)) {
            case 0: st.setGate(v); break;
            case 1: st.setUp(v); break;
            case 2: st.setDown(v); break;
            case 3: st.setAccent(v); break;
            case 4: st.setSlide(v); break;
            default: return;
        }
    }
    // The handler receives kTag, which its switch has no case for, so it returns without update;
    // the view repaints through invalid.
    pattern->StoreNote(s, st);
    if (listener)
        listener->valueChanged(this);
    invalid();
}

// ---- AnalyzerHandler ----

AnalyzerHandler::AnalyzerHandler(Zuz303* e, CFrame* frame) : EditorDialog(e, frame)
{
    // update returns at once while the panel is hidden, so the controls get their values when open
    // runs.
    buildGUI();
    update();
}

// The views go with the panel, which leaves the frame first.
AnalyzerHandler::~AnalyzerHandler() = default;

void AnalyzerHandler::buildGUI()
{
    CRect r(0, 0, waveWidth, waveHeight);
    // The wave view sits at 32, 90 in the dialog box and is 640 × 64 px.
    r.offset(waveDisplayX, waveDisplayY);
    waveDraw = new CWaveDraw(r, this);
    waveDraw->setMouseableArea(r);
    if (engine)
        waveDraw->setPattern(engine->getCurrentPatternPtr());
    box->addView(waveDraw);
    // Because the ticker lives in the box, it leaves the frame's idle list whenever the panel is
    // hidden.
    ticker = new Ticker(this);
    box->addView(ticker);
    // buildDialog fills controls, which update and getControl index by tag.
    buildDialog(box, this, controls, labels, label_count);
}

void AnalyzerHandler::open()
{
    // A second open while shown is ignored.
    if (isOpen() || !engine)
        return;
    // The current pattern is fetched again on each open and given to the view.
    pattern = engine->getCurrentPatternPtr();
    waveDraw->setPattern(pattern);
    // The panel is shown before update, since update does nothing while hidden.
    EditorDialog::open();
    update();
    WaveBuffer* buffer = engine->getWaveBuffer(0);
    waveDraw->setWaveBuffer(buffer);
    waveDraw->setWaveOffset(0);
    // The whole recording fits the width; an empty or missing buffer uses 1024.
    waveDraw->setSamples(buffer && buffer->getLength() > 0 ? buffer->getLength() : 1024);
    waveDraw->invalid();
}

void AnalyzerHandler::close()
{
    if (!isOpen())
        return;
    EditorDialog::close();
    // Invalidating the whole frame repaints what the panel covered, and UpdateGUI lets the main
    // window show pattern edits made here.
    if (CFrame* f = panel.getFrame())
        f->invalid();
    if (editor)
        editor->UpdateGUI();
}

void AnalyzerHandler::valueChanged(CControl* control)
{
    if (!control || !engine)
        return;
    // The state lock is held for the whole change, including the file panel for Load Audio and the
    // analysis for Detect.
    StateHold hold(&engine->getStateLock());
    // Falls back to the engine's current pattern if open never set one.
    if (!pattern)
        pattern = engine->getCurrentPatternPtr();
    const float v = control->getValue();
    switch (control->getTag()) {
        case 1:
            // Buttons act only on a release over them, via isClick.
            if (isClick(control))
                runFileSelector();
            return;
        case 2:
            if (isClick(control))
                engine->setPlayWave(!engine->getPlayWave());
            break;
        case 3:
            if (isClick(control)) {
                // Applied by the audio thread at its next block, in this order.
                engine->requestRewind();
                // The run flag is requested as the opposite of the current run state, so the
                // button toggles playback.
                engine->requestRunFlag(1 - engine->getRunStop());
            }
            break;
        case 4: {
            if (!isClick(control))
                return;
            // The analysis asks for as many steps as the pattern is long.
            const int n = pattern->getLength();
            int notes[kPatternMaxSteps] = {}, gates[kPatternMaxSteps] = {}, accents[kPatternMaxSteps] = {},
                slides[kPatternMaxSteps] = {};
            // Without a recording there is nothing to detect: the pattern stays.
            WaveBuffer* buffer = engine->getWaveBuffer(0);
            // On success setFrom gets extractPitch for the notes and extractRhythm for gates,
            // accents and slides; a failed analysis leaves the pattern unchanged.
            if (buffer && buffer->getLength() > 0)
                if (buffer->audioAnalyze(notes, gates, accents, slides, n))
                    pattern->setFrom(n, notes, gates, accents, slides, extractPitch, extractRhythm, extractRhythm,
                                     extractRhythm);
            // update and a frame repaint show the new steps; the shared update at the end is
            // skipped.
            update();
            if (CFrame* f = panel.getFrame())
                f->invalid();
            return;
        }
        // Each toggle flips between 0 and 1.
        case 5: extractRhythm = 1 - extractRhythm; break;
        case 6: extractPitch = 1 - extractPitch; break;
        // Triplet lives on the pattern, not in the shared static.
        case 7: pattern->setTriplet(!pattern->getTriplet()); break;
        case 8: matchTempo = 1 - matchTempo; break;
        // The spin box's 0 to 1 maps to 1 to 64 steps: 0 gives 1, 15/63 gives 16 and 1 gives 64;
        // update writes back (length − 1) / 63.
        case 9: pattern->setLength((int)(v * 63 + 1)); break;
        // Both the corner box and Done carry tag 12.
        case 12:
            if (isClick(control))
                close();
            return;
        default:
            return;
    }
    // Load Audio returns early, since loadAudio updates on success.
    update();
}

int AnalyzerHandler::runFileSelector()
{
    // The host may close the editor or the plug-in from the panel's pass:
    // then nothing is loaded.
    modal::Work work(editor);
    // The selector is made, run and released here; forget drops this function's reference.
    CNewFileSelector* selector = CNewFileSelector::create(panel.getFrame(), CNewFileSelector::kSelectFile);
    selector->setTitle("Choose An Audio File");
    selector->setDefaultExtension(".wav");
    selector->addFileExtension(".aif");
    // Installs desktopFilePanel so runModal goes through the desktop's file panel.
    CNewFileSelector::setRunner(desktopFilePanel);
    std::string path;
    if (selector->runModal() && selector->getNumSelectedFiles() > 0)
        path = selector->getSelectedFile(0);
    selector->forget();
    // No selection, or a host that ended the work during the panel, returns 0 without loading.
    return path.empty() || work.ended() ? 0 : loadAudio(path.c_str());
}

int AnalyzerHandler::loadAudio(const char* path)
{
    if (!engine || !path)
        return 0;
    // The path must fit the dialog's buffer whole; a cut one could name another file.
    char chosen[kPathSize];
    // Empty paths and paths of kPathSize or more characters are refused; the copy includes the
    // terminating zero.
    const size_t length = std::strlen(path);
    if (length == 0 || length >= sizeof(chosen))
        return 0;
    std::memcpy(chosen, path, length + 1);
    // The file is loaded into buffer 1; a failed load returns 0 before the view, the pattern or
    // the buffers are touched.
    WaveBuffer* buffer = engine->getWaveBuffer(1);
    if (!buffer || !buffer->load(chosen))
        return 0;
    if (!pattern)
        pattern = engine->getCurrentPatternPtr();
    waveDraw->setWaveBuffer(buffer);
    waveDraw->setWaveOffset(0);
    waveDraw->setSamples(buffer->getLength() > 0 ? buffer->getLength() : 1024);
    waveDraw->invalid();
    buffer->normalize();
    // The step count starts at the pattern's length; readFilenameInfo gets the chosen path and may
    // change it before it becomes the pattern's length.
    numb_steps = pattern->getLength();
    readFilenameInfo(chosen, &numb_steps, &triplet);
    pattern->setLength(numb_steps);
    // update then refreshes the controls and, with Match Tempo on, sets the tempo for the new
    // recording.
    engine->switchWaveBuffers();
    update();
    return 1;
}

void AnalyzerHandler::update()
{
    // While hidden, nothing is touched.
    if (!isOpen() || !engine)
        return;
    StateHold hold(&engine->getStateLock());
    if (!pattern)
        pattern = engine->getCurrentPatternPtr();
    const int length = pattern->getLength();
    // One grid division per step.
    waveDraw->setDivide((float)length);
    waveDraw->setRedraw(true);
    // Controls are indexed by tag; the casts skip any that are missing or of another kind.
    if (auto* b = dynamic_cast<CTextButton*>(controls[2]))
        b->setTitle(engine->getPlayWave() ? "Stop Audio" : "Play Audio");
    if (auto* b = dynamic_cast<CTextButton*>(controls[3]))
        b->setTitle(engine->getRunStop() ? "Stop Pattern" : "Play Pattern");
    if (auto* spin = dynamic_cast<CMySpinBox*>(controls[9])) {
        char text[16];
        std::snprintf(text, sizeof(text), "%2d", length);
        spin->setText(text);
        // The inverse of tag 9's mapping: 16 steps give 15/63.
        spin->setValue((length - 1) / 63.f);
    }
    if (controls[7]) controls[7]->setValue((float)pattern->getTriplet());
    if (controls[5]) controls[5]->setValue((float)extractRhythm);
    if (controls[6]) controls[6]->setValue((float)extractPitch);
    if (controls[8]) controls[8]->setValue((float)matchTempo);

    WaveBuffer* buffer = engine->getWaveBuffer(0);
    // Match Tempo resets the tempo on every update, after setting sync mode 0, from samples per
    // step at four steps a beat. At 44100 Hz, 88200 samples over 16 steps give 5512 per step, and
    // 44100 × 60 / 22048 gives about 120 BPM, clamped to 1 to 999.
    if (matchTempo && buffer && buffer->getLength() > 0 && length > 0) {
        // A recording shorter than the pattern has no step length to match.
        const int samplesPerStep = buffer->getLength() / length;
        if (samplesPerStep > 0) {
            engine->setSyncMode(0);
            const double bpm = engine->getSampleRate() * 60.0 / (samplesPerStep * 4.0);
            engine->setTempo(std::min(999.0, std::max(1.0, bpm)));
        }
    }
    box->invalid();
}

void AnalyzerHandler::onIdle()
{
    if (!isOpen() || !engine)
        return;
    // idleCount only counts ticks, which getIdleCount reads back.
    idleCount++;
    // The step marker follows the sequencer while it runs and hides at -1 when it is stopped.
    waveDraw->setStep(engine->getRunStop() ? engine->getSequencerStep() : -1);
    // Drawn again only when what it shows moved.
    if (waveDraw->isStale())
        waveDraw->invalid();
}
