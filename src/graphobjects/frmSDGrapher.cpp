/*
 * Holds two windows built around graph controls: a dialog for drawing in a larger window, and a
 * popup that sets two answers side by side. In the dialog, clicks, Enter and Esc, and callers that
 * name an action go through Trigger(), which checks that the window is open and passes the result
 * to finish(). The graph's manager is fetched through Manager() each time and may be missing, so
 * each use tests it. The popup has the TZynSDGrapher fill its two graphs, then sizes and shapes
 * itself around them.
 */
#include "graphobjects/frmSDGrapher.h"

#include "engine/ZynPictureButton.h"
#include "engine/ZynResources.h"
#include "equation/KivEqLabel.h"
#include "graphframe/GraphManager.h"
#include "graphframe/frmGraphPalette.h"
#include "graphobjects/ZynSDGrapher.h"
#include "graphobjects/ZynXYGraphControl.h"
#include "platform/PanelWidget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

// ---- The Graph Window

TfrmSDGrapher::TfrmSDGrapher(QWidget *Owner, Prompt *Asker) : QDialog(Owner)
{
    // No close box: the window ends with OK or Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(QStringLiteral("Graph Window"));
    FillBackground(*this, QColor(255, 248, 217));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 16, 0, 0);
    outer->setSpacing(0);
    auto *main = new QHBoxLayout;
    main->setContentsMargins(17, 0, 0, 0);
    auto *graphPanel = new QVBoxLayout;
    graphPanel->setSpacing(0);
    Graph = new TZynXYGraphControl(this);
    Graph->SetColor(clWhite);
    Graph->InEnlargeWindow = true;
    graphPanel->addWidget(Graph, 1);
    QWidget *status = NewPanel(this, Qt::white);
    status->setFixedHeight(14);
    auto *statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    lblPrompt = new QLabel(QStringLiteral(" This is a prompt"), status);
    statusLayout->addWidget(lblPrompt, 1);
    lblPos = new TKivEqLabel(status);
    // The position takes the width its text needs, and the stretch given to lblPrompt leaves the
    // instruction the rest of the line.
    lblPos->SetAutoSize(true);
    lblPos->SetText(QStringLiteral("(0,0)"));
    statusLayout->addWidget(lblPos, 0);
    graphPanel->addWidget(status, 0);
    main->addLayout(graphPanel, 1);
    auto *right = new QWidget(this);
    right->setFixedWidth(70);
    Palette = new TfrmGraphPalette(Asker, right);
    // The column has no layout, so the palette is placed by hand and keeps its own size.
    Palette->move(0, 0);
    main->addWidget(right, 0);
    outer->addLayout(main, 1);
    pnlButtons = new QWidget(this);
    pnlButtons->setFixedHeight(37);
    auto *buttons = new QHBoxLayout(pnlButtons);
    // The band is just taller than the buttons: no margins of the style's
    // around them, which would leave them less than their own height and
    // cut their faces at the bottom.
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    buttons->addStretch(1);
    btnCancel = new TZynPictureButton(QStringLiteral("Cancel"),
                                      TZynPictureButton::ImageFaces(zimModalDone, QStringLiteral("Cancel")), pnlButtons);
    btnOK = new TZynPictureButton(QStringLiteral("OK"), TZynPictureButton::ImageFaces(zimModalDone, QStringLiteral("OK")),
                                  pnlButtons);
    for (TZynPictureButton *b : {btnCancel, btnOK}) {
        b->setFixedSize(b->sizeHint());
        buttons->addWidget(b, 0, Qt::AlignVCenter);
    }
    buttons->addStretch(1);
    outer->addWidget(pnlButtons, 0);
    // The band stays hidden until ShowButtons(). Enter, Esc and Trigger() do not depend on it and
    // end the window either way.
    pnlButtons->hide();
    connect(btnOK, &QAbstractButton::clicked, this, [this] { Trigger(QStringLiteral("OK")); });
    connect(btnCancel, &QAbstractButton::clicked, this, [this] { Trigger(QStringLiteral("Cancel")); });

    if (TGraphManager *manager = Manager()) {
        // The tool is set before OnChange is connected, so the first instruction is fetched by the
        // explicit showInstruction() call at the end.
        manager->SetTool(0);
        manager->OnChange = [this](TGraphManager &) { showInstruction(); };
        manager->OnCursorMoved = [this](TGraphManager &M) {
            lblPos->SetText(M.GetPositionText());
            lblPos->repaint();
        };
        manager->OnSelectionChanged = [this](TGraphManager &) {
            if (Palette->isVisible())
                Palette->UpdateButtons();
        };
        Palette->SetManager(manager);
    }
    Palette->show();
    showInstruction();
    resize(515, 435);
}

// The callbacks capture this and write to its labels, while the graph is a child that the QWidget
// base deletes only after this class's part is gone. Clearing them here keeps a late report from
// the manager from reaching a destroyed window, and the palette drops its pointer for the same
// reason.
TfrmSDGrapher::~TfrmSDGrapher()
{
    Palette->SetManager(nullptr);
    if (TGraphManager *manager = Manager()) {
        manager->OnChange = nullptr;
        manager->OnCursorMoved = nullptr;
        manager->OnSelectionChanged = nullptr;
    }
}

TGraphManager *TfrmSDGrapher::Manager() const
{
    // Goes from the control to its drawing manager and on to the graph manager; without a drawing
    // manager the result is null.
    return Graph->Manager() ? Graph->Manager()->GraphManager() : nullptr;
}

void TfrmSDGrapher::showInstruction()
{
    TGraphManager *manager = Manager();
    // The leading space sets the text off from the edge, and Text() trims it away again. Without a
    // manager only the space remains.
    lblPrompt->setText(QStringLiteral(" ") + (manager ? manager->GetInstructionText() : QString()));
}

void TfrmSDGrapher::ShowButtons()
{
    pnlButtons->show();
}

QString TfrmSDGrapher::Text() const
{
    return lblPrompt->text().trimmed();
}

QStringList TfrmSDGrapher::Actions() const
{
    // Empty once the window is no longer open, in step with Trigger(), which then refuses both
    // names.
    return IsOpen() ? QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")} : QStringList();
}

// Returns true only when the action ended the window. Names are compared exactly, so "ok" is
// refused like an unknown one.
bool TfrmSDGrapher::Trigger(const QString &Action)
{
    if (!IsOpen())
        return false;
    if (Action == QLatin1String("OK"))
        finish(int(PromptAnswer::Ok));
    else if (Action == QLatin1String("Cancel"))
        finish(int(PromptAnswer::Cancel));
    else
        return false;
    return true;
}

void TfrmSDGrapher::finish(int Result)
{
    // Stored before done(), which hides the dialog and emits its signals, so that code run from
    // there already finds the result.
    FResult = Result;
    done(Result);
}

void TfrmSDGrapher::keyPressEvent(QKeyEvent *Event)
{
    const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    // Enter and Esc are kept from QDialog, whose own handling would press a default button or call
    // reject() and so bypass Trigger() and FResult. Modifiers are not tested, so Shift+Enter also
    // counts as OK.
    if (!enter && Event->key() != Qt::Key_Escape) {
        QDialog::keyPressEvent(Event);
        return;
    }
    Event->accept();
    // Enter is OK and Esc Cancel, as in every window with those buttons,
    // unless the drawing takes the key (Esc closes a polygon of three
    // points or more). A key from the graph was offered to the drawing
    // there already; from elsewhere in the window it is offered now.
    int key = Event->key();
    TGraphManager *manager = Manager();
    QWidget *keys = focusWidget();
    if (manager && keys != Graph && !Graph->isAncestorOf(keys))
        manager->GraphKeyDown(key, Event->modifiers());
    // The manager gets the variable itself and leaves 0 in it when the drawing took the key: Esc
    // that closes a polygon of three points ends here with the window still open. Handling the key
    // may also have ended the window, so that is checked again.
    if (key == 0 || !IsOpen())
        return;
    Trigger(enter ? QStringLiteral("OK") : QStringLiteral("Cancel"));
}

// ---- The "You answered..." popup

TfrmSDGrapherHint::TfrmSDGrapherHint(QWidget *Owner, TZynSDGrapher *Grapher)
    : QWidget(Owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), Grapher(Grapher)
{
    setWindowTitle(QStringLiteral("You answered..."));
    // It never takes the focus or the mouse.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    FillBackground(*this, QColor(255, 255, 217));
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(13);
    setFont(f);
    lblStatic1 = new QLabel(QStringLiteral("You answered  "), this);
    lblStatic2 = new QLabel(QStringLiteral("You answered  "), this);
    OutputGraph = new TZynXYGraphControl(this);
    ResponseGraph = new TZynXYGraphControl(this);
    for (TZynXYGraphControl *g : {OutputGraph, ResponseGraph})
        g->SetColor(TColor(0xD9FFFF));
    // The graphs are filled before the layout is worked out, because ArrangeControls() reads their
    // sizes. If a later ShowAnswers() changes those sizes, ArrangeControls() has to follow it.
    ShowAnswers();
    ArrangeControls();
}

TfrmSDGrapherHint::~TfrmSDGrapherHint() = default;

void TfrmSDGrapherHint::ShowAnswers()
{
    // Without a grapher both graphs are left as they are, and ArrangeControls() falls back to the
    // "Correct answer:" caption.
    if (!Grapher)
        return;
    Grapher->ShowResponse(*ResponseGraph);
    Grapher->ShowOutput(*OutputGraph);
}

void TfrmSDGrapherHint::ArrangeControls()
{
    lblStatic1->setText(Grapher && Grapher->SampleAnswer ? QStringLiteral("A sample correct answer:")
                                                         : QStringLiteral("Correct answer:"));
    lblStatic2->setText(QStringLiteral("Your answer:"));
    // The captions are fitted after their texts are set, since the first one's height decides
    // where the graphs begin.
    lblStatic1->adjustSize();
    lblStatic2->adjustSize();
    const int caption = lblStatic1->height();
    lblStatic1->move(5 + 10, 0);
    OutputGraph->move(5, caption);
    ResponseGraph->move(OutputGraph->x() + OutputGraph->width() + 5, caption);
    lblStatic2->move(ResponseGraph->x() + 10, 0);
    // The 15 is three gaps of 5: left, between and right. Two graphs of 200 by 150 under a caption
    // 15 high stand at (5, 15) and (210, 15) in a window 415 wide and 175 high, with 10 pixels
    // left below them.
    resize(OutputGraph->width() + ResponseGraph->width() + 15, OutputGraph->height() + 10 + caption);
    QPainterPath outline;
    // The mask is a pixel larger than the window and its corner radius 1 less than that of the
    // border in paintEvent(), so it cuts the corners without clipping the border. It depends on
    // the size just set and must be made anew after each resize.
    outline.addRoundedRect(QRectF(0, 0, width() + 1, height() + 1), (CornerSize - 2) / 2.0, (CornerSize - 2) / 2.0);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void TfrmSDGrapherHint::paintEvent(QPaintEvent *Event)
{
    QWidget::paintEvent(Event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel offset puts the one-pixel pen on pixel centres; on whole coordinates
    // antialiasing would spread the line over two rows of grey.
    p.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), CornerSize / 2.0, CornerSize / 2.0);
}
