/*
 * Paints and runs a strip of question buttons between four arrow buttons, with a scroll bar when
 * the questions do not fit. The button faces are drawn once into shared images and cut out from
 * there. A button keeps the index of its item and asks the strip for the rest, so the item list
 * and the buttons have to stay in step. Clicks, keys and arrows end in Report, which tells the
 * owner; the current question moves when SetCurrent is called. BuildButtons places the parts
 * before it works out the scroll range, since the range comes from their widths.
 */
#include "player/frmLedraTestNav.h"

#include "platform/KivImageButton.h"
#include "player/ZynTestSummary.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <cmath>

namespace {

// The width in pixels of one face. The images are drawn with these and the constructor hands the
// same numbers to SetFaces, so the two uses must agree.
constexpr int EndWidth = 25, ArrowWidth = 22;

// Faces of a button for its four looks: normal, disabled, pressed, mouse-over.
struct Look {
    QColor Top, Bottom, Border, Mark;
};
// The order of the rows is the order of the faces in the arrow images, which the constructor
// counts on when it passes First to First + 3.
const Look Looks[4] = {
    {QColor(250, 251, 253), QColor(214, 222, 235), QColor(128, 140, 165), QColor(45, 60, 95)},
    {QColor(242, 242, 242), QColor(228, 228, 228), QColor(190, 190, 190), QColor(170, 170, 170)},
    {QColor(196, 206, 224), QColor(232, 236, 244), QColor(98, 110, 140), QColor(25, 40, 75)},
    {QColor(255, 255, 255), QColor(226, 236, 250), QColor(90, 120, 180), QColor(30, 60, 130)},
};

void drawFace(QPainter &P, const QRect &R, const QColor &Top, const QColor &Bottom, const QColor &Border)
{
    QLinearGradient fill(R.topLeft(), R.bottomLeft());
    fill.setColorAt(0, Top);
    fill.setColorAt(1, Bottom);
    P.setPen(QPen(Border, 1));
    P.setBrush(fill);
    // The half pixel inset puts the one pixel border on pixel centres, so it is drawn sharp and
    // stays inside R.
    P.drawRoundedRect(QRectF(R).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

// A triangle pointing left (Dir -1) or right (1), with a bar beyond its tip
// for the ends (first and last).
void drawMark(QPainter &P, const QRect &R, int Dir, bool Bar, const QColor &Colour)
{
    const QPointF c = QRectF(R).center();
    // For a face 22 wide the centre is 11, so a left mark has its tip at 7.5 and its base at 14.5;
    // a right mark is the mirror of that.
    const double tip = c.x() + 3.5 * Dir, base = c.x() - 3.5 * Dir;
    QPainterPath path;
    path.moveTo(base, c.y() - 5);
    path.lineTo(tip, c.y());
    path.lineTo(base, c.y() + 5);
    path.closeSubpath();
    P.setPen(Qt::NoPen);
    P.setBrush(Colour);
    P.drawPath(path);
    // The bar is 2 pixels wide and leaves a gap of 1 to the tip on either side, hence the
    // different offsets: its left edge is tip - 3 on the left and tip + 1 on the right.
    if (Bar)
        P.drawRect(QRectF(Dir < 0 ? tip - 3 : tip + 1, c.y() - 5, 2, 10));
}

// Two buttons (pointing left, then right) of four looks each.
QImage arrowStrip(int Width, bool Bar)
{
    QImage strip(Width * 8, 25, QImage::Format_ARGB32);
    // A new image has undefined pixels, so it is cleared before anything is drawn; the corners
    // outside the rounded faces stay transparent.
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int dir = 0; dir < 2; ++dir)
        for (int look = 0; look < 4; ++look) {
            // The faces pointing left are 0 to 3 and those pointing right 4 to 7. The pressed face
            // pointing right is number 6, at x = 132 when Width is 22.
            const QRect r((dir * 4 + look) * Width, 0, Width, 25);
            const Look &l = Looks[look];
            drawFace(p, r.adjusted(1, 1, -1, -1), l.Top, l.Bottom, l.Border);
            drawMark(p, r, dir == 0 ? -1 : 1, Bar, l.Mark);
        }
    return strip;
}

QImage itemStrip()
{
    // The rows have to follow the numeric values of TNavButton::State, because paintEvent uses the
    // state as the index of the face.
    const QColor faces[3][3] = {
        {QColor(252, 252, 252), QColor(222, 226, 232), QColor(150, 156, 168)}, // plain
        {QColor(228, 245, 226), QColor(176, 219, 170), QColor(86, 140, 80)},   // answered
        {QColor(255, 236, 190), QColor(246, 190, 90), QColor(176, 112, 20)},   // current
    };
    QImage strip(TfrmLedraTestNav::ButtonWidth * 3, TfrmLedraTestNav::ButtonHeight, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int s = 0; s < 3; ++s)
        drawFace(p, QRect(s * TfrmLedraTestNav::ButtonWidth + 1, 1, TfrmLedraTestNav::ButtonWidth - 2, 23),
                 faces[s][0], faces[s][1], faces[s][2]);
    return strip;
}

} // namespace

const TNavImages &TNavImages::Instance()
{
    // Drawn at the first call and then kept for the rest of the run, so all buttons share one set.
    static const TNavImages images{arrowStrip(EndWidth, true), itemStrip(), arrowStrip(ArrowWidth, false)};
    return images;
}

// Widens a face without distorting its rounded ends: the left and right parts are copied as they
// are and the single middle column is stretched between them. From 30 to 50 pixels, 15 columns are
// kept on the left, 14 on the right, and column 15 fills the 21 between.
QImage StretchNavFace(const QImage &Face, int Width)
{
    const int w = Face.width(), h = Face.height();
    // A narrower target, or a face too small to have a middle column, is scaled as a whole, to a
    // width of at least 1.
    if (Width == w || w < 3 || Width < w)
        return Width == w ? Face : Face.scaled(std::max(Width, 1), h);
    const int half = w / 2, right = w - half - 1;
    QImage out(Width, h, Face.format());
    QPainter p(&out);
    // The new image is not cleared, so the pixels must replace what is there, transparency
    // included, and not be blended with it.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, Face, 0, 0, half, h);
    p.drawImage(Width - right, 0, Face, half + 1, 0, right, h);
    p.drawImage(QRect(half, 0, Width - half - right, h), Face, QRect(half, 0, 1, h));
    return out;
}

// --- TNavButton ------------------------------------------------------------------------

TNavButton::TNavButton(TfrmLedraTestNav &Strip, int Index, QWidget *Parent)
    : QWidget(Parent), FStrip(Strip), FIndex(Index)
{
    // The button remembers the index and not this reference, because SetItems replaces the list
    // behind it.
    const TZynExerciseInfo &item = Strip.GetItem(Index);
    // Ordinals count from 0, so ordinal 4 is captioned 5. Otherwise the alias is used, or the id
    // when there is no alias.
    if (Strip.UseOrdinals)
        FCaption = QString::number(item.Ordinal + 1);
    else
        FCaption = item.Alias.isEmpty() ? QString::number(item.Id) : item.Alias;
    setObjectName(QStringLiteral("NavButton%1").arg(Index + 1));
    UpdateHint();
    setFont(Parent->font());
    // Reached by the keys (Tab in the bar, the arrows in the strip); a
    // click leaves them where they were.
    setFocusPolicy(Qt::TabFocus);
    resize(TfrmLedraTestNav::ButtonWidth, TfrmLedraTestNav::ButtonHeight);
}

void TNavButton::UpdateHint()
{
    // A question whose grading waits for the teacher says so, and why.
    const TZynExerciseInfo &item = FStrip.GetItem(FIndex);
    const QString note = ItemGradingNote(item);
    // The note is joined on after the formatting, so a percent sign in it stays as it is.
    setToolTip(QString::asprintf("Go to question %d", item.Ordinal + 1)
               + (note.isEmpty() ? QString() : QLatin1Char('\n') + note));
}

// Being current wins over being answered. A score of 0 still counts as answered, while a score
// below 0 leaves the button plain, as does switching ShowStates off.
TNavButton::State TNavButton::GetState() const
{
    const TZynExerciseInfo &item = FStrip.GetItem(FIndex);
    if (item.Ordinal == FStrip.Current())
        return Current;
    if (FStrip.ShowStates && item.Score >= 0)
        return Answered;
    return Plain;
}

QSize TNavButton::sizeHint() const
{
    const int caption = LeftMargin + RightMargin + fontMetrics().horizontalAdvance(FCaption);
    return {std::max(caption, int(TfrmLedraTestNav::ButtonWidth)), TfrmLedraTestNav::ButtonHeight};
}

void TNavButton::paintEvent(QPaintEvent *)
{
    const QImage &items = TNavImages::Instance().NavItems;
    const QImage face = items.copy(int(GetState()) * TfrmLedraTestNav::ButtonWidth, 0, TfrmLedraTestNav::ButtonWidth,
                                   items.height());
    QPainter p(this);
    p.drawImage(0, 0, StretchNavFace(face, width()));
    const QRect text = rect().adjusted(LeftMargin, 0, -RightMargin, 0);
    p.setPen(palette().color(QPalette::WindowText));
    // The strip spaces its buttons by the fixed ButtonWidth, so a long alias does not widen its
    // button but is cut with an ellipsis.
    p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine,
               fontMetrics().elidedText(FCaption, Qt::ElideRight, std::max(text.width(), 0)));
    if (hasFocus())
        DrawKeyMark(p, rect().adjusted(3, 3, -4, -4), palette().color(QPalette::WindowText));
}

void TNavButton::focusInEvent(QFocusEvent *Event)
{
    QWidget::focusInEvent(Event);
    // Moving through the strip by keys thus scrolls the focused button into view.
    FStrip.ShowButton(FIndex);
    update();
}

void TNavButton::focusOutEvent(QFocusEvent *Event)
{
    QWidget::focusOutEvent(Event);
    update();
}

void TNavButton::mouseReleaseEvent(QMouseEvent *Event)
{
    // Acts on release, and only inside the button, so a press can be called off by dragging away.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        FStrip.Report(FIndex, FStrip.GetItem(FIndex).Ordinal);
}

// --- TfrmLedraTestNav --------------------------------------------------------------------

TfrmLedraTestNav::TfrmLedraTestNav(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("frmLedraTestNav"));
    setAutoFillBackground(true);
    const TNavImages &images = TNavImages::Instance();
    // First is the number of the button's normal face in its image: 0 for the arrows pointing
    // left, 4 for those pointing right.
    const auto arrow = [this](const char *Name, const QString &Hint, const QImage &Strip, int First, int Width) {
        auto *b = new TKivImageButton(this);
        b->setObjectName(QLatin1String(Name));
        b->setToolTip(Hint);
        b->SetFaces(Strip, {First, First + 1, First + 2, First + 3}, Width);
        b->setFocusPolicy(Qt::TabFocus);
        connect(b, &QAbstractButton::clicked, this, [this, b] { ArrowClick(b); });
        return b;
    };
    btnStart = arrow("btnStart", QStringLiteral("Go to first question"), images.NavEnds, 0, EndWidth);
    btnLeft = arrow("btnLeft", QStringLiteral("Go to previous question"), images.NavArrows, 0, ArrowWidth);
    btnRight = arrow("btnRight", QStringLiteral("Go to next question"), images.NavArrows, 4, ArrowWidth);
    btnEnd = arrow("btnEnd", QStringLiteral("Go to last question"), images.NavEnds, 4, EndWidth);
    // sbxItems is the fixed window and pnlItems the longer panel that slides within it; as a
    // child, the panel is clipped to the box.
    sbxItems = new QWidget(this);
    sbxItems->setObjectName(QStringLiteral("sbxItems"));
    pnlItems = new QWidget(sbxItems);
    pnlItems->setObjectName(QStringLiteral("pnlItems"));
    sbItems = new QScrollBar(Qt::Horizontal, this);
    sbItems->setObjectName(QStringLiteral("sbItems"));
    sbItems->setFocusPolicy(Qt::NoFocus);
    connect(sbItems, &QScrollBar::valueChanged, this, [this](int Value) { ScrollTo(Value); });
    LayoutStrip();
}

TfrmLedraTestNav::~TfrmLedraTestNav() = default;

// Stores the item only; its button appears with the next BuildButtons.
void TfrmLedraTestNav::AddItem(const TZynExerciseInfo &Entry)
{
    FItems.push_back(Entry);
}

// With an unchanged number of items the buttons are kept, and with them the focus and the scroll
// position; just the hints and faces are refreshed. Any other number rebuilds the strip.
void TfrmLedraTestNav::SetItems(const std::vector<TZynExerciseInfo> &Entries)
{
    if (Entries.size() != FItems.size()) {
        Clear();
        for (const TZynExerciseInfo &e : Entries)
            AddItem(e);
        BuildButtons();
        return;
    }
    // The list is replaced first because UpdateHint reads the items from it.
    FItems = Entries;
    for (TNavButton *b : FButtons)
        b->UpdateHint();
    pnlItems->update();
}

void TfrmLedraTestNav::Clear()
{
    // A button may be the one whose click is being handled: it goes once
    // the click is over.
    for (TNavButton *b : FButtons) {
        // Hidden at once, since the button lives on until the event loop deletes it and must not
        // be painted with an index into the emptied list.
        b->hide();
        b->deleteLater();
    }
    FButtons.clear();
    FItems.clear();
}

void TfrmLedraTestNav::CreateButton(int Index)
{
    auto *b = new TNavButton(*this, Index, pnlItems);
    // The count is taken before the button is added, so the third one stands at 2 * ButtonWidth.
    b->move(int(FButtons.size()) * ButtonWidth, 0);
    // A child added to a parent that is already visible stays hidden until it is shown.
    b->show();
    FButtons.push_back(b);
}

void TfrmLedraTestNav::BuildButtons()
{
    // Starts at the number of buttons already there, so items added later get theirs without
    // making the earlier ones again.
    for (int i = int(FButtons.size()); i < GetCount(); ++i)
        CreateButton(i);
    LayoutStrip();
    SetScrollRange();
}

// Places everything from left to right, each part from the edge of the one before. Up to
// MaxVisible buttons the box is as wide as the panel and there is no scroll bar; beyond that the
// box stops growing and the strip becomes taller by the bar.
void TfrmLedraTestNav::LayoutStrip()
{
    const int n = int(FButtons.size());
    const int panelWidth = ButtonWidth * n;
    pnlItems->resize(panelWidth, ButtonHeight);
    const bool scrolls = n > MaxVisible;
    const int boxWidth = scrolls ? ButtonWidth * MaxVisible : panelWidth;
    btnStart->move(0, 0);
    btnLeft->move(btnStart->width(), 0);
    const int box = btnLeft->x() + btnLeft->width();
    sbxItems->setGeometry(box, 0, boxWidth, ButtonHeight);
    sbItems->setGeometry(box, ButtonHeight, boxWidth, ScrollButtonWidth);
    sbItems->setVisible(scrolls);
    btnRight->move(box + boxWidth, 0);
    btnEnd->move(btnRight->x() + btnRight->width(), 0);
    resize(btnEnd->x() + btnEnd->width(), scrolls ? sbItems->y() + sbItems->height() : ButtonHeight);
}

void TfrmLedraTestNav::SetScrollRange()
{
    const int panelWidth = pnlItems->width(), boxWidth = sbxItems->width();
    {
        // Without the block, changing the range or value would call ScrollTo halfway through. The
        // panel and the offset are put back to 0 by hand at the end instead.
        const QSignalBlocker block(sbItems);
        // The range is the part of the panel that does not fit: a panel of 1000 in a box of 600
        // scrolls from 0 to 400.
        sbItems->setRange(0, std::max(panelWidth - boxWidth, 0));
        sbItems->setSingleStep(ButtonWidth);
        sbItems->setPageStep(std::max(boxWidth, 1));
        sbItems->setValue(0);
    }
    // The track without its two end buttons, multiplied by the visible share of the panel: a track
    // of 300 with half the panel visible gives 150. An empty panel gives 0 and avoids the
    // division.
    FThumbLength = panelWidth > 0 ? int(std::nearbyint(double(sbItems->width() - 2 * ScrollButtonWidth) * boxWidth
                                                       / panelWidth))
                                  : 0;
    FScrollOffset = 0;
    pnlItems->move(0, 0);
}

void TfrmLedraTestNav::ScrollTo(int Position)
{
    // Moves by the difference from the last position: going from 30 to 90 takes the panel from -30
    // to -90. FScrollOffset must therefore match where the panel stands.
    pnlItems->move(pnlItems->x() - (Position - FScrollOffset), 0);
    FScrollOffset = Position;
    pnlItems->repaint();
}

// Does not call Report, so an owner can call it from OnItemClick without starting a loop.
// Repainting the panel refreshes both the old and the new current button.
void TfrmLedraTestNav::SetCurrent(int Index)
{
    FCurrent = Index;
    const int count = GetCount();
    btnStart->setEnabled(Index > 0);
    btnLeft->setEnabled(Index > 0);
    btnRight->setEnabled(Index < count - 1);
    btnEnd->setEnabled(Index < count - 1);
    pnlItems->update();
    ShowButton(Index);
}

// Falls back to the first button when no item has the current ordinal, so the result is null only
// when there are no buttons.
TNavButton *TfrmLedraTestNav::KeyStop() const
{
    if (FButtons.empty())
        return nullptr;
    for (TNavButton *b : FButtons)
        if (GetItem(b->Index()).Ordinal == FCurrent)
            return b;
    return FButtons.front();
}

void TfrmLedraTestNav::keyPressEvent(QKeyEvent *Event)
{
    // Arrow keys on the keypad carry this modifier and would otherwise count as keys with
    // something held.
    const Qt::KeyboardModifiers mods = Event->modifiers() & ~Qt::KeypadModifier;
    QWidget *focus = focusWidget();
    const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    // Enter presses the button with the keys whatever else is held (the
    // keypad's too): a key on a button never reaches the page's check.
    if (auto *arrow = dynamic_cast<TKivImageButton *>(focus); arrow && enter) {
        arrow->click();
        Event->accept();
        return;
    }
    const auto at = std::find(FButtons.begin(), FButtons.end(), focus);
    // Keys with a modifier held, Enter excepted, go on to the base class, as do keys pressed while
    // the focus is not on a question button.
    if (at == FButtons.end() || (mods != Qt::NoModifier && !enter)) {
        QWidget::keyPressEvent(Event);
        return;
    }
    const int i = int(at - FButtons.begin()), n = int(FButtons.size());
    int to = -1;
    switch (Event->key()) {
    case Qt::Key_Left:
    // Adding n keeps the left side from going negative, where % would give a negative index. With
    // 5 buttons, left from 0 gives 4 and right from 4 gives 0.
    case Qt::Key_Up: to = (i - 1 + n) % n; break;
    case Qt::Key_Right:
    case Qt::Key_Down: to = (i + 1) % n; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = n - 1; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Event->accept();
        Report(i, GetItem(i).Ordinal);
        return;
    default: QWidget::keyPressEvent(Event); return;
    }
    Event->accept();
    // Only the focus moves; the question is reported when Enter or Space is pressed on it.
    FButtons[size_t(to)]->setFocus(Qt::TabFocusReason);
}

void TfrmLedraTestNav::ShowButton(int Index)
{
    // SetCurrent passes its index on unchecked, so one without a button is ignored here.
    if (Index < 0 || Index >= int(FButtons.size()))
        return;
    const QWidget *b = FButtons[size_t(Index)];
    const int position = sbItems->value();
    int target = position;
    // Positions are measured on the panel, so scrolling does not change them. A button past the
    // right edge is brought to 120 pixels from the left of the box, one past the left edge to 180,
    // so some neighbours show as well. A button at 700 gives 580, and one at 0 gives -180, which
    // is clamped to 0. A button fully in view moves nothing.
    if (b->x() + b->width() > position + sbxItems->width())
        target = b->x() - 120;
    else if (b->x() < position)
        target = b->x() - 180;
    if (target != position)
        sbItems->setValue(std::clamp(target, sbItems->minimum(), sbItems->maximum()));
}

void TfrmLedraTestNav::Report(int Button, int Ordinal)
{
    // The callback may be unset, in which case a click does nothing.
    if (OnItemClick)
        OnItemClick(Button, Ordinal);
}

// The arrows report -1 as the button, as the click came from no question button. The two end
// arrows scroll at once, even before the owner answers; the other two leave the scrolling to
// SetCurrent.
void TfrmLedraTestNav::ArrowClick(TKivImageButton *Arrow)
{
    const int count = GetCount();
    if (Arrow == btnStart) {
        sbItems->setValue(sbItems->minimum());
        if (count > 0)
            Report(-1, GetItem(0).Ordinal);
    } else if (Arrow == btnEnd) {
        sbItems->setValue(sbItems->maximum());
        if (count > 0)
            Report(-1, GetItem(count - 1).Ordinal);
    } else if (Arrow == btnLeft) {
        // The second test covers a current index left over from a longer list.
        if (FCurrent >= 1 && FCurrent - 1 < count)
            Report(-1, GetItem(FCurrent - 1).Ordinal);
    } else if (Arrow == btnRight) {
        if (FCurrent >= 0 && FCurrent < count - 1)
            Report(-1, GetItem(FCurrent + 1).Ordinal);
    }
}
