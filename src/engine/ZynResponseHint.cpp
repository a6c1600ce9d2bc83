#include "engine/ZynResponseHint.h"
#include "platform/TextExcerpt.h"

#include "engine/ZynFloatingWindow.h"

#include "equation/KivEqDocument.h"
#include "equation/KivEqLabel.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/PanelWidget.h"
#include "utils/Error.h"
#include "platform/Prompt.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace {

constexpr TColor HintBackColor = 0xBBFFFF; // pale yellow
// 10 points at 96 pixels per inch: a character height of 13 pixels.
constexpr int HintFontPoints = 10;

// The rounded background of the hint.
class THintBack : public QWidget {
public:
    explicit THintBack(QWidget *Parent) : QWidget(Parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::black);
        painter.setBrush(toQColor(HintBackColor));
        const int corner = std::min(width(), height()) / 4;
        painter.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), corner / 2.0, corner / 2.0);
    }
};

} // namespace

TfrmResponseHint::TfrmResponseHint(Prompt *Box, QWidget *Parent)
    : QWidget(Parent, FloatingWindowFlags(Qt::ToolTip)), FPrompt(Box)
{
    setWindowTitle(QStringLiteral("You answered..."));
    // Shown without taking the focus from the editor, and the mouse passes
    // through to whatever lies below.
    SetUpFloatingWindow(*this);
    FillBackground(*this, Qt::white);
    QFont font(substituteFontFamily(QStringLiteral("Times New Roman")));
    font.setPixelSize(Font(QString(), HintFontPoints).PixelHeight());
    setFont(font);

    // The parts are placed around the shown answer (PlaceParts).
    shpBack = new THintBack(this);
    lblStatic = new QLabel(QStringLiteral("You answered  "), this);
    lblStatic->setAttribute(Qt::WA_TranslucentBackground);
    eqlResponse = new TKivEqLabel(this);
    // The answer in the hint's own font (13 pixels), as the label beside it:
    // the hint is sized for that, not for an equation label's larger default.
    eqlResponse->SetEqFont(Font(QStringLiteral("Times New Roman"), HintFontPoints));
    eqlResponse->SetAutoSize(true);
    eqlResponse->SetTransparent(true);
    TKivEqDocument &document = eqlResponse->EqDocument();
    document.SetItalicizeVariables(false);
    document.SetUseSymbolFont(false);
    document.SetNumberCOlor(clBlue);
    document.SetVarCOlor(clFuchsia);
    document.SetUnMatchedParenColor(clRed);
    document.SetAllowCommaNumbers(true);
    document.SetInterpretFunctions(false);
    document.SetEditable(false);
    document.SetAuthoring(false);
    document.SetFunctionList({"abs", "arccos", "arccosh", "arcsin", "arcsinh", "arctan", "arctanh", "cos", "cosh",
                              "e", "exp", "i", "ln", "log", "sin", "sinh", "tan", "tanh"});
    eqlResponse->SetText(QStringLiteral("nothing"));
    FormCreate();
}

TfrmResponseHint::~TfrmResponseHint() = default;

void TfrmResponseHint::FormCreate()
{
    eqlResponse->EqDocument().SetEditable(true);
    eqlResponse->EqDocument().SetColorize(true);
    PlaceParts();
}

void TfrmResponseHint::SetInterpretFunctions(bool On)
{
    eqlResponse->EqDocument().SetInterpretFunctions(On);
}

void TfrmResponseHint::SetResponse(const QString &Text)
{
    if (Text == FResponse)
        return;
    FResponse = Text;
    try {
        eqlResponse->SetText(Text);
    } catch (const TarnwellError &e) {
        eqlResponse->SetErrorText(QStringLiteral("!ERROR"));
        if (FPrompt)
            FPrompt->ShowMessage(PromptKind::Error,
                                 QStringLiteral("Error parsing expression:%1\r\n%2").arg(ErrorExcerpt(Text), e.message()));
    }
    PlaceParts();
}

void TfrmResponseHint::PlaceParts()
{
    lblStatic->adjustSize();
    shpBack->setGeometry(1, 1, lblStatic->width() + eqlResponse->width() + 10, eqlResponse->height() + 10);
    // The label's baseline on the equation's.
    const int labelAscent = QFontMetrics(lblStatic->font()).ascent();
    lblStatic->move(6, eqlResponse->GetAscent() - labelAscent + 6);
    eqlResponse->move(lblStatic->x() + lblStatic->width() + 1, 6);
    resize(shpBack->width() + 2, shpBack->height() + 2);
    setMask(RoundedWindowRegion(width() + 1, height() + 1, std::min(width(), height()) / 4));
}
