/*
 * Builds a free drawing window around one graph control and runs its menu commands. The
 * constructor lays out the widgets, finds or creates the graph manager, and hangs callbacks on it;
 * from then on the manager reports changes, and the callbacks refresh the instruction, the
 * position and the palette's buttons. FManager is a plain pointer used throughout, whether the
 * manager belongs to the graph control or to the window. Saving, printing and e-mailing each take
 * their picture from RenderToBitmap(). HideCloseCommands() turns the window into its embedded
 * form, and the hidden Close button is what the key and show handlers test to recognise it.
 */
#include "graphobjects/frmSAGrapher.h"

#include "graphframe/GraphManager.h"
#include "graphframe/GraphObjectFactory.h"
#include "graphframe/frmGraphPalette.h"
#include "graphobjects/dlgSAGrapher.h"
#include "graphobjects/ZynXYGraphControl.h"
#include "platform/Color.h"
#include "platform/GifWriter.h"
#include "platform/KivImageButton.h"
#include "platform/PagePrinter.h"
#include "platform/PanelWidget.h"
#include "platform/Prompt.h"
#include "utils/Error.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The least width of the graph's panel in a window made small.
constexpr int MinGraphWidth = 460;

// The face of the Close button: a cross, drawn here.
QIcon closeFace()
{
    QPixmap face(16, 16);
    // A new pixmap has undefined contents, so it is cleared before the cross is drawn.
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 40, 40), 2.2));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
    return QIcon(face);
}

// The Close button, which wears the dotted frame of the keys while it
// has them, as the player's other buttons do.
class TCloseButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *Event) override
    {
        // The button paints itself first, so that the frame lies on top of its face.
        QToolButton::paintEvent(Event);
        if (!hasFocus())
            return;
        QPainter p(this);
        // On the 20 by 20 button this gives a 17 by 17 rectangle starting at (1, 1), inside the
        // button's edge.
        DrawKeyMark(p, rect().adjusted(1, 1, -2, -2), palette().color(QPalette::WindowText));
    }
};

} // namespace

// Owner may be any widget: its top-level window becomes the parent, and without an owner there is
// none. Qt::Window keeps this a window of its own in both cases.
TfrmSAGrapher::TfrmSAGrapher(Prompt *Prompt, QWidget *Owner)
    : QWidget(Owner ? Owner->window() : nullptr, Qt::Window), FPrompt(Prompt)
{
    setWindowTitle(QStringLiteral("Grapher"));
    // Closing deletes the object, so it must be created with new, and a plain pointer to it is
    // dead once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    FillBackground(*this, QColor(255, 248, 217));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MenuBar1 = new QMenuBar(this);
    MenuBar1->setObjectName(QStringLiteral("MenuBar1"));
    layout->setMenuBar(MenuBar1);
    QMenu *file = MenuBar1->addMenu(QStringLiteral("File"));
    mniSaveAs = file->addAction(QStringLiteral("Save As..."));
    file->addSeparator();
    mniPrint = file->addAction(QStringLiteral("Print"));
    mniEmail = file->addAction(QStringLiteral("E-mail"));
    mniFileSep = file->addSeparator();
    mniFileClose = file->addAction(QStringLiteral("Close"));
    QMenu *edit = MenuBar1->addMenu(QStringLiteral("Edit"));
    mniXAxis = edit->addAction(QStringLiteral("X-Axis"));
    mniYAxis = edit->addAction(QStringLiteral("Y-Axis"));
    mniGraphSettings = edit->addAction(QStringLiteral("Graph Settings"));

    pnlMain = NewPanel(this);
    auto *main = new QHBoxLayout(pnlMain);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    pnlLeft = NewPanel(pnlMain);
    // This width and the 70 of pnlRight are repeated as spacings around btnClose below; change
    // them together or the button leaves the middle of the graph's column.
    pnlLeft->setFixedWidth(17);
    auto *centre = new QVBoxLayout;
    centre->setSpacing(0);
    pnlTop = NewPanel(pnlMain);
    pnlTop->setFixedHeight(16);
    pnlGraph = NewPanel(pnlMain, Qt::white);
    // The selector matches the object name set on the next line. Naming the panel keeps the border
    // off the widgets inside it, which a bare rule would also reach.
    pnlGraph->setStyleSheet(QStringLiteral("QWidget#pnlGraph { border: 1px solid grey; }"));
    pnlGraph->setObjectName(QStringLiteral("pnlGraph"));
    centre->addWidget(pnlTop);
    centre->addWidget(pnlGraph, 1);
    pnlRight = NewPanel(pnlMain);
    pnlRight->setFixedWidth(70);
    main->addWidget(pnlLeft);
    main->addLayout(centre, 1);
    main->addWidget(pnlRight);
    layout->addWidget(pnlMain, 1);

    pnlButtons = NewPanel(this);
    pnlButtons->setFixedHeight(39);
    auto *buttons = new QHBoxLayout(pnlButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    btnClose = new TCloseButton(pnlButtons);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setFixedSize(20, 20);
    btnClose->setIcon(closeFace());
    btnClose->setToolTip(QStringLiteral("Close"));
    btnClose->setAccessibleName(QStringLiteral("Close"));
    // Centred in the space between the left and right panels.
    buttons->addSpacing(17);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    buttons->addStretch(1);
    buttons->addSpacing(70);
    layout->addWidget(pnlButtons);

    // 1. The graph.
    auto *graphLayout = new QVBoxLayout(pnlGraph);
    // One pixel on each side leaves the panel's border uncovered by the graph and the status line.
    graphLayout->setContentsMargins(1, 1, 1, 1);
    graphLayout->setSpacing(0);
    Graph = new TZynXYGraphControl(pnlGraph);
    Graph->setObjectName(QStringLiteral("Graph"));
    graphLayout->addWidget(Graph, 1);
    Graph->SetColor(clWhite);
    Graph->SetIsotropic(true);
    Graph->SetTitleFont(Font(QStringLiteral("Arial"), 10));
    Graph->SetShowGrid(false);
    for (TKivGraphAxis *axis : {&Graph->AxisX(), &Graph->AxisY()}) {
        // The font is copied, changed and set back, so only its name changes and the axis keeps
        // its own label size. The axis title below takes its font name from the graph's title
        // font, which therefore has to be set before this loop.
        Font label = axis->LabelFont();
        label.Name = QStringLiteral("Arial");
        axis->SetLabelFont(label);
        axis->SetTitleFont(Font(Graph->TitleFont().Name, 9));
        axis->SetTickStyle(tkNormal);
        axis->SetRange(0, 10);
        axis->SetTickSpacing(1);
        axis->SetLabelSpacing(2);
        axis->SetShowMaxArrow(false);
        axis->SetColor(fromQColor(QColor(102, 102, 102)));
    }
    Graph->AxisX().SetAltTitlePos(true);
    Graph->SetShowOutline(false);
    Graph->SetTitlePosition(tpTop);
    Graph->SetGridColor(fromQColor(QColor(204, 204, 204)));
    // 2. The status line.
    pnlStatus = NewPanel(pnlGraph, Qt::white);
    pnlStatus->setFixedHeight(30);
    auto *status = new QHBoxLayout(pnlStatus);
    status->setContentsMargins(0, 0, 0, 0);
    lblPrompt = new QLabel(QStringLiteral(" This is a prompt"), pnlStatus);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPos = new QLabel(QStringLiteral("(0,0)"), pnlStatus);
    lblPos->setObjectName(QStringLiteral("lblPos"));
    // The instruction wraps onto the status line's second line rather than
    // making the window as wide as its longest text: a window made small
    // would otherwise grow by itself as the instructions change.
    lblPrompt->setWordWrap(true);
    lblPrompt->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    status->addWidget(lblPrompt, 1);
    status->addWidget(lblPos);
    graphLayout->addWidget(pnlStatus);
    // 3. The manager that draws on the graph.
    if (TZynGraphDrawingManager *own = Graph->Manager())
        FManager = own->GraphManager();
    // The manager is built on references to the graph and the factory, so the factory is made
    // first and both must outlive it. FManager only points at the manager; FOwnManager owns it.
    if (!FManager) {
        FFactory = std::make_unique<TGraphObjectFactory>();
        FOwnManager = std::make_unique<TGraphManager>(*Graph, *FFactory);
        FManager = FOwnManager.get();
    }
    FManager->SetTool(0);
    FManager->OnChange = [this](TGraphManager &) { showInstruction(); };
    FManager->OnCursorMoved = [this](TGraphManager &) { showPosition(); };
    // Palette is read when the call comes, not when the callback is set, so it may be assigned
    // further down. While the palette is hidden its buttons are not refreshed.
    FManager->OnSelectionChanged = [this](TGraphManager &) {
        if (Palette->isVisible())
            Palette->UpdateButtons();
    };
    FManager->SnapMode = 1;
    FManager->ApplySnapMode();
    // 4. The palette.
    Palette = new TfrmGraphPalette(FPrompt, pnlRight);
    // Inside the right-hand panel, not a floating window of its own.
    Palette->setWindowFlags(Qt::Widget);
    Palette->move(0, 0);
    Palette->SetManager(FManager);
    Palette->SetShowMoreTools(true);
    Palette->OnHelp = [this] {
        if (OnHelp)
            OnHelp();
    };
    Palette->show();
    // The palette stands in its column outside the column's layout: the
    // column keeps room for all of it, so that the window, however small it
    // is made, cuts none of the tools off.
    pnlRight->setMinimumHeight(Palette->y() + Palette->height());
    // And the graph keeps room to draw on, with its instruction on two lines.
    pnlGraph->setMinimumWidth(MinGraphWidth);
    // 5.
    showInstruction();
    // Together with the call before it, this replaces the placeholder texts the two labels were
    // created with, without waiting for the manager's first report.
    showPosition();
    // The menu bar takes its height from inside the window, so it is added: with a bar 22 pixels
    // high the window becomes 457 high and 435 remain below the bar.
    resize(515, 435 + MenuBar1->sizeHint().height());
    Graph->SetDrawingEnabled(true);

    QObject::connect(mniSaveAs, &QAction::triggered, this, [this] { SaveAs(); });
    QObject::connect(mniPrint, &QAction::triggered, this, [this] { Print(); });
    QObject::connect(mniEmail, &QAction::triggered, this, [this] { Email(); });
    QObject::connect(mniFileClose, &QAction::triggered, this, [this] { close(); });
    QObject::connect(btnClose, &QToolButton::clicked, this, [this] { close(); });
    QObject::connect(mniXAxis, &QAction::triggered, this, [this] { EditSettings(QStringLiteral("X-Axis")); });
    QObject::connect(mniYAxis, &QAction::triggered, this, [this] { EditSettings(QStringLiteral("Y-Axis")); });
    QObject::connect(mniGraphSettings, &QAction::triggered, this,
                     [this] { EditSettings(QStringLiteral("Graph Settings")); });
}

TfrmSAGrapher::~TfrmSAGrapher()
{
    // The palette lets go of the manager before it goes.
    Palette->SetManager(nullptr);
    // Empties the pointer while the graph and the factory still stand: the factory is a member,
    // destroyed after this body, and the graph is a child widget, deleted later still by the
    // QWidget base. When the manager is the control's own there is nothing to delete here.
    FOwnManager.reset();
}

void TfrmSAGrapher::keyPressEvent(QKeyEvent *Event)
{
    // Only a plain Esc, from the main keys or the keypad, is handled; with Shift or Ctrl it goes
    // to the base class. A hidden Close button means the grapher is embedded, and isHidden()
    // reports that even when the window itself is not on screen.
    if (Event->key() != Qt::Key_Escape || (Event->modifiers() & ~Qt::KeypadModifier) || !isWindow()
        || btnClose->isHidden()) {
        QWidget::keyPressEvent(Event);
        return;
    }
    Event->accept();
    // A key from the graph was offered to the drawing there already; from
    // elsewhere in the window it is offered now.
    int key = Event->key();
    // This is null when no widget in the window has had the focus; the key is then offered to the
    // drawing as well.
    QWidget *keys = focusWidget();
    if (FManager && keys != Graph && !(keys && Graph->isAncestorOf(keys)))
        FManager->GraphKeyDown(key, Event->modifiers());
    // GraphKeyDown() is given the variable itself, and a zero in it afterwards means the drawing
    // took the key. Esc on an open polygon of three points comes back as 0, and the window stays.
    if (key != 0)
        close();
}

void TfrmSAGrapher::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    // The focus is set only when no child has it yet, so a window hidden and shown again keeps the
    // keys where the student left them.
    if (isWindow() && !btnClose->isHidden() && !focusWidget())
        btnClose->setFocus(Qt::ActiveWindowFocusReason);
}

void TfrmSAGrapher::showInstruction()
{
    lblPrompt->setText(FManager->GetInstructionText());
}

void TfrmSAGrapher::showPosition()
{
    lblPos->setText(QStringLiteral("  ") + FManager->GetPositionText() + QStringLiteral("  "));
    // Repaints at once rather than at the next turn of the event loop, so the position keeps up
    // with a quick run of pointer moves.
    lblPos->repaint();
}

void TfrmSAGrapher::HideCloseCommands()
{
    // Hiding the button also switches off Esc and the first focus, since keyPressEvent() and
    // showEvent() both test it. Call this before the grapher is shown, or the button may already
    // have been given the focus.
    btnClose->hide();
    pnlButtons->setFixedHeight(15);
    mniFileSep->setVisible(false);
    mniFileClose->setVisible(false);
}

QImage TfrmSAGrapher::RenderToBitmap()
{
    QImage image(Graph->size(), QImage::Format_RGB32);
    // The image starts uninitialised and its format has no transparency, so parts the graph leaves
    // transparent come out white only because of this fill.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, Graph->RenderIfNeeded().Image());
    return image;
}

void TfrmSAGrapher::SaveAs()
{
    if (!FPrompt)
        return;
    // The filter number counts from 1 in the order of the list below: 1 is GIF, 2 is bitmap. The
    // address is passed so that the choice made in the dialog comes back in it.
    int filter = 1;
    const QString file = FPrompt->AskSaveFileName(
        {QStringLiteral("Save As"), QStringLiteral("GIF Image|*.gif|Bitmap|*.bmp"), QStringLiteral("gif"), true, &filter});
    if (file.isEmpty())
        return;
    const QImage image = RenderToBitmap();
    // The type chosen decides, whatever the name ends in.
    QString error;
    bool saved;
    // Any number but 2 writes a GIF: "graph.bmp" with filter 1 holds GIF data. QImage::save()
    // reports only success or failure, so the bitmap branch supplies its own error text.
    if (filter == 2) {
        saved = image.save(file, "BMP");
        if (!saved)
            error = QStringLiteral("the file could not be written");
    } else {
        saved = SaveGif(image, file, &error);
    }
    if (!saved)
        FPrompt->ShowMessage(PromptKind::Error, QStringLiteral("The graph could not be saved to %1: %2").arg(file, error));
}

void TfrmSAGrapher::Print()
{
    if (!FPrompt)
        return;
    // Owns the printer through each return below. The painter is declared after it and so is
    // destroyed first, as a painter must not outlive its device.
    std::unique_ptr<PagePrinter> chosen;
    try {
        chosen = CreatePagePrinter();
    } catch (const std::exception &e) {
        FPrompt->ShowMessage(PromptKind::Error, ExceptionMessage(e));
        return;
    }
    if (!FPrompt->ChoosePrinter(*chosen, PrinterQuestion::Print))
        return;
    QPagedPaintDevice &printer = chosen->Device();
    const QImage image = RenderToBitmap();
    QPainter painter;
    if (!painter.begin(&printer)) {
        FPrompt->ShowMessage(PromptKind::Error, QStringLiteral("The graph could not be printed."));
        return;
    }
    // One inch from the left and top edges, as large in inches as on screen.
    const int dpiX = printer.logicalDpiX(), dpiY = printer.logicalDpiY();
    // The screen's resolution is a divisor below, so it is kept at 1 or more.
    const int screenX = std::max(1, logicalDpiX()), screenY = std::max(1, logicalDpiY());
    // Multiplying before dividing keeps the integer result close: 460 pixels at 96 dpi on a 600
    // dpi printer give 460 * 600 / 96 = 2875 dots, about 4.8 inches, placed at (600, 600).
    // Dividing first would give 4 * 600 = 2400.
    painter.drawImage(QRect(dpiX, dpiY, image.width() * dpiX / screenX, image.height() * dpiY / screenY), image);
    painter.end();
}

void TfrmSAGrapher::Email()
{
    // A host's action replaces the message altogether, and it works without a prompt.
    if (OnEmail) {
        OnEmail(RenderToBitmap());
        return;
    }
    if (FPrompt)
        FPrompt->ShowMessage(PromptKind::Information, QStringLiteral("Sorry, this feature is not available yet."));
}

void TfrmSAGrapher::EditSettings(const QString &Page)
{
    if (!FPrompt)
        return;
    // The dialog lives on the stack, so RunModal() must have finished with it on return. It is
    // loaded from the graph before the page is chosen and the dialog is run.
    TdlgSAGrapher dialog(this);
    dialog.LoadFrom(*Graph);
    dialog.ShowPage(Page);
    FPrompt->RunModal(dialog);
}
