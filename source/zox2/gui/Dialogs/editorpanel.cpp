/*
 * Lays a frame-sized container over the editor window and gives each dialog a box centred in it.
 * EditorPanel adds and removes the container with reference counts so it can outlive the frame.
 * EditorDialog opens by showing the panel, closes by hiding it, and offers isClick for acting on
 * button releases.
 */
#include "editorpanel.h"

#include "vstgui.h"
#include "zuz303.h"
#include "zuz303gui.h"

// The container starts with one reference, held by the panel and dropped in the destructor.
EditorPanel::EditorPanel(CFrame* f, const CRect& size) : frame(f), container(new CViewContainer(size, f))
{
}

EditorPanel::~EditorPanel()
{
    hide();
    container->forget();
}

void EditorPanel::show()
{
    if (!frame || isShown())
        return;
    // The frame takes a reference of its own.
    container->remember();
    if (!frame->addView(container)) {
        // If the frame refuses the view, the extra reference is dropped again.
        container->forget();
        return;
    }
    container->invalid();
}

void EditorPanel::hide()
{
    // A frame already gone has let go of the panel by itself.
    if (CViewContainer* parent = container->getParentView()) {
        container->invalid();
        // Removing with true releases the frame's reference taken in show.
        parent->removeView(container, true);
    }
}

bool EditorPanel::isShown() const
{
    return container->getParentView() != nullptr;
}

EditorDialog::EditorDialog(Zuz303* e, CFrame* frame)
    : engine(e),
      editor(e ? dynamic_cast<Zuz303Gui*>(e->getEditor()) : nullptr),
      panel(frame, CRect(0, 0, frame ? frame->getWidth() : 0, frame ? frame->getHeight() : 0))
{
    const CCoord w = frame ? frame->getWidth() : 0, h = frame ? frame->getHeight() : 0;
    CRect r(0, 0, dialogWidth, dialogHeight);
    // Centres the box: a 1000 × 600 frame puts it at 146, 119.
    r.offset(int(w / 2) - dialogWidth / 2, int(h / 2) - dialogHeight / 2);
    box = new CViewContainer(r, frame);
    box->setBackgroundColor(CColor(40, 40, 40));
    panel.getContainer()->addView(box);
}

bool EditorDialog::isClick(CControl* control)
{
    // A value above zero is the press, so only the release can count.
    if (!control || control->getValue() > 0.f)
        return false;
    // A release while the button is still held is the pointer leaving it.
    CFrame* f = control->getFrame();
    return !f || !f->getCurrentMouseButtons().isLeftButton();
}

EditorDialog::~EditorDialog()
{
    panel.hide();
}

void EditorDialog::open()
{
    panel.show();
}

void EditorDialog::close()
{
    panel.hide();
}
