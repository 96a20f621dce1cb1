// An oscilloscope view: one channel of a multi-channel sample block drawn as
// a min/max trace, optionally over a reference curve loaded from a capture
// file (".sav"), with its own row of small knobs and buttons for position and
// scale. It redraws on every idle tick.
#pragma once

#include <cstdint>
#include <vector>

#include "vstgui.h"

class CMyScope : public CControl {
public:
    static constexpr int32_t kValues = 16384;         // values and reference length
    static constexpr int32_t kChannels = 16;
    static constexpr int32_t kSourceLength = 44100;   // samples a channel
    static constexpr int32_t kMaxItems = 64;
    static constexpr int32_t kNameSize = 64;
    static constexpr int32_t kTextSize = 256;
    // A capture file: a header, then one byte pair a sample.
    static constexpr int32_t kReferenceHeader = 192;

    enum ItemType : int32_t { kKnob = 0, kLoadButton = 1, kPreviousChannel = 2, kNextChannel = 3 };

    // The built-in items, in their order at the front of the list.
    enum BuiltIn : int32_t {
        kRefHPos = 0, kRefHScale, kRefVPos, kRefVScale, kHPos, kHScale, kVPos, kVScale,
        kLoadRef, kPrevious, kNext, kBuiltIns
    };

    struct Item {
        int32_t type;
        CRect rect;  // relative to the view's top-left corner
        CColor colour;
        float value;
        char name[kNameSize];
    };

    // Starts with the eleven built-in items: the reference's and the trace's
    // position and scale knobs, "Load Ref", "<" and ">".
    CMyScope(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background);
    CMyScope(const CMyScope& other);
    ~CMyScope() override;

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CMyScope(*this); }
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, float distance, const CButtonState& buttons) override;
    void onIdle() override;

    // Copies up to kValues values.
    void setValues(const float* values, int32_t count);
    // Reads a capture file into the reference: after a 192-byte header, up
    // to kValues byte pairs (A, B) replace the first values, the rest of the
    // file is ignored; values past the pairs read stay as they were. 1, or 0
    // (with a line on standard output) when it cannot be opened.
    int32_t loadReference(const char* path);
    // Appends an item, its value kept within 0..1; false once the list is full.
    bool addKnob(const CRect& rect, const CColor& colour, const char* name, int32_t type, float value);

    // kChannels x kSourceLength samples, channel after channel; not owned,
    // null for none.
    void setSource(const float* samples);
    // kChannels names of kTextSize characters; not owned, null for none.
    void setChannelNames(const char (*names)[kTextSize]);

    int32_t getChannel() const { return channel; }
    int32_t getItemCount() const { return int32_t(items.size()); }
    const Item& getItem(int32_t i) const { return items[size_t(i)]; }
    // The index of the item of that name, -1 for none.
    int32_t findItem(const char* name) const;
    void setItemValue(int32_t i, float value);
    int32_t getSelectedItem() const { return selected; }
    bool isReferenceLoaded() const { return referenceLoaded; }
    float getReferenceA(int32_t i) const { return referenceA[size_t(i)]; }
    float getReferenceB(int32_t i) const { return referenceB[size_t(i)]; }
    float getValueAt(int32_t i) const { return values[size_t(i)]; }

    // The trace's points for a view w x h, relative to its top-left corner;
    // empty without a source or for a view of no size.
    std::vector<CPoint> tracePoints(CCoord w, CCoord h) const;
    // The reference's points likewise; empty when none is loaded.
    std::vector<CPoint> referencePoints(CCoord w, CCoord h) const;

protected:
    float itemValue(int32_t i) const { return items[size_t(i)].value; }
    void drawItem(CDrawContext* context, const Item& item, const CPoint& origin);
    void chooseReference();

    std::vector<float> values;
    std::vector<float> referenceA;
    std::vector<float> referenceB;
    const float* source = nullptr;
    const char (*channelNames)[kTextSize] = nullptr;
    bool referenceLoaded = false;
    int32_t selected = -1;
    CPoint anchor;
    int32_t channel = 0;
    std::vector<Item> items;
};
