// The pattern analyzer dialog: a recording's waveform, the detected steps and their editing on a panel over the window.
#pragma once

#include "ccontrol.h"
#include "ccontrollistener.h"
#include "editorpanel.h"
#include "mydialogbuilder.h"

class WaveBuffer;
class Zuz303Pattern;

// A recording's peaks with the step grid and the play position; the mouse
// paints the step flags of a pattern (rows of 14 px from 10 px above the view:
// gate, octave up, octave down, accent, slide), or its pitches above them.
// The rows show the flags, and a marker the step it is given.
class CWaveDraw : public CControl {
public:
    static constexpr int kTag = 12346;
    static constexpr int kColumns = 1024;

    CWaveDraw(const CRect& size, CControlListener* listener);

    virtual void setWaveBuffer(WaveBuffer* buffer);
    virtual void setWaveOffset(int offset) { waveOffset = offset; }
    virtual void setSamples(int n) { samples = n; }
    virtual void setDivide(float n);
    virtual void setPattern(Zuz303Pattern* p) { pattern = p; }
    virtual void setStep(int s) { step = s; }
    virtual void setRedraw(bool state) { redraw = state; }

    WaveBuffer* getWaveBuffer() const { return waveBuffer; }
    int getSamples() const { return samples; }
    float getDivide() const { return divide; }
    int getStep() const { return step; }

    // Whether what the view shows (recording, play position, step, pattern)
    // changed since it was last drawn.
    bool isStale() const;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CWaveDraw(*this); }

private:
    void paint(const CPoint& where);
    void drawSteps(CDrawContext* context);
    // What a drawing showed; two equal ones draw the same.
    struct Shown {
        const WaveBuffer* buffer = nullptr;
        int length = -1, position = -1, offset = 0, samples = 0, step = -1;
        float divide = 0;
        const Zuz303Pattern* pattern = nullptr;
        uint32_t patternHash = 0;
        bool operator==(const Shown& o) const;
    };
    Shown current() const;

    WaveBuffer* waveBuffer = nullptr;
    int waveOffset = 0;
    int samples = 1024;
    float divide = 16;
    float stepWidth = 40;
    float rowHeight = 14;
    Zuz303Pattern* pattern = nullptr;
    int step = -1;
    bool redraw = true;
    bool paintValue = false;
    int dragMode = 0;
    int peaks[kColumns] = {};
    Shown drawn;
};

class AnalyzerHandler : public EditorDialog, public CControlListener {
public:
    static constexpr int controlCount = 13;
    static constexpr int label_count = 20;
    static const dialog_option_t labels[label_count];
    static constexpr int waveDisplayX = 32, waveDisplayY = 90, waveWidth = 640, waveHeight = 64;
    // Room for a chosen path with its terminating zero; longer paths are refused.
    static constexpr size_t kPathSize = 256;

    AnalyzerHandler(Zuz303* engine, CFrame* frame);
    ~AnalyzerHandler() override;

    void open() override;
    void close() override;
    void valueChanged(CControl* control) override;
    void update();
    // Load Audio: 1 when a recording was loaded.
    int runFileSelector();
    // Loads a chosen file as runFileSelector does after the panel.
    int loadAudio(const char* path);
    void onIdle();

    CControl* getControl(int tag) const { return tag >= 0 && tag < controlCount ? controls[tag] : nullptr; }
    CWaveDraw* getWaveDraw() const { return waveDraw; }
    Zuz303Pattern* getPattern() const { return pattern; }
    int getIdleCount() const { return idleCount; }

    // Shared by every analyzer in the process.
    static int extractRhythm, extractPitch, matchTempo, numb_steps, triplet;

private:
    class Ticker;
    void buildGUI();

    CControl* controls[controlCount] = {};
    CWaveDraw* waveDraw = nullptr;  // owned by the panel
    Ticker* ticker = nullptr;       // owned by the panel; idles only while shown
    Zuz303Pattern* pattern = nullptr;
    int idleCount = 0;
};
