/*
 * Shows rendered pages in a preview dialog and loading progress in a second one. In the preview,
 * each change of page, zoom, printer or fitted window size ends in ShowPage, which clamps the
 * shared page index, has the engine render that page and then refreshes the page buttons. Button
 * clicks and the text commands of Trigger reach the same handlers, so a script and a user get the
 * same behaviour. The progress dialog displays counts and records a cancel for its caller to read.
 */
#include "player/frmPrintPreview.h"

#include "platform/PagePrinter.h"
#include "player/ZynPrinter.h"
#include "utils/Error.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// ZoomOf turns a position in this list into a scale, so both lists must keep the same order and
// length. The texts also serve as action names in Actions and Trigger.
const char *const ZoomItems[] = {"100%", "75%", "50%", "25%", "Fit to Screen"};

} // namespace

// --- Print preview ------------------------------------------------------------

TfrmPrintPreview::TfrmPrintPreview(TZynPrinter &Printer, QWidget *Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    setModal(true);
    resize(800, 600);
    auto *top = new QHBoxLayout;
    btnSelectPrinter = new QPushButton(QStringLiteral("Select Printer..."), this);
    lblPrinter = new QLabel(QStringLiteral("Current Printer"), this);
    lblZoom = new QLabel(QStringLiteral("Zoom"), this);
    cbxZoom = new QComboBox(this);
    for (const char *item : ZoomItems)
        cbxZoom->addItem(QLatin1String(item));
    // The signal is not connected yet, so ZoomChange does not run; FZoom starts at 1.0, which
    // matches this first item.
    cbxZoom->setCurrentIndex(0);
    btnPrevious = new QPushButton(QStringLiteral("Previous"), this);
    btnNext = new QPushButton(QStringLiteral("Next"), this);
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    // Esc closes the window too (the dialog's own key): nothing is printed.
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    // Push buttons in a dialog are auto-default, so Enter in the zoom box could press one; with
    // this off it presses none of them.
    for (QPushButton *b : {btnSelectPrinter, btnPrevious, btnNext, btnPrint, btnClose})
        b->setAutoDefault(false);
    // Named apart from the panel's buttons of the same captions.
    btnSelectPrinter->setObjectName(QStringLiteral("btnPreviewSelectPrinter"));
    btnPrevious->setObjectName(QStringLiteral("btnPreviewPrevious"));
    btnNext->setObjectName(QStringLiteral("btnPreviewNext"));
    btnPrint->setObjectName(QStringLiteral("btnPreviewPrint"));
    btnClose->setObjectName(QStringLiteral("btnPreviewClose"));
    top->addWidget(btnSelectPrinter);
    top->addWidget(lblPrinter);
    top->addWidget(lblZoom);
    top->addWidget(cbxZoom);
    top->addStretch(1);
    top->addWidget(btnPrevious);
    top->addWidget(btnNext);
    top->addWidget(btnPrint);
    top->addWidget(btnClose);
    sbxPage = new QScrollArea(this);
    sbxPage->setBackgroundRole(QPalette::Dark);
    sbxPage->setObjectName(QStringLiteral("sbxPage"));
    imgPage = new QLabel;
    imgPage->setObjectName(QStringLiteral("imgPage"));
    imgPage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sbxPage->setWidget(imgPage);
    // A page smaller than the view (Fit to Screen, a small zoom) stands in
    // its middle.
    sbxPage->setAlignment(Qt::AlignCenter);
    sbxPage->viewport()->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sbxPage, 1);
    cbxZoom->setFocus();

    connect(btnPrevious, &QPushButton::clicked, this, [this] { PreviousClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { NextClick(); });
    connect(btnSelectPrinter, &QPushButton::clicked, this, [this] { SelectPrinterClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { PrintClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { CloseClick(); });
    connect(cbxZoom, &QComboBox::currentIndexChanged, this, [this] { ZoomChange(); });
    // These calls come last: ShowPage writes to the label and buttons and measures the view, and
    // FitPageWidth needs the label already sized to a rendered page.
    SetPrinter(Printer);
    ShowPrinterName();
    FitPageWidth();
}

void TfrmPrintPreview::FitPageWidth()
{
    // The window opens wide enough for the whole width of the page at the
    // zoom it starts with (and the scroll bar beside it), within the screen.
    layout()->activate();
    // The part of the window's width that is not page, plus room for a vertical bar. With a window
    // of 800, a viewport of 776 and a bar of 16 this is 40, so a page 900 wide asks for 940. The
    // layout is activated first because the viewport has no settled width before the window is
    // shown.
    const int chrome = width() - sbxPage->viewport()->width() + sbxPage->verticalScrollBar()->sizeHint().width();
    int wanted = imgPage->width() + chrome;
    if (const QScreen *s = parentWidget() ? parentWidget()->screen() : screen())
        wanted = std::min(wanted, s->availableGeometry().width() - 40);
    if (wanted > width())
        resize(wanted, height());
}

double TfrmPrintPreview::ZoomOf(int Item)
{
    // The last entry is no scale but the mark for fitting to the window, which ShowPage recognises
    // by FZoom not being above 0. An index outside 0 to 4, such as the -1 of a box without a
    // selection, gives 1.0.
    static const double zooms[] = {1.0, 0.75, 0.5, 0.25, 0.0};
    return Item >= 0 && Item < 5 ? zooms[Item] : 1.0;
}

void TfrmPrintPreview::SetPrinter(TZynPrinter &Printer)
{
    FPrinter = &Printer;
    ShowPage();
}

// When the engine has no pages, the picture and the index stay as they were and just the buttons
// are updated.
void TfrmPrintPreview::ShowPage()
{
    if (FPrinter && FPrinter->GetPageCount() > 0) {
        // Pages and answer pages form one run: 3 and 2 give indexes 0 to 4. The clamp catches a
        // step past either end and an index left from a longer build, so 4 becomes 2 when 3 pages
        // remain.
        const int total = FPrinter->GetPageCount() + FPrinter->GetAnswerPageCount();
        FIndex = std::clamp(FIndex, 0, total - 1);
        // The fit is computed for a view 5 pixels smaller each way, so that the page does not
        // bring up scroll bars; these would shrink the viewport and start another fit through
        // eventFilter.
        const double scale = FZoom > 0 ? FZoom
                                        : FPrinter->GetFitScale(sbxPage->viewport()->width() - 5,
                                                                sbxPage->viewport()->height() - 5);
        const QImage page = FPrinter->RenderPage(FIndex, scale);
        imgPage->setPixmap(QPixmap::fromImage(page));
        // The scroll area does not resize its widget by itself, so the label must take the new
        // page's size for the scroll range to follow.
        imgPage->resize(page.size());
    }
    UpdateButtons();
}

void TfrmPrintPreview::UpdateButtons()
{
    // A total of 0 turns both buttons off, even if FIndex still holds a position from earlier
    // pages.
    const int total = FPrinter && FPrinter->GetPageCount() > 0
                          ? FPrinter->GetPageCount() + FPrinter->GetAnswerPageCount()
                          : 0;
    btnNext->setEnabled(FIndex < total - 1);
    btnPrevious->setEnabled(total > 0 && FIndex > 0);
}

void TfrmPrintPreview::ShowPrinterName()
{
    if (!FPrinter)
        return;
    const PagePrinter &printer = FPrinter->Printer();
    // The printer chosen, the file it prints to, else the system's default
    // printer; the design caption never stands for a printer.
    QString name = printer.PrinterName();
    if (name.isEmpty())
        name = printer.OutputFileName();
    if (name.isEmpty())
        name = printer.DefaultPrinterName();
    lblPrinter->setText(name.isEmpty() ? QStringLiteral("No printer chosen yet") : name);
}

void TfrmPrintPreview::PreviousClick()
{
    --FIndex;
    ShowPage();
}

void TfrmPrintPreview::NextClick()
{
    ++FIndex;
    ShowPage();
}

void TfrmPrintPreview::ZoomChange()
{
    FZoom = ZoomOf(cbxZoom->currentIndex());
    ShowPage();
}

// Needs the engine's prompt, which also reports a failed rebuild. A declined choice changes
// nothing. Otherwise the new name is shown before Prepare runs, and ShowPage follows whether or
// not Prepare threw, since the page count may have changed.
void TfrmPrintPreview::SelectPrinterClick()
{
    Prompt *prompt = FPrinter ? FPrinter->GetPrompt() : nullptr;
    if (!prompt || !FPrinter->ChoosePrinter(PrinterQuestion::Setup))
        return;
    ShowPrinterName();
    try {
        FPrinter->Prepare();
    } catch (const std::exception &e) {
        prompt->ShowMessage(PromptKind::Error, ExceptionMessage(e));
    }
    ShowPage();
}

bool TfrmPrintPreview::PrintClick()
{
    if (!FPrinter)
        return false;
    try {
        // Both a false result and an exception leave the window open for another try; accept is
        // reached after a successful print alone.
        if (!FPrinter->Print())
            return false;
    } catch (const std::exception &e) {
        if (Prompt *prompt = FPrinter->GetPrompt())
            prompt->ShowMessage(PromptKind::Error, ExceptionMessage(e));
        return false;
    }
    accept();
    return true;
}

void TfrmPrintPreview::CloseClick()
{
    reject();
}

// Accept, reject and Esc all end here. The flag is set before the base call, so code reacting to
// the dialog's finished signal already finds IsOpen false.
void TfrmPrintPreview::done(int Result)
{
    FClosed = true;
    QDialog::done(Result);
}

bool TfrmPrintPreview::eventFilter(QObject *Watched, QEvent *Event)
{
    // Fit to Screen follows the window's size.
    if (Watched == sbxPage->viewport() && Event->type() == QEvent::Resize && FZoom <= 0)
        ShowPage();
    return QDialog::eventFilter(Watched, Event);
}

QString TfrmPrintPreview::Text() const
{
    // FIndex counts from 0 and the text from 1: index 1 of 5 pages reads "Page 2 of 5", and no
    // pages read "Page 0 of 0".
    const int total = FPrinter ? FPrinter->GetPageCount() + FPrinter->GetAnswerPageCount() : 0;
    return lblPrinter->text() + QStringLiteral("\nPage %1 of %2").arg(total > 0 ? FIndex + 1 : 0).arg(total);
}

QStringList TfrmPrintPreview::Actions() const
{
    QStringList actions;
    for (QPushButton *b : {btnSelectPrinter, btnPrevious, btnNext, btnPrint, btnClose})
        if (b->isEnabled())
            actions.append(b->text());
    for (const char *item : ZoomItems)
        actions.append(QLatin1String(item));
    return actions;
}

// Matches an action by its caption, ignoring case. Print goes first because its own result must be
// returned; the other buttons report true once clicked, whatever their handler did. A disabled
// button counts as no match, so Next on the last page returns false.
bool TfrmPrintPreview::Trigger(const QString &Action)
{
    // A print that did not happen is no press: whoever presses again and
    // again (a script whose input ended) stops.
    if (Action.compare(btnPrint->text(), Qt::CaseInsensitive) == 0)
        return PrintClick();
    for (QPushButton *b : {btnSelectPrinter, btnPrevious, btnNext, btnPrint, btnClose})
        if (b->isEnabled() && Action.compare(b->text(), Qt::CaseInsensitive) == 0) {
            b->click();
            return true;
        }
    const int zoom = cbxZoom->findText(Action, Qt::MatchFixedString);
    if (zoom < 0)
        return false;
    // The index change runs ZoomChange through the signal; picking the zoom already set emits
    // nothing but still counts as done.
    cbxZoom->setCurrentIndex(zoom);
    return true;
}

// --- Progress -------------------------------------------------------------------

TfrmPrintLoadProgress::TfrmPrintLoadProgress(QWidget *Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // The window flags ask for a title bar without a close button, which leaves Cancel as the
    // visible way to stop.
    setWindowTitle(QStringLiteral("Building Printout"));
    lblMessage = new QLabel(QStringLiteral("Loading question data.  Please Wait."), this);
    lblCount = new QLabel(QStringLiteral("1 of 20"), this);
    lblCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pbProgress = new QProgressBar(this);
    pbProgress->setMinimum(0);
    pbProgress->setTextVisible(false);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(lblMessage, 1);
    row->addWidget(lblCount);
    layout->addLayout(row);
    layout->addWidget(pbProgress);
    layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

void TfrmPrintLoadProgress::SetProgress(int Value, int Count)
{
    lblCount->setText(QString::asprintf("%d of %d", Value, Count));
    // The maximum must be set before the value, because the bar ignores a value outside its range:
    // 120 of 150 would be lost against the default maximum of 100. A Count of 0 turns the bar into
    // a busy indicator.
    pbProgress->setMaximum(Count);
    pbProgress->setValue(Value);
    // The caller is busy loading: show the numbers now.
    lblCount->repaint();
    pbProgress->repaint();
}

QString TfrmPrintLoadProgress::Text() const
{
    return lblMessage->text() + QLatin1Char('\n') + lblCount->text();
}

// Cancel is the one action accepted. It just sets the flag through the button's click; the window
// stays until the caller reads Cancelled and ends the loading.
bool TfrmPrintLoadProgress::Trigger(const QString &Action)
{
    if (Action.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) != 0)
        return false;
    btnCancel->click();
    return true;
}
