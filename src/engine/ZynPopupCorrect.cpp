/*
 * Builds the popup that praises a right answer and runs it modally. One random index picks both
 * the picture drawn and the words Text reports. The OK button, Enter and Escape all end in the
 * base form's Finish, and ShowCorrectPopup frees the window once the modal run returns.
 */
#include "engine/ZynPopupCorrect.h"

#include "engine/ZynPictureButton.h"
#include "engine/ZynResources.h"
#include "utils/RandomSource.h"

#include <QBitmap>
#include <QLabel>
#include <QPointer>

namespace {

// The words each message picture says.
const char *const messageWords[] = {"Correct!", "Well done!", "Right!", "Excellent!", "Good work!"};

} // namespace

TfrmPopupCorrect::TfrmPopupCorrect(QWidget *Owner, TRandomSource *Random) : TZynPopupForm(Owner)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    TZynResources &resources = ZynResources();
    // The background gives the window its shape: black is left out.
    const QPixmap background = resources.CorrectGraphic(6);
    auto *shape = new QLabel(this);
    shape->setPixmap(background);
    shape->setGeometry(QRect(QPoint(0, 0), background.size()));
    resize(background.size());
    setMask(background.createMaskFromColor(Qt::black, Qt::MaskInColor));

    TRandomSource &random = Random ? *Random : DefaultRandomSource();
    // One of the first count - 2 graphics.
    FMessageIndex = random.Random(TZynResources::CorrectGraphicCount - 2);
    imgMessage = new QLabel(this);
    imgMessage->setAttribute(Qt::WA_TranslucentBackground);
    const QPixmap message = resources.CorrectGraphic(FMessageIndex);
    imgMessage->setPixmap(message);
    // width() is already the background's, set by the resize above: 240 wide with a 140 wide
    // picture gives left 50.
    imgMessage->setGeometry((width() - message.width()) / 2, 12, message.width(), message.height());

    btnOK = new TZynPictureButton(QStringLiteral("OK"),
                                  TZynPictureButton::ImageFaces(zimContinue, QStringLiteral("OK")), this);
    btnOK->setGeometry(81, 67, 92, 25);
    // Trigger searches only added buttons, so without this Enter would find no OK to press.
    AddButton(btnOK);
    connect(btnOK, &QAbstractButton::clicked, this, [this] { Finish(int(PromptAnswer::Ok)); });
}

TfrmPopupCorrect::~TfrmPopupCorrect() = default;

QString TfrmPopupCorrect::Kind() const
{
    return QStringLiteral("correct");
}

QString TfrmPopupCorrect::Text() const
{
    // The words must stay in the order of the graphics, since both are looked up with the same
    // index.
    return QString::fromLatin1(messageWords[FMessageIndex]);
}

QString TfrmPopupCorrect::Default() const
{
    return btnOK->text();
}

void ShowCorrectPopup(Prompt *Prompt, QWidget *Control, TRandomSource *Random)
{
    if (!Prompt)
        return;
    // Finish schedules the popup's deletion; if that happens during the modal run, the guarded
    // pointer turns null and the delete below does nothing.
    QPointer<TfrmPopupCorrect> popup = new TfrmPopupCorrect(Control, Random);
    popup->setModal(true);
    popup->CentreOver(Control);
    Prompt->RunModal(*popup);
    delete popup.data();
}
