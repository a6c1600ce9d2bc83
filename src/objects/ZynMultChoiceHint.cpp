/*
 * Shows the answers a student chose as a rich-text table, in a panel that measures its own content
 * and in a pale yellow popup around that panel. The popup's constructor builds the label and
 * panel, then LayOut loads the table, tries it unwrapped and turns to wrapping if needed.
 * Measuring resizes and reformats the real view, so the order counts: content, wrap mode, width
 * when wrapping, then AdjustToContent. MultChoiceHintPosition is plain arithmetic on screen
 * coordinates and touches no widget.
 */
#include "objects/ZynMultChoiceHint.h"

#include "engine/ZynFloatingWindow.h"
#include "engine/ZynProblem.h"
#include "objects/ZynMultChoice.h"
#include "platform/Font.h"
#include "platform/PanelWidget.h"
#include "platform/RichControlItem.h"
#include "platform/RichDocument.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichTableItem.h"
#include "platform/RichView.h"

#include <QLabel>
#include <QPainter>

namespace {

// The popup's pale yellow (TColor $00BBFFFF).
const QColor PopupColour(255, 255, 187);

// Whether a list holds a control item that spans a share of the width.
bool holdsFullWidthControl(const RichItemList &List)
{
    for (int i = 0; i < List.count(); ++i) {
        const RichItem *item = List.item(i);
        if (const auto *control = dynamic_cast<const RichControlItem *>(item); control && control->WidthPercent > 0)
            return true;
        // A table cell is an item list itself, so the search recurses and finds controls in nested
        // tables too.
        if (const auto *table = dynamic_cast<const RichTableItem *>(item))
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->colCount(); ++c)
                    if (const RichTableCell *cell = table->cell(r, c); cell && holdsFullWidthControl(*cell))
                        return true;
    }
    return false;
}

} // namespace

// --- TZynRichViewPanel --------------------------------------------------------------

TZynRichViewPanel::TZynRichViewPanel(QWidget *Owner, TZynProblem *Problem)
    : QWidget(Owner), FStyle(std::make_shared<RichStyleSheet>(Problem ? Problem->StyleSheet() : RichStyleSheet())),
      FProblem(Problem)
{
    // The view shares FStyle with the panel, which is how ApplyWrap's changes to the paragraph
    // styles reach it.
    FView = new RichView(FStyle, this);
    FView->setFrameShape(QFrame::NoFrame);
    FView->setReadOnly(true);
    if (Problem)
        FView->setLayoutMetrics(&Problem->GetFontMetrics());
    FView->document().Properties.VScrollBarVisible = false;
    FView->document().Properties.HScrollBarVisible = false;
    FView->setSmallStep(1);
    FView->format();
}

TZynRichViewPanel::~TZynRichViewPanel() = default;

void TZynRichViewPanel::SetColour(const QColor &Colour)
{
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(FView), FView->viewport()}) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, Colour);
        palette.setColor(QPalette::Base, Colour);
        w->setPalette(palette);
        w->setAutoFillBackground(true);
    }
    FView->document().Properties.Color = fromQColor(Colour);
}

void TZynRichViewPanel::SetContent(const QString &Text)
{
    // Without a problem the view stays empty, though Content() still returns the text. The panel's
    // size is left alone until AdjustToContent runs.
    FView->clear();
    FContent = Text;
    if (FProblem)
        FProblem->LoadRichText(*FView, Text);
}

void TZynRichViewPanel::SetWrap(bool Wrap)
{
    FWrap = Wrap;
    ApplyWrap();
    // hasHeightForWidth depends on FWrap, so a surrounding layout has to ask again.
    updateGeometry();
}

void TZynRichViewPanel::ApplyWrap()
{
    for (RichParaStyle &style : FStyle->ParaStyles)
        style.NoWrap = !FWrap;
    FView->format();
}

int TZynRichViewPanel::heightForWidth(int Width) const
{
    // Although const, this leaves the view resized to the asked width; AdjustToContent therefore
    // sets the view's geometry afterwards.
    FView->resize(std::max(1, Width), std::max(1, FView->height()));
    FView->format();
    return std::max(1, FView->documentHeight() - 3);
}

void TZynRichViewPanel::AdjustToContent()
{
    ApplyWrap();
    if (!FWrap) {
        // The width of the longest line, as laid out without wrapping.
        FView->resize(1 << 14, std::max(1, FView->height()));
        FView->format();
        const int width = FView->formatted().Root ? FView->formatted().Root->ContentRight : FView->documentWidth();
        // For example, ContentRight 200 and a right margin of 5 give a width of 213. The height is
        // settled below, once the width is known.
        resize(std::max(1, width + FView->document().Properties.RightMargin + 8), height());
    }
    resize(width(), heightForWidth(width()));
    FView->setGeometry(rect());
}

// --- TfrmMultChoiceHint ---------------------------------------------------------------

TfrmMultChoiceHint::TfrmMultChoiceHint(QWidget *Owner, int Width, TZynMultChoice *Choice)
    : QWidget(Owner, FloatingWindowFlags(Qt::ToolTip)), FChoice(Choice), FMaxWidth(Width + 36)
{
    SetUpFloatingWindow(*this);
    // Closing the popup deletes it, so a plain pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    FillBackground(*this, PopupColour);
    QFont font(substituteFontFamily(QStringLiteral("Times New Roman")));
    font.setPixelSize(13);
    setFont(font);
    setMinimumWidth(100);
    resize(115, 29);

    lblStatic1 = new QLabel(QStringLiteral("You answered:"), this);
    lblStatic1->setAttribute(Qt::WA_TranslucentBackground);
    lblStatic1->setGeometry(7, 4, 79, 15);

    FPanel = new TZynRichViewPanel(this, Choice ? Choice->Problem() : nullptr);
    FPanel->SetColour(PopupColour);
    FPanel->setAttribute(Qt::WA_TransparentForMouseEvents);
    LayOut();
}

TfrmMultChoiceHint::~TfrmMultChoiceHint() = default;

void TfrmMultChoiceHint::LayOut()
{
    FPanel->SetContent(FChoice ? FChoice->AnswerTable() : QString());
    FPanel->SetWrap(false);
    FPanel->AdjustToContent();
    // Too wide, or holding a control that spans the width: wrapped at the
    // first answer's width.
    if (FMaxWidth < FPanel->width() || holdsFullWidthControl(FPanel->View().document())) {
        // AdjustToContent keeps the width when wrapping, so the width must be set before it. With
        // a first answer 200 wide, FMaxWidth is 236: a panel measured at 240 is wrapped at 236.
        FPanel->SetWrap(true);
        FPanel->resize(FMaxWidth, FPanel->height());
        FPanel->AdjustToContent();
    }
    // The label gives y = 4 + 15 - 2 = 17; a panel 80 by 60 then makes the popup 100 by 79, the
    // minimum width winning over 89.
    FPanel->move(5, lblStatic1->y() + lblStatic1->height() - 2);
    const int clientHeight = FPanel->y() + FPanel->height() + 2;
    const int clientWidth = std::max(minimumWidth(), FPanel->width() + 9);
    resize(clientWidth, clientHeight);
    // The mask depends on the final size, so it follows the resize.
    setMask(RoundedWindowRegion(clientWidth + 1, clientHeight + 1, Radius - 2));
}

void TfrmMultChoiceHint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(0, 0, width() - 1, height() - 1), Radius / 2.0, Radius / 2.0);
}

QPoint MultChoiceHintPosition(QPoint At, QSize Popup, int ControlHeight, const QRect &Screen)
{
    // QRect's bottom() and right() are the last pixel inside, hence the + 1. On a screen 1080
    // high, At.y 1050 with a popup 60 high and a control 24 high moves to 961, so the popup ends
    // at 1021, the control's top.
    QPoint at = At;
    if (at.y() + Popup.height() > Screen.bottom() + 1)
        at.ry() -= Popup.height() + 5 + ControlHeight;
    if (at.x() + Popup.width() > Screen.right() + 1)
        at.setX(Screen.right() + 1 - Popup.width());
    return at;
}
