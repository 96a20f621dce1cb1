#include "editorpanel.h"

#include "vstgui.h"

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
        parent->removeView(container, true);
    }
}

bool EditorPanel::isShown() const
{
    return container->getParentView() != nullptr;
}
