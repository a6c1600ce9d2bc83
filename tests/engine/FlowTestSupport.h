// Helpers of the tests of windows, steps, the controller and the layout: a
// problem document put together from a few parts, a host panel with the
// layout's frames on it, and what the frames show.
#pragma once

#include "EngineTestSupport.h"
#include "engine/ZynController.h"
#include "engine/ZynFramePanel.h"
#include "engine/ZynFrame.h"
#include "engine/ZynLayoutManager.h"
#include "engine/ZynPopupForm.h"
#include "platform/FontMetrics.h"
#include "platform/RichView.h"
#include "player/ZynPlayerSetup.h"

#include <QCoreApplication>
#include <QRect>
#include <QWidget>
#include <memory>

// Lets GoogleTest print rectangles in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "(" << r.left() << ", " << r.top() << ", " << r.width() << " x " << r.height() << ")";
}
QT_END_NAMESPACE

// A step whose text is its own name, so that frames show which steps they hold.
inline QByteArray namedStep(const QByteArray &name, const QByteArray &attributes = "", const QByteArray &children = "")
{
    return "<step name=\"" + name + "\" newline=\"nextline\"" + attributes + ">" + children
         + "<rvxml><document><text>" + name + "</text></document></rvxml></step>";
}

// A problem document: its type, windows, layout and controller.
inline QByteArray flowDocument(const QByteArray &type, const QByteArray &windows, const QByteArray &layout,
                               const QByteArray &controller, const QByteArray &rootAttributes = "")
{
    return "<zyn" + rootAttributes + "><meta name=\"problemtype\" value=\"" + type + "\"/><windows>" + windows
         + "</windows>" + layout + "<controller>" + controller + "</controller></zyn>";
}

// A problem shown on a host panel of its own, measured with the fake font.
class ShownProblem {
public:
    ShownProblem()
    {
        ZynPlayerSetup::SetupProblem(problem);
        problem.AssignStyleSheet(hostStyleSheet());
        problem.SetFontMetrics(&metrics);
        problem.SetPrompt(&prompt);
        host.resize(600, 400);
    }
    ~ShownProblem() { flush(); }

    void load(const QByteArray &text)
    {
        loadProblem(problem, text);
        problem.SetPanel(&host);
        problem.LayoutManager->BuildPanels(&host);
    }
    // What frame n shows, paragraphs on lines of their own.
    QString frameText(int n) const
    {
        TZynFramePanel *panel = problem.LayoutManager->GetFrame(n)->FramePanel();
        return panel ? DocumentPlainText(panel->View().document()) : QStringLiteral("<no panel>");
    }
    // Advances as the problem's next-step operation does, until the flow stops.
    void next()
    {
        for (int i = 0; i < 100 && !problem.Controller->Advance(); ++i) {
        }
    }
    // Windows that closed free themselves once events are processed.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    FakeFontMetrics metrics;
    RecordingPrompt prompt;
    QWidget host;
    TZynProblem problem;
};
