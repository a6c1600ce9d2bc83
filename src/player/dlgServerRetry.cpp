/*
 * Builds the two message windows of a failed save on a common base that holds a text and a row of
 * buttons. The derived constructors add their buttons with AddButton, which ties a caption to the
 * result the dialog closes with. Clicks, Escape and scripted answers all end in done() with such a
 * result. The script methods read the same button list, so they offer what is on screen.
 */
#include "player/dlgServerRetry.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Both texts are read with fromLatin1, so they have to stay within Latin-1 characters.
const char *const RetryText = "IMPORTANT!  Unable to contact the server.   Your answers to this question are not being "
                              "saved.\r\n\r\nPlease check your Internet connection and then click Retry to try "
                              "again.\r\n\r\n";

const char *const FinalText =
    "CLOSE ASSIGNMENT\r\n\r\nBecause of connection problems, your answers for this question are not being saved. "
    "Please report this error to your instructor.\r\n\r\nTo continue, you need to close your assignment and log in "
    "again. To do so:\r\n\r\n  -  Close all your browser windows.\r\n  -  Check that you can access the Internet and "
    "log in again.\r\n  -  If you still cannot access the assignment, restart your machine and try again "
    "later.\r\n\r\n";

} // namespace

TdlgServerRetryBase::TdlgServerRetryBase(const QString &Message, QWidget *Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Communication Error."));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    lblMessage = new QLabel(Message, this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setFrameStyle(QFrame::Panel | QFrame::Raised);
    lblMessage->setWordWrap(true);
    lblMessage->setMargin(8);
    lblMessage->setMinimumWidth(360);
    layout->addWidget(lblMessage);
    // This empty row must stay the second item of the layout, because AddButton finds it by that
    // index.
    layout->addLayout(new QHBoxLayout);
}

QPushButton *TdlgServerRetryBase::AddButton(const QString &Caption, int Result)
{
    // The cast is unchecked: it relies on the constructor having put the horizontal row at index
    // 1.
    auto *row = static_cast<QHBoxLayout *>(layout()->itemAt(1)->layout());
    // The stretch goes in once, ahead of the first button, and pushes the whole row to the right.
    if (FButtons.isEmpty())
        row->addStretch();
    auto *button = new QPushButton(Caption, this);
    // Enter then presses the button marked as default even when another one has the focus.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, Result] { done(Result); });
    row->addWidget(button);
    FButtons.append(button);
    return button;
}

// Closing the window from its title bar comes through here as well, so it gives the same result as
// Escape. The base class version would give the plain rejected code instead.
void TdlgServerRetryBase::reject()
{
    // Escape presses the cancel button, whatever its result.
    done(FCancelResult);
}

QString TdlgServerRetryBase::Text() const
{
    return lblMessage->text();
}

QStringList TdlgServerRetryBase::Actions() const
{
    QStringList captions;
    for (QPushButton *b : FButtons)
        captions.append(b->text());
    return captions;
}

// The caption is compared without regard to case; an unknown one presses nothing and returns
// false.
bool TdlgServerRetryBase::Trigger(const QString &Action)
{
    for (QPushButton *b : FButtons)
        if (b->text().compare(Action, Qt::CaseInsensitive) == 0) {
            b->click();
            return true;
        }
    return false;
}

// Without a marked default the button added last is named, and without buttons the result is
// empty.
QString TdlgServerRetryBase::Default() const
{
    for (QPushButton *b : FButtons)
        if (b->isDefault())
            return b->text();
    return FButtons.isEmpty() ? QString() : FButtons.last()->text();
}

// The order of the AddButton calls is the order from left to right. Only Try Later closes with
// Cancel.
TdlgServerRetry::TdlgServerRetry(QWidget *Parent) : TdlgServerRetryBase(QString::fromLatin1(RetryText), Parent)
{
    setObjectName(QStringLiteral("dlgServerRetry"));
    btnTryLater = AddButton(QStringLiteral("Try Later"), int(PromptAnswer::Cancel));
    btnTryLater->setObjectName(QStringLiteral("btnTryLater"));
    btnRetry = AddButton(QStringLiteral("Retry"), int(PromptAnswer::Retry));
    btnRetry->setObjectName(QStringLiteral("btnRetry"));
    btnRetry->setDefault(true);
    // Retry is the cancel button too: Escape retries.
    FCancelResult = int(PromptAnswer::Retry);
}

// FCancelResult keeps its initial Cancel, so Enter, Escape and the one button all end with the
// same result.
TdlgServerRetryFinal::TdlgServerRetryFinal(QWidget *Parent)
    : TdlgServerRetryBase(QString::fromLatin1(FinalText), Parent)
{
    setObjectName(QStringLiteral("dlgServerRetryFinal"));
    btnClose = AddButton(QStringLiteral("Close"), int(PromptAnswer::Cancel));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
}
