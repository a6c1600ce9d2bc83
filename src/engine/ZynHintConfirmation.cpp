#include "engine/ZynHintConfirmation.h"

#include "engine/RVUtils.h"
#include "engine/RVXMLBase.h"
#include "engine/ZynFramePanel.h"
#include "engine/ZynPictureButton.h"
#include "engine/ZynProblem.h"
#include "platform/RichView.h"

namespace {

constexpr int TopHeight = 25;
constexpr int BottomHeight = 38;

} // namespace

TfrmHintConfirmation::TfrmHintConfirmation(QWidget *Owner, TZynProblem *Problem, const QString &Body, int WidthChars)
    : TZynPopupForm(Owner), FProblem(Problem), FWidthChars(WidthChars > 0 ? WidthChars : 70)
{
    setWindowTitle(QStringLiteral("Hint confirmation"));
    resize(431, 241);
    pnlTop = MakeBand(this);
    pnlBottom = MakeBand(this);
    btnOK = new TZynPictureButton(QStringLiteral("OK"),
                                  TZynPictureButton::ImageFaces(zimModalDone, QStringLiteral("OK"), QSize(97, 25)),
                                  pnlBottom);
    btnCancel = new TZynPictureButton(
        QStringLiteral("Cancel"), TZynPictureButton::ImageFaces(zimModalDone, QStringLiteral("Cancel"), QSize(97, 25)),
        pnlBottom);
    AddButton(btnOK);
    AddButton(btnCancel);
    connect(btnOK, &QAbstractButton::clicked, this, [this] { Finish(int(PromptAnswer::Ok)); });
    connect(btnCancel, &QAbstractButton::clicked, this, [this] { Finish(int(PromptAnswer::Cancel)); });

    FramePanel = new TZynFramePanel(this);
    FramePanel->SetProblem(Problem);
    if (Problem) {
        const QSize extent = Problem->MeasureCharacter();
        FCharWidth = extent.width();
        FLineHeight = extent.height();
    }
    PlaceParts();

    // The width first, so that the text is measured as it will wrap.
    resize(FCharWidth * FWidthChars, height());
    PlaceParts();
    FramePanel->LoadText(QStringLiteral("<rvxml><document>") + Body + QStringLiteral("</document></rvxml>"), nextline);
    const int panelContent = FramePanel->ContentHeight();
    const int content = panelContent - FContentAccounted;
    FContentAccounted = panelContent;
    resize(width(), TopHeight + BottomHeight + std::max(content - 10, FLineHeight) + 10);
    PlaceParts();
    FramePanel->UpdateScrollBar(true);
    CentreOver(Owner);
}

TfrmHintConfirmation::~TfrmHintConfirmation() = default;

void TfrmHintConfirmation::PlaceParts()
{
    const int w = width();
    const int h = height();
    pnlTop->setGeometry(0, 0, w, TopHeight);
    pnlBottom->setGeometry(0, std::max(0, h - BottomHeight), w, BottomHeight);
    FramePanel->setGeometry(0, TopHeight, w, std::max(0, h - TopHeight - BottomHeight));
    LayoutButtons();
}

void TfrmHintConfirmation::LayoutButtons()
{
    const QList<QRect> places =
        ButtonRow(pnlBottom->width(), pnlBottom->height(), {btnOK->size(), btnCancel->size()}, btnOK->height());
    btnOK->setGeometry(places[0]);
    btnCancel->setGeometry(places[1]);
}

void TfrmHintConfirmation::resizeEvent(QResizeEvent *Event)
{
    TZynPopupForm::resizeEvent(Event);
    PlaceParts();
}

QString TfrmHintConfirmation::Kind() const
{
    return QStringLiteral("hint confirmation");
}

QString TfrmHintConfirmation::Text() const
{
    return DocumentPlainText(FramePanel->View().document());
}

QString TfrmHintConfirmation::Default() const
{
    return CanPress(btnOK) ? btnOK->text() : btnCancel->text();
}

QString RichTextLine(const QString &Text, const QString &TextStyle, const QString &ParaStyle)
{
    QString tag = QStringLiteral("<text");
    if (!ParaStyle.isEmpty())
        tag += QStringLiteral(" parastyle=\"") + EncodeXMLAttr(ParaStyle) + QLatin1Char('"');
    if (!TextStyle.isEmpty())
        tag += QStringLiteral(" textstyle=\"") + EncodeXMLAttr(TextStyle) + QLatin1Char('"');
    return tag + QLatin1Char('>') + EscapeRichXmlText(Text) + QStringLiteral("</text>");
}

QString HintConfirmationBody(const QString &HintText, int Cost)
{
    QString body = QStringLiteral("<text>Are you sure you want to choose the following hint? </text><text></text>")
                 + RichTextLine(HintText, QStringLiteral("bold"), QStringLiteral("center")) + QStringLiteral("<text></text>");
    if (Cost > 0)
        body += RichTextLine(QString::number(Cost) + QStringLiteral(" points will be deducted from your remaining points."))
              + QStringLiteral("<text></text>");
    return body;
}

QString RestartConfirmationBody()
{
    return QStringLiteral("<text>Are you sure you want to choose the following? </text><text></text>")
         + RichTextLine(QStringLiteral("Restart with new numbers for a maximum of 50 points"), QStringLiteral("bold"),
                        QStringLiteral("center"))
         + QStringLiteral("<text></text>");
}
