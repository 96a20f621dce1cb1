// The four menus: the skin menu, the pattern library (patch menu), the
// pattern menu and the option menu; how they are filled and what a pick does.
#include "zuz303gui.h"

#include "mycontrols.h"
#include "vstgui.h"
#include "zuz303.h"

void Zuz303Gui::buildSkinMenu()
{
}

void Zuz303Gui::buildPatchMenu(CMyOptionMenu* /*menu*/, int /*level*/)
{
}

// After the "Pattern library" entry the window builder has added.
void Zuz303Gui::buildPatternMenuEntries(CMyOptionMenu* /*menu*/)
{
}

// Holds the skin menu as its "Select Skin" sub-menu.
void Zuz303Gui::buildOptionMenuEntries(CMyOptionMenu* /*menu*/)
{
}

void Zuz303Gui::handleSkinMenu(CBaseObject* /*sender*/)
{
}

void Zuz303Gui::handlePatchMenu(CBaseObject* /*sender*/)
{
}

void Zuz303Gui::handlePatternMenu(CMyOptionMenu* /*menu*/)
{
}

void Zuz303Gui::handleOptionMenu(CMyOptionMenu* /*menu*/)
{
}
