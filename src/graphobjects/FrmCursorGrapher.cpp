/*
 * Carries a point cursor from being placed to placed, and the dialog around it from open to
 * answered. Clicks and Enter change the cursor's state and refresh the prompt line, while the
 * buttons and Enter end in finish, whose non-zero result marks the window as answered.
 * AttachCursor hooks the graph and the cursor to handlers that capture this window, so
 * DetachCursor has to run while the graph still exists.
 */
#include "graphobjects/FrmCursorGrapher.h"

#include "engine/ZynPictureButton.h"
#include "engine/ZynResources.h"
#include "equation/KivEqLabel.h"
#include "graphframe/KivCustomGraph.h"
#include "graphobjects/ZynCursorMarker.h"
#include "graphobjects/ZynXYPointCursor.h"

#include <QKeyEvent>
#include <QLabel>

TFrmCursorGrapher::TFrmCursorGrapher(QWidget *Owner) : QDialog(Owner) {}

TFrmCursorGrapher::~TFrmCursorGrapher() = default;

QStringList TFrmCursorGrapher::Actions() const
{
    // A non-zero result means the window has been answered, so no action is left to offer.
    if (FResult != 0)
        return {};
    if (CanCancel())
        return {QStringLiteral("OK"), QStringLiteral("Cancel")};
    return {QStringLiteral("OK")};
}

bool TFrmCursorGrapher::Trigger(const QString &Action)
{
    // The first answer stands: once OK has set the result to 1, a later Cancel returns false and
    // changes nothing.
    if (FResult != 0)
        return false;
    if (Action == QLatin1String("OK")) {
        finish(1);
        return true;
    }
    // CanCancel is asked again here because btnCancel sends its action whatever Actions has
    // offered.
    if (Action == QLatin1String("Cancel") && CanCancel()) {
        finish(2);
        return true;
    }
    return false;
}

void TFrmCursorGrapher::finish(int Result)
{
    // Set before done, so that whatever closing sets off already finds IsOpen false and Trigger
    // refusing.
    FResult = Result;
    done(Result);
}

void TFrmCursorGrapher::UpdatePrompt()
{
    if (!FCursor)
        return;
    const QString text = EnlargedWindowPrompt(*FCursor);
    if (!text.isEmpty())
        lblPrompt->setText(QLatin1Char(' ') + text);
}

void TFrmCursorGrapher::BlobMouseDown(TKivCustomGraph &Graph, Qt::MouseButton Button, QPoint At)
{
    if (!FCursor)
        return;
    if (FCursor->State() == TZynXYPointCursor::csPlacing) {
        FCursor->SetState(TZynXYPointCursor::csPlaced);
        // Without the focus a later press elsewhere on the graph leaves the point where it is,
        // until the point has been given the focus again.
        FCursor->SetFocused(false);
        UpdatePrompt();
        return;
    }
    // A placed point that holds the focus goes where the graph is clicked,
    // as the prompt line says; the press then takes hold of it there, so
    // that a drag carries it on. A press on the point itself only takes
    // hold of it.
    if (Button != Qt::LeftButton || FCursor->State() != TZynXYPointCursor::csPlaced || !FCursor->GetFocused()
        || !FCursor->Visible() || Graph.BlobAt(At) == FCursor)
        return;
    // The press comes in pixels and the cursor moves in axis values. On a number line the height
    // of the press is ignored and y is 0.
    const double x = Graph.AxisX().PixelToValue(At.x());
    const double y = FCursor->NumberLineMode() ? 0 : Graph.AxisY().PixelToValue(At.y());
    FCursor->MoveTo(bsPressed, x, y);
}

// Reads FCursor without a test, so callers check it for null first, as keyPressEvent does.
bool TFrmCursorGrapher::EnterKey(int &Key)
{
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return false;
    if (FCursor->State() == TZynXYPointCursor::csPlacing) {
        FCursor->SetState(TZynXYPointCursor::csPlaced);
        FCursor->SetFocused(false);
        UpdatePrompt();
    } else if (FCursor->State() == TZynXYPointCursor::csPlaced) {
        finish(1);
    }
    Key = 0;
    return true;
}

void TFrmCursorGrapher::keyPressEvent(QKeyEvent *Event)
{
    // Enter that the graph left (it has no point, or the keys are not in
    // it) is the window's OK, or places a point still being placed.
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        Event->accept();
        // EnterKey clears the key it is handed, so it gets a copy.
        int key = Event->key();
        if (!FCursor || !EnterKey(key))
            Trigger(QStringLiteral("OK"));
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TFrmCursorGrapher::CreateButtons(QWidget *Parent)
{
    btnOK = new TZynPictureButton(QStringLiteral("OK"), TZynPictureButton::ImageFaces(zimModalDone, QStringLiteral("OK")),
                                  Parent);
    btnCancel = new TZynPictureButton(QStringLiteral("Cancel"),
                                      TZynPictureButton::ImageFaces(zimModalDone, QStringLiteral("Cancel")), Parent);
    connect(btnOK, &QAbstractButton::clicked, this, [this] { Trigger(QStringLiteral("OK")); });
    connect(btnCancel, &QAbstractButton::clicked, this, [this] { Trigger(QStringLiteral("Cancel")); });
}

TZynXYPointCursor *TFrmCursorGrapher::AttachCursor(TKivCustomGraph &Graph, bool AlongX)
{
    // The graph takes ownership of the cursor and FCursor only borrows it. OnFreed sets it back to
    // null, which the null tests in this class rely on.
    FCursor = Graph.AddPart(std::make_unique<TZynXYPointCursor>());
    FCursor->SetNumberLineMode(AlongX);
    FCursor->OnFreed = [this](TZynXYPointCursor &) { FCursor = nullptr; };
    // The focus handlers write to lblPrompt, so a derived window creates that label before it
    // attaches the cursor.
    FCursor->OnFocusGained = [this](TKivGraphBlob &) { UpdatePrompt(); };
    FCursor->OnFocusLost = [this](TKivGraphBlob &) { UpdatePrompt(); };
    FCursor->SetVisible(true);
    Graph.OnMouseDown = [this](TKivCustomGraph &G, Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y) {
        BlobMouseDown(G, Button, QPoint(X, Y));
    };
    // With AlongX, a pointer at (2.5, 1) in graph values takes the point to (2.5, 0).
    Graph.OnGraphMouseMove = [this, AlongX](TKivCustomGraph &, Qt::MouseButtons, Qt::KeyboardModifiers, double X,
                                            double Y) {
        // Only a point being placed follows the pointer.
        if (FCursor && FCursor->State() == TZynXYPointCursor::csPlacing)
            FCursor->MoveTo(bsTracking, X, AlongX ? 0 : Y);
    };
    return FCursor;
}

void TFrmCursorGrapher::DetachCursor(TKivCustomGraph &Graph)
{
    // The cursor may already be gone; the graph's own handlers are cleared either way.
    if (FCursor) {
        FCursor->OnFreed = nullptr;
        FCursor->OnMoved = nullptr;
        FCursor->OnFocusGained = nullptr;
        FCursor->OnFocusLost = nullptr;
    }
    // AttachCursor does not set this one: like OnMoved it comes from the derived window, and is
    // cleared here with the rest.
    Graph.OnKeyDown = nullptr;
    Graph.OnMouseDown = nullptr;
    Graph.OnGraphMouseMove = nullptr;
}

void TFrmCursorGrapher::ShowPosition(TKivEqLabel &Label, const QString &Text)
{
    // Kept before the label is tried, so Position returns the new text even when SetText throws.
    FPosition = Text;
    try {
        Label.SetText(Text);
    } catch (const std::exception &) {
    }
}
