/*
 * Runs a small panel of drawing-tool buttons bound to one TGraphManager at a time. The constructor
 * paints the button faces in code and fills FToolButtons, the table that ties the tool buttons to
 * tool numbers. A click looks its number up there and calls SetTool; the manager's OnToolChanged
 * leads back to UpdateToolButtons, which presses the matching button. SetManager carries the
 * current tool from the old manager to the new one. layoutButtons places the buttons for the
 * smaller or larger set, and paintEvent derives its outline from those places.
 */
#include "graphframe/frmGraphPalette.h"

#include "graphframe/GraphManager.h"
#include "graphframe/KivCustomGraph.h"
#include "platform/GraphDrawing.h"
#include "platform/KivImageButton.h"
#include "platform/Prompt.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Used behind the outline only when the palette has no parent; inside a host, paintEvent takes the
// host's window colour.
constexpr QColor kFormColor(255, 248, 217);

// The glyph of a button, drawn in Pen's colour inside Box.
using TGlyph = std::function<void(QPainter &, QRectF Box)>;

// Four faces side by side (normal, disabled, pressed, mouse-over) of W x H.
QImage faceStrip(int W, int H, const TGlyph &Glyph)
{
    // A new QImage holds undefined pixels, so it is cleared before painting; the corners outside
    // the rounded faces then stay transparent.
    QImage strip(4 * W, H, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor backs[4] = {QColor(246, 240, 214), QColor(240, 238, 232), QColor(214, 205, 170), QColor(255, 252, 236)};
    const QColor inks[4] = {QColor(40, 60, 140), QColor(170, 170, 170), QColor(20, 30, 90), QColor(50, 90, 200)};
    for (int i = 0; i < 4; ++i) {
        // The half-pixel offset centres the one-pixel border on whole pixels. For W 27, face 2
        // starts at x 54.5 and is 26 wide, so it stays inside its own quarter of the strip.
        const QRectF face(i * W + 0.5, 0.5, W - 1, H - 1);
        p.setPen(QPen(i == 3 ? QColor(120, 140, 210) : QColor(180, 170, 130), 1));
        p.setBrush(backs[i]);
        p.drawRoundedRect(face, 3, 3);
        p.setPen(QPen(inks[i], 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        const double shift = i == 2 ? 1 : 0; // a pressed face sinks a pixel
        // The shift is added to all four edges, so the glyph moves without changing size. A 27 x
        // 25 button leaves it a box of 16 x 14.
        Glyph(p, face.adjusted(5 + shift, 5 + shift, -5 + shift, -5 + shift));
    }
    return strip;
}

void arrowHead(QPainter &P, QPointF From, QPointF Tip)
{
    // The line runs from the tip back along the shaft. Setting the length and angle of a QLineF
    // keeps its first point, so both barbs start at the tip, 30 degrees to either side of the
    // shaft.
    const QLineF l(Tip, From);
    QLineF a = l, b = l;
    a.setLength(5);
    b.setLength(5);
    a.setAngle(l.angle() + 30);
    b.setAngle(l.angle() - 30);
    P.drawLine(a);
    P.drawLine(b);
}

void textGlyph(QPainter &P, QRectF Box, const QString &Text, int PixelSize)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(PixelSize);
    f.setBold(true);
    P.setFont(f);
    P.drawText(Box, Qt::AlignCenter, Text);
}

} // namespace

TfrmGraphPalette::TfrmGraphPalette(Prompt *Prompt, QWidget *Parent)
    // Placed into a host's panel it is part of that window; alone it is a
    // small borderless tool window.
    : QWidget(Parent, Parent ? Qt::Widget : Qt::Tool | Qt::FramelessWindowHint), FPrompt(Prompt)
{
    setObjectName(QStringLiteral("frmGraphPalette"));
    setAutoFillBackground(false);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    setFont(f);
    // The buttons are children of the palette, so Qt frees them with it. The index list {0, 1, 2,
    // 3} follows the order in which faceStrip paints the faces.
    auto button = [this](int X, int Y, int W, int H, const QString &Hint, const TGlyph &Glyph) {
        auto *b = new TKivImageButton(this);
        b->SetFaces(faceStrip(W, H, Glyph), {0, 1, 2, 3}, W);
        b->move(X, Y);
        b->setToolTip(Hint);
        b->SetCaption(Hint);
        return b;
    };
    const QColor fill(90, 120, 200);
    btnSelect = button(3, 4, 27, 25, QStringLiteral("Object Selection Tool"), [](QPainter &p, QRectF r) {
        QPainterPath path;
        path.moveTo(r.left() + 2, r.top());
        path.lineTo(r.left() + 2, r.bottom());
        path.lineTo(r.left() + 6, r.bottom() - 4);
        path.lineTo(r.right() - 3, r.bottom() - 4);
        path.closeSubpath();
        p.drawPath(path);
    });
    btnLine = button(3, 31, 27, 25, QStringLiteral("Line Drawing Tool"),
                     [](QPainter &p, QRectF r) { p.drawLine(r.bottomLeft(), r.topRight()); });
    btnPoint = button(3, 58, 27, 25, QStringLiteral("Point Drawing Tool"), [](QPainter &p, QRectF r) {
        // The fill is taken from the pen, so the dot follows the ink of the face being painted.
        p.setBrush(p.pen().color());
        p.drawEllipse(r.center(), 3, 3);
    });
    btnCurve3 = button(3, 85, 27, 25, QStringLiteral("Three-point Curved Line Drawing Tool"), [](QPainter &p, QRectF r) {
        QPainterPath path(r.bottomLeft());
        // The control point lies above the box because a quadratic curve rises only halfway to it:
        // at 0.8 of the height above the top, the curve peaks a tenth of the height below the top.
        path.quadTo(QPointF(r.center().x(), r.top() - r.height() * 0.8), r.bottomRight());
        p.drawPath(path);
    });
    btnCurve4 = button(3, 112, 27, 25, QStringLiteral("Four-point Curved Line Drawing Tool"), [](QPainter &p, QRectF r) {
        QPainterPath path(r.bottomLeft());
        path.cubicTo(QPointF(r.left() + r.width() / 3, r.top() - 6), QPointF(r.right() - r.width() / 3, r.bottom() + 6),
                     r.topRight());
        p.drawPath(path);
    });
    btnArrow1 = button(3, 139, 27, 25, QStringLiteral("Single Arrow Line Tool"), [](QPainter &p, QRectF r) {
        p.drawLine(r.bottomLeft(), r.topRight());
        arrowHead(p, r.bottomLeft(), r.topRight());
    });
    btnArrow2 = button(3, 166, 27, 25, QStringLiteral("Double Arrow Line Tool"), [](QPainter &p, QRectF r) {
        p.drawLine(r.bottomLeft(), r.topRight());
        arrowHead(p, r.bottomLeft(), r.topRight());
        arrowHead(p, r.topRight(), r.bottomLeft());
    });
    btnRectangle = button(3, 193, 27, 25, QStringLiteral("Rectangle Drawing Tool"), [fill](QPainter &p, QRectF r) {
        p.setBrush(fill);
        p.drawRect(r.adjusted(0, 2, 0, -2));
    });
    btnTriangle = button(3, 220, 27, 25, QStringLiteral("Triangle Drawing Tool"), [fill](QPainter &p, QRectF r) {
        p.setBrush(fill);
        p.drawPolygon(QPolygonF({r.bottomLeft(), r.bottomRight(), QPointF(r.center().x(), r.top())}));
    });
    // The wide caption needs more room than the usual inset leaves, so the box is grown by 4 on
    // each side: 46 x 9 becomes 54 x 17.
    btnClearAll = button(3, 248, 57, 20, QStringLiteral("Delete All Previously Drawn Objects"),
                         [](QPainter &p, QRectF r) { textGlyph(p, r.adjusted(-4, -4, 4, 4), QStringLiteral("Clear All"), 10); });
    btnPOlygon = button(33, 112, 27, 25, QStringLiteral("Polygon Drawing Tool"), [fill](QPainter &p, QRectF r) {
        p.setBrush(fill);
        p.drawPolygon(QPolygonF({r.bottomLeft(), r.bottomRight(), QPointF(r.right(), r.top() + 4),
                                 QPointF(r.center().x(), r.top()), QPointF(r.left(), r.top() + 5)}));
    });
    btnText = button(33, 139, 27, 25, QStringLiteral("Text Drawing Tool"),
                     [](QPainter &p, QRectF r) { textGlyph(p, r, QStringLiteral("A"), 13); });
    btnHelp = button(33, 166, 27, 25, QStringLiteral("Help"), [](QPainter &p, QRectF r) { textGlyph(p, r, QStringLiteral("?"), 14); });
    btnColor = button(33, 193, 27, 25, QStringLiteral("Color SelectionTool"), [](QPainter &p, QRectF r) {
        const QColor colors[4] = {QColor(220, 40, 40), QColor(40, 170, 60), QColor(40, 80, 220), QColor(240, 200, 40)};
        const double w = r.width() / 2, h = r.height() / 2;
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRectF(r.left() + (i % 2) * w, r.top() + (i / 2) * h, w, h), colors[i]);
        p.drawRect(r);
    });
    btnDelete = button(33, 220, 27, 25, QStringLiteral("Delete Selected Object"), [](QPainter &p, QRectF r) {
        p.drawLine(r.topLeft() + QPointF(2, 2), r.bottomRight() - QPointF(2, 2));
        p.drawLine(r.topRight() + QPointF(-2, 2), r.bottomLeft() + QPointF(2, -2));
    });
    btnText->hide();
    btnColor->hide();
    // Each button by its own name, as a script looks for it.
    const std::pair<TKivImageButton *, const char *> named[] = {
        {btnSelect, "btnSelect"}, {btnLine, "btnLine"}, {btnPoint, "btnPoint"}, {btnCurve3, "btnCurve3"},
        {btnCurve4, "btnCurve4"}, {btnArrow1, "btnArrow1"}, {btnArrow2, "btnArrow2"}, {btnRectangle, "btnRectangle"},
        {btnTriangle, "btnTriangle"}, {btnClearAll, "btnClearAll"}, {btnPOlygon, "btnPOlygon"}, {btnText, "btnText"},
        {btnHelp, "btnHelp"}, {btnColor, "btnColor"}, {btnDelete, "btnDelete"},
    };
    for (const auto &[b, name] : named)
        b->setObjectName(QLatin1String(name));
    // The numbers are what SetTool takes and ToolIndex returns, so they must agree with the
    // manager's. Buttons left out of this table are commands: they do not become checkable, and
    // buttonClicked handles them by name.
    FToolButtons = {{btnSelect, 1}, {btnLine, 2},     {btnCurve3, 9},     {btnPoint, 6},
                    {btnCurve4, 10}, {btnRectangle, 8}, {btnTriangle, 7}, {btnPOlygon, 15},
                    {btnArrow1, 11}, {btnArrow2, 12},  {btnText, 13}};
    for (const auto &[b, kind] : FToolButtons)
        b->setCheckable(true);
    // The clicked signal is not sent by setChecked, so pressing buttons from pressToolButton does
    // not run these handlers again.
    for (TKivImageButton *b : findChildren<TKivImageButton *>(Qt::FindDirectChildrenOnly)) {
        if (b == btnColor)
            connect(b, &QAbstractButton::clicked, this, [this] { colorClicked(); });
        else
            connect(b, &QAbstractButton::clicked, this, [this, b] { buttonClicked(b); });
    }
    // Both calls need all the buttons to exist. UpdateButtons finds no manager yet and disables
    // the delete, colour and clear buttons.
    layoutButtons();
    UpdateButtons();
}

TfrmGraphPalette::~TfrmGraphPalette()
{
    // The hook captures this palette, so a manager that lives on must not keep it.
    if (TGraphManager *m = Manager())
        m->OnToolChanged = nullptr;
}

TGraphManager *TfrmGraphPalette::Manager() const
{
    return FManager.data();
}

void TfrmGraphPalette::SetManager(TGraphManager *M)
{
    TGraphManager *old = Manager();
    // Setting the same manager again would needlessly reset its tool. Null is let through even
    // when none was bound, so that the buttons are still refreshed.
    if (M == old && M)
        return;
    int tool = 0;
    if (old) {
        // The hook goes first, so that resetting the old manager's tool does not call back into
        // the palette. The tool is read before the reset: an old manager at tool 2 goes to 0, and
        // the new one gets 2.
        old->OnToolChanged = nullptr;
        tool = old->ToolIndex();
        old->SetTool(0);
    }
    // Stored before the new hook and SetTool, since UpdateToolButtons finds the manager through
    // this field.
    FManager = M;
    if (!M) {
        UpdateButtons();
        return;
    }
    M->OnToolChanged = [this](TGraphManager &) { UpdateToolButtons(); };
    M->SetTool(tool);
    M->SkipNextPress = true;
    UpdateToolButtons();
}

void TfrmGraphPalette::pressToolButton(TKivImageButton *Button)
{
    // Checks the given button and releases the others in one pass; null matches none and so
    // releases them all.
    for (const auto &[b, kind] : FToolButtons)
        b->setChecked(b == Button);
}

void TfrmGraphPalette::UpdateToolButtons()
{
    TGraphManager *m = Manager();
    if (!m)
        return;
    const int index = m->ToolIndex();
    if (index == 0) {
        pressToolButton(nullptr);
    } else {
        // Tools without a button here (circle, parabolas, region) leave the buttons as they are.
        for (const auto &[b, kind] : FToolButtons)
            if (kind == index)
                pressToolButton(b);
    }
    UpdateButtons();
}

void TfrmGraphPalette::UpdateButtons()
{
    TGraphManager *m = Manager();
    // Tool 1 is the one btnSelect sets, so a selected object counts only while that tool is
    // active. Without a manager all three buttons are disabled.
    const bool selected = m && m->ToolIndex() == 1 && m->GetSelectedObject();
    btnDelete->setEnabled(selected);
    btnColor->setEnabled(selected);
    btnClearAll->setEnabled(m && m->GetObjectCount() > 0);
}

void TfrmGraphPalette::buttonClicked(TKivImageButton *Button)
{
    TGraphManager *m = Manager();
    if (!m) {
        // Unbound: a tool button stays up.
        if (Button->isCheckable())
            Button->setChecked(false);
        return;
    }
    for (const auto &[b, kind] : FToolButtons) {
        if (b == Button) {
            m->SetTool(kind);
            // Qt toggles the button before this runs, so clicking the tool already in use has just
            // released it. Pressing again from the manager's ToolIndex puts that right, and also
            // refreshes the command buttons, hence the early return.
            UpdateToolButtons();
            return;
        }
    }
    if (Button == btnDelete) {
        m->DeleteSelected();
    } else if (Button == btnClearAll) {
        // Without a prompt there is nobody to confirm, so nothing is cleared.
        if (FPrompt &&
            FPrompt->Ask(PromptKind::Confirmation,
                         QStringLiteral("This will clear all objects drawn on your graph. Are you sure you want to "
                                        "continue?"),
                         PromptButtons::YesNo) == PromptAnswer::Yes)
            m->ClearObjects();
    } else if (Button == btnHelp) {
        if (OnHelp)
            OnHelp();
    }
    UpdateButtons();
}

void TfrmGraphPalette::colorClicked()
{
    TGraphManager *m = Manager();
    if (!m || !FPrompt)
        return;
    IEditableGraphObject *obj = m->GetSelectedObject();
    if (!obj)
        return;
    // An empty result leaves the object's colour as it was; the current colour is handed over as
    // the starting value.
    const std::optional<TColor> chosen = FPrompt->ChooseColor(obj->GetColor());
    if (!chosen)
        return;
    obj->SetColor(*chosen == -1 ? TColor(0) : *chosen);
    m->Graph().update();
}

void TfrmGraphPalette::SetShowMoreTools(bool Value)
{
    if (FShowMoreTools == Value)
        return;
    FShowMoreTools = Value;
    // The new flag must be stored first, because layoutButtons reads it.
    layoutButtons();
}

void TfrmGraphPalette::layoutButtons()
{
    // The places the form gives them, then the larger layout's moves.
    btnPOlygon->move(33, 112);
    btnText->move(33, 139);
    btnHelp->move(33, 166);
    btnColor->move(33, 193);
    btnDelete->move(33, 220);
    btnClearAll->move(3, 248);
    // Starting from the fixed places each time lets the two layouts alternate without the moves
    // adding up. The order here matters, as later moves read places set by earlier ones. With the
    // triangle at y 220 and heights of 25, the polygon goes to 248, text and delete to 276, and
    // the clear button to 304.
    if (FShowMoreTools) {
        btnPOlygon->move(3, btnTriangle->y() + btnTriangle->height() + 3);
        btnText->move(3, btnPOlygon->y() + btnPOlygon->height() + 3);
        btnHelp->move(btnHelp->x(), btnTriangle->y());
        btnColor->move(btnColor->x(), btnPOlygon->y());
        btnDelete->move(btnDelete->x(), btnText->y());
        btnClearAll->move(btnClearAll->x(), btnDelete->y() + btnDelete->height() + 3);
    }
    btnText->setVisible(FShowMoreTools);
    btnPOlygon->setVisible(FShowMoreTools);
    btnColor->setVisible(true);
    // The height follows the clear button, the lowest one: 248 + 20 + 3 = 271 in the smaller
    // layout, 327 in the larger.
    setFixedSize(65, btnClearAll->y() + btnClearAll->height() + 3);
    update();
}

void TfrmGraphPalette::paintEvent(QPaintEvent *)
{
    const int w = width(), h = height();
    // The bitmap is kept between paints and resized only when the widget's size has changed, as
    // after layoutButtons.
    if (FBackground.Width() != w || FBackground.Height() != h)
        FBackground.SetSize(w, h);
    const QColor back = parentWidget() ? parentWidget()->palette().color(QPalette::Window) : kFormColor;
    FBackground.Clear(Color32(back.red(), back.green(), back.blue()));
    // The outline is a step shape: a left column down to just above the help button, then the full
    // width. At width 65 the column is 34 wide, and with the help button at y 166 the step is at
    // 161; reading its place here keeps the shape right in both layouts.
    const TFixed half = FixedFromInt(w / 2 + 2), step = FixedFromInt(btnHelp->y() - 5);
    const TFixed fw = FixedFromInt(w - 1), fh = FixedFromInt(h - 1), r = FixedFromInt(6);
    // The radii are listed in the order of the corners: the two on the left edge are square, the
    // other four have radius 6.
    DrawRoundedPolyline(FBackground, {{0, 0}, {half, 0}, {half, step}, {fw, step}, {fw, fh}, {0, fh}},
                        {0, r, r, r, r, 0}, Color32(197, 202, 223), 5, true, TPolyFillMode::pfAlternate);
    QPainter p(this);
    p.drawImage(0, 0, FBackground.Image());
}
