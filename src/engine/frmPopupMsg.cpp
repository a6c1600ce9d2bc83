#include "engine/frmPopupMsg.h"

#include "engine/ZynFramePanel.h"
#include "engine/ZynMessage.h"
#include "engine/ZynPictureButton.h"
#include "engine/ZynProblem.h"
#include "engine/ZynResources.h"
#include "engine/ZynStep.h"
#include "platform/RichView.h"

#include <QLabel>

namespace {

constexpr int TopHeight = 51;
constexpr int NoHeaderHeight = 10;
constexpr int BottomHeight = 38;

} // namespace

TfrmPopupMsg::TfrmPopupMsg(QWidget *Owner, TZynProblem *Problem) : TZynPopupForm(Owner), FProblem(Problem)
{
    pnlTop = MakeBand(this);
    Image1 = new QLabel(pnlTop);
    Image2 = new QLabel(pnlTop);
    Image3 = new QLabel(pnlTop);
    pnlBottom = MakeBand(this);
    btnContinue = new TZynPictureButton(QStringLiteral("Continue"),
                                        TZynPictureButton::ImageFaces(zimContinue, QStringLiteral("Continue")), pnlBottom);
    btnDone = new TZynPictureButton(QStringLiteral("Done"),
                                    TZynPictureButton::ImageFaces(zimModalDone, QStringLiteral("Done")), pnlBottom);
    btnNeedHelp = new TZynPictureButton(QStringLiteral("Need Help"),
                                        TZynPictureButton::ImageFaces(zimBackToEx, QStringLiteral("Need Help")), pnlBottom);
    btnNeedHelp->setVisible(false);
    AddButton(btnContinue);
    AddButton(btnDone);
    AddButton(btnNeedHelp);
    connect(btnContinue, &QAbstractButton::clicked, this, &TfrmPopupMsg::btnContinueClick);
    connect(btnDone, &QAbstractButton::clicked, this, &TfrmPopupMsg::btnDoneClick);
    connect(btnNeedHelp, &QAbstractButton::clicked, this, &TfrmPopupMsg::btnNeedHelpClick);
    FramePanel = new TZynFramePanel(this);
    FramePanel->SetProblem(Problem);
}

TfrmPopupMsg::~TfrmPopupMsg() = default;

TfrmPopupMsg *TfrmPopupMsg::CreateForMessage(QWidget *Owner, const TZynMessage &Message, TPopupMsgFlags Flags)
{
    auto *form = new TfrmPopupMsg(Owner, Message.GetProblem());
    form->FMessage = std::make_unique<TZynMessage>(Message.GetProblem());
    form->FMessage->Assign(Message);
    form->FMessage->CorrectKind = Message.CorrectKind;
    form->Setup(Flags, 70);
    return form;
}

TfrmPopupMsg *TfrmPopupMsg::CreateForText(QWidget *Owner, TZynProblem *Problem, const QString &Body, bool Correct,
                                          int WidthChars)
{
    auto *form = new TfrmPopupMsg(Owner, Problem);
    form->FBody = Body;
    form->Setup(Correct ? TPopupMsgFlags(TPopupMsgFlag::Correct) : TPopupMsgFlags(), WidthChars > 0 ? WidthChars : 70);
    return form;
}

void TfrmPopupMsg::Setup(TPopupMsgFlags Flags, int WidthChars)
{
    FWidthChars = WidthChars;
    FCorrect = Flags.testFlag(TPopupMsgFlag::Correct);
    FInfo = Flags.testFlag(TPopupMsgFlag::Info);
    FNoHeader = Flags.testFlag(TPopupMsgFlag::NoHeader);
    FNoNeedHelp = Flags.testFlag(TPopupMsgFlag::NoNeedHelp);
    UpdateHeader();

    TZynStep *current = FProblem ? FProblem->FeedbackStep() : nullptr;
    const bool needHelp = !FCorrect && current && current->HasDetour() && !FNoNeedHelp;
    btnNeedHelp->setVisible(needHelp);
    if (needHelp) {
        FNeedHelpStep = current->Name();
        // Beside the page too, a box that offers help has the keys, so that
        // Tab reaches its Need Help.
        SetTakesKeys(true);
    }

    if (FProblem) {
        const QSize extent = FProblem->MeasureCharacter();
        FCharWidth = extent.width();
        FLineHeight = extent.height();
    }
    LayoutButtons();
    ShowNextPage();
    CentreOver(parentWidget());
}

void TfrmPopupMsg::SetInfoFlag(bool Info)
{
    FInfo = Info;
    UpdateHeader();
}

void TfrmPopupMsg::UpdateHeader()
{
    Image1->setVisible(!FCorrect && !FInfo);
    Image2->setVisible(FCorrect && !FInfo);
    Image3->setVisible(FInfo);
    // The window is named as its header is.
    setWindowTitle(FInfo      ? QStringLiteral("Information")
                   : FCorrect ? QStringLiteral("Correct")
                              : QStringLiteral("Feedback"));
    pnlTop->setVisible(!FNoHeader);
    pnlTop->resize(pnlTop->width(), FNoHeader ? NoHeaderHeight : TopHeight);
    PlaceParts();
}

int TfrmPopupMsg::PageCount() const
{
    return FMessage ? FMessage->GetStepCount() : 1;
}

void TfrmPopupMsg::ShowNextPage()
{
    if (FPageIndex + 1 >= PageCount())
        return;
    ++FPageIndex;
    QString page;
    if (FMessage) {
        const QString name = FMessage->GetStepName(FPageIndex);
        const auto *step = FProblem ? dynamic_cast<const TZynStep *>(FProblem->FindElement(name)) : nullptr;
        if (step) {
            page = step->Content;
        } else {
            if (FProblem)
                FProblem->DebugLog(QStringLiteral("Step with the name ") + name + QStringLiteral(" can not be found."));
            page = QStringLiteral("<rvxml><document><text textstyle=\"Bold\" parastyle=\"Center\">Please try "
                                  "again.</text></document></rvxml>");
        }
    } else {
        page = QStringLiteral("<rvxml><document>") + FBody + QStringLiteral("</document></rvxml>");
    }
    FramePanel->LoadText(page, nextline);
    UpdateSize();
    btnContinue->setEnabled(FPageIndex < PageCount() - 1);
}

void TfrmPopupMsg::UpdateSize()
{
    const int topHeight = pnlTop->height();
    const int width = FCharWidth * (FMessage ? std::max(38, FMessage->Cw) : FWidthChars);
    if (FPageIndex == 0) {
        setFixedSize(width, height());
        PlaceParts();
    }
    int content;
    if (FMessage && FMessage->Ch > 0) {
        content = FMessage->Ch * FLineHeight;
    } else {
        const int panelContent = FramePanel->ContentHeight();
        content = std::max(FLineHeight, panelContent - FContentAccounted - 10);
        FContentAccounted = panelContent;
    }
    int clientHeight = content + topHeight + BottomHeight + 10;
    if (FPageIndex > 0)
        clientHeight = std::max(height(), clientHeight);
    // The window's size is the content's: fixed, so that the window manager
    // adds no resize band along its bottom edge.
    setFixedSize(this->width(), clientHeight);
    PlaceParts();
    FramePanel->UpdateScrollBar(true);
}

void TfrmPopupMsg::PlaceParts()
{
    const int w = width();
    const int h = height();
    const int top = pnlTop->isHidden() ? 0 : pnlTop->height();
    pnlTop->setGeometry(0, 0, w, pnlTop->height());
    int y = 0;
    for (QLabel *image : {Image1, Image2, Image3}) {
        const TZynPopupHeader header = image == Image1 ? TZynPopupHeader::Default
                                     : image == Image2 ? TZynPopupHeader::Correct
                                                       : TZynPopupHeader::Information;
        const QPixmap picture = ZynResources().PopupHeader(header, std::max(1, w));
        image->setPixmap(picture);
        image->setGeometry(0, y, w, picture.height());
    }
    pnlBottom->setGeometry(0, std::max(0, h - BottomHeight), w, BottomHeight);
    FramePanel->setGeometry(0, top, w, std::max(0, h - BottomHeight - top));
    LayoutButtons();
}

void TfrmPopupMsg::LayoutButtons()
{
    btnContinue->setVisible(FMessage && FMessage->GetStepCount() > 1);
    QList<TZynPictureButton *> row;
    for (TZynPictureButton *button : {btnContinue, btnDone, btnNeedHelp})
        if (!button->isHidden())
            row.append(button);
    QList<QSize> sizes;
    for (const TZynPictureButton *button : row)
        sizes.append(button->size());
    const QList<QRect> places = ButtonRow(pnlBottom->width(), pnlBottom->height(), sizes, btnDone->height());
    for (int i = 0; i < row.size(); ++i)
        row[i]->setGeometry(places[i]);
}

void TfrmPopupMsg::resizeEvent(QResizeEvent *Event)
{
    TZynPopupForm::resizeEvent(Event);
    PlaceParts();
}

void TfrmPopupMsg::btnContinueClick()
{
    ShowNextPage();
}

void TfrmPopupMsg::btnDoneClick()
{
    Finish(int(PromptAnswer::Cancel));
}

void TfrmPopupMsg::btnNeedHelpClick()
{
    // The detour is asked for, not started: the host opens it once the
    // check that showed this popup has finished.
    const bool modal = isModal();
    if (FProblem)
        FProblem->DoDetour(FNeedHelpStep);
    Finish(modal ? NeedHelpResult : int(PromptAnswer::Cancel));
}

QString TfrmPopupMsg::Kind() const
{
    return QStringLiteral("feedback");
}

QString TfrmPopupMsg::Text() const
{
    return DocumentPlainText(FramePanel->View().document());
}

QString TfrmPopupMsg::Default() const
{
    return CanPress(btnContinue) ? btnContinue->text() : btnDone->text();
}
