#include "analyzerhandler.h"

#include "vstgui.h"
#include "zuz303.h"
#include "zuz303gui.h"

AnalyzerHandler::AnalyzerHandler(Zuz303* e, CFrame* frame)
    : engine(e),
      editor(e ? dynamic_cast<Zuz303Gui*>(e->getEditor()) : nullptr),
      panel(frame, CRect(0, 0, frame ? frame->getWidth() : 0, frame ? frame->getHeight() : 0))
{
    (void)engine;
    (void)editor;
}

AnalyzerHandler::~AnalyzerHandler()
{
    close();
}

void AnalyzerHandler::open()
{
    panel.show();
}

void AnalyzerHandler::close()
{
    panel.hide();
}
