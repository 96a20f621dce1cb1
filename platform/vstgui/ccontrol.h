// A view with a value between min and max and a tag. A value set by code
// (setValue) only marks the control for redraw; a change the user makes is
// reported by valueChanged, to the listener first and then to the dependents
// (kMessageValueChanged). Drags and presses are framed by beginEdit/endEdit,
// which the frame passes to the editor with the control's tag. In a window
// whose editor let go of it (CFrame::detachEditor) neither goes anywhere.
#pragma once

#include "ccontrollistener.h"
#include "cview.h"

class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, int32_t tag = 0,
             CBitmap* background = nullptr);
    CControl(const CControl& other);
    ~CControl() override;

    // The display box: a red frame drawn over the control (a drop target's
    // highlight, a marked control). Setting another state marks it dirty.
    virtual void drawBox(CDrawContext* context);
    virtual bool getDisplayBox() const { return displayBox; }
    virtual void setDisplayBox(bool state);

    // Clamps to min..max; a change is stored and marks the control dirty.
    virtual void setValue(float val);
    virtual float getValue() const { return value; }
    virtual void setValueNormalized(float val);
    virtual float getValueNormalized() const;
    float getOldValue() const { return oldValue; }

    virtual void setMin(float val) { vmin = val; }
    virtual float getMin() const { return vmin; }
    virtual void setMax(float val) { vmax = val; }
    virtual float getMax() const { return vmax; }
    float getRange() const { return vmax - vmin; }
    virtual void setDefaultValue(float val) { defaultValue = val; }
    virtual float getDefaultValue() const { return defaultValue; }
    virtual void setWheelInc(float val) { wheelInc = val; }
    virtual float getWheelInc() const { return wheelInc; }
    virtual void setTag(int32_t val) { tag = val; }
    virtual int32_t getTag() const { return tag; }
    virtual void setListener(CControlListener* l) { listener = l; }
    CControlListener* getListener() const { return listener; }

    // Reports a user change: the listener, then the dependents.
    virtual void valueChanged();
    virtual void beginEdit();
    virtual void endEdit();
    bool isEditing() const { return editing > 0; }

    // Pulls the value back into min..max; true when it had to.
    virtual bool bounceValue();
    // A left click with the default-value modifier resets the value inside an
    // edit gesture of its own; true when the click was taken.
    virtual bool checkDefaultValue(const CButtonState& buttons);

    // Dirty while marked, or while the value differs from the one last drawn.
    bool isDirty() const override;
    void setDirty(bool state = true) override;

    // A control taken out of the frame mid-gesture still ends it.
    void removed() override;

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CControl(*this); }

protected:
    CControlListener* listener;
    int32_t tag;
    float value = 0.f;
    float oldValue = 0.f;
    float vmin = 0.f;
    float vmax = 1.f;
    float defaultValue = 0.5f;
    float wheelInc = 0.1f;
    int32_t editing = 0;
    bool displayBox = false;
};
