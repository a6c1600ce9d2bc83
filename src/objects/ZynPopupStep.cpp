/*
 * Puts a button or a label into a step's rich text and opens the author's message from it, or
 * hands a web link's url to the problem. TZynPopupStep holds the settings and the message; its
 * panel builds the matching face and Refresh brings that face in line with the settings. Input
 * arrives through the panel's event filter or the button's clicked signal, and those handlers test
 * IsActive before they call ShowPopup, which does not test it itself. ShowPopup opens a click
 * popup or a rollover window watched by a timer, and ClosePopups ends them. The panel holds a
 * plain pointer to its popup step, which must outlive it.
 */
#include "objects/ZynPopupStep.h"

#include "engine/ZynControlInfo.h"
#include "engine/ZynFloatingWindow.h"

#include "engine/ZynAttrReaders.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynMessage.h"
#include "engine/ZynPictureButton.h"
#include "engine/frmPopupMsg.h"
#include "engine/ZynProblem.h"
#include "engine/ZynResources.h"
#include "engine/ZynStepsRollover.h"
#include "platform/PanelWidget.h"
#include "platform/Prompt.h"
#include "platform/XmlDocument.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <utility>

namespace {

// Pictures the button may show; any other index shows picture 0.
constexpr int LastIconPicture = 4;

bool readBool(const XmlNode &Element, const char *Name)
{
    return AttrToBool(Element.attribute(QLatin1String(Name)), false);
}

// False leaves no attribute behind, and readBool turns a missing one back into false, so the value
// survives saving and loading.
void writeBool(XmlNode &Element, const char *Name, bool Value)
{
    if (Value)
        Element.setAttribute(QLatin1String(Name), QStringLiteral("1"));
}

} // namespace

// A picture button that remembers its picture index, so that Refresh can tell whether the faces
// need to change.
class TZynPopupStepButton : public TZynPictureButton {
public:
    TZynPopupStepButton(int Picture, QWidget *Parent) : TZynPictureButton(QString(), {}, Parent)
    {
        SetPicture(Picture);
    }
    int Picture() const { return FPicture; }
    void SetPicture(int Picture)
    {
        FPicture = Picture;
        // The index is captured by value: a new picture needs another SetPicture call, not just a
        // new FPicture.
        SetFaces([Picture](TZynButtonFace Face) { return ZynResources().PopupIcon(Picture, Face); });
        resize(TZynResources::PopupIconSize());
        update();
    }

private:
    int FPicture = 0;
};

// --- TZynPopupStep -----------------------------------------------------------

TZynPopupStep::TZynPopupStep(TZynObjectHolder *Owner) : TZynNamedObject(Owner)
{
    TypeName = QStringLiteral("popupstep");
}

TZynPopupStep::~TZynPopupStep() = default;

void TZynPopupStep::SetProblem(TZynProblem *Problem)
{
    TZynNamedObject::SetProblem(Problem);
    // A message made before the problem was set must follow it; one made later takes the problem
    // in GetMessage.
    if (FMessage)
        FMessage->SetProblem(Problem);
}

TZynMessage *TZynPopupStep::GetMessage()
{
    // The popup step owns the message, so the returned pointer is good until Clear or the popup
    // step's end.
    if (!FMessage)
        FMessage = std::make_unique<TZynMessage>(Problem());
    return FMessage.get();
}

bool TZynPopupStep::IsActive() const
{
    if (FNothingToShow && !IsWeblink)
        return false;
    // Without a problem there is no TestMode, and InvisibleTest then has no effect.
    return !(InvisibleTest && Problem() && Problem()->TestMode);
}

QString TZynPopupStep::GetUrl() const
{
    // A scheme is letters, digits, "+", "-" or "." after a first letter, then "://".
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (scheme.match(Url).hasMatch())
        return Url;
    return QStringLiteral("http://") + Url;
}

QString TZynPopupStep::GetPopupStepTooltip()
{
    // The test is on the text as written: one that expands to nothing gives an empty tooltip, not
    // the category.
    if (TooltipText.isEmpty())
        return ZynResources().GetCategory(0);
    return Expand(TooltipText);
}

QString TZynPopupStep::GetLabelText()
{
    return Expand(HyperlinkText);
}

QString TZynPopupStep::Expand(const QString &Text)
{
    return Problem() ? Problem()->ExpandText(Text) : Text;
}

void TZynPopupStep::Clear()
{
    // The flag describes the message being dropped. LoadFromXML does not reset it, so a leftover
    // true would keep a freshly loaded popup step inactive.
    FMessage.reset();
    FNothingToShow = false;
}

void TZynPopupStep::LoadFromXML(const XmlNode &Element)
{
    TZynNamedObject::LoadFromXML(Element);
    IsHyperlink = readBool(Element, "ishyperlink");
    // Just one of the label text and the icon index is read; the other member keeps the value it
    // had.
    if (IsHyperlink)
        HyperlinkText = Element.attribute(QStringLiteral("hyperlinktext"));
    else
        IconIndex = AttrToInt(Element.attributeValue(u"iconindex"), 0);
    TooltipText = Element.attribute(QStringLiteral("tooltiptext"));
    Url = Element.attribute(QStringLiteral("url"));
    IsWeblink = readBool(Element, "isweblink");
    InvisibleTest = readBool(Element, "invisibletest");
    Rollover = readBool(Element, "rollover");
    OverrideTooltip = readBool(Element, "overridetooltip");
    NoPrint = readBool(Element, "noprint");
    // A file without a message element leaves FMessage null, which ListAuthorData treats like a
    // message with no steps.
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling())
        if (n.isElement() && n.name() == QLatin1String("message"))
            GetMessage()->LoadFromXML(n);
}

void TZynPopupStep::ListAuthorData(TZynAuthorData &Data)
{
    // A missing step would show the player's own "Please try again." in the
    // author's help (the rollover window, a line saying it is missing): it
    // is taken out, and a message left with no step shows nothing.
    if (FMessage)
        Data.MessageSteps(Name() + QStringLiteral(" message"), *FMessage, [this](const QString &Step) {
            // The count is taken again after each removal. With two steps, both missing, the flag
            // is false after the first removal (one step left) and true after the second.
            FMessage->RemoveStep(Step);
            FNothingToShow = FMessage->GetStepCount() == 0;
        });
    // A message written with no step at all, or none: the popup would have
    // nothing of the author's to show. A web link shows no message.
    if (!IsWeblink && !FNothingToShow && (!FMessage || FMessage->GetStepCount() == 0)) {
        Data.Statement(Name() + QStringLiteral(" message"),
                       QStringLiteral("names no step to show: the popup step opens nothing"));
        // From here on IsActive returns false, so the face neither opens anything nor takes the
        // keys.
        FNothingToShow = true;
    }
}

void TZynPopupStep::SaveToXML(XmlNode &Element)
{
    TZynNamedObject::SaveToXML(Element);
    writeBool(Element, "ishyperlink", IsHyperlink);
    if (IsHyperlink)
        Element.setAttribute(QStringLiteral("hyperlinktext"), HyperlinkText);
    else
        Element.setAttribute(QStringLiteral("iconindex"), QString::number(IconIndex));
    Element.setAttribute(QStringLiteral("tooltiptext"), TooltipText);
    Element.setAttribute(QStringLiteral("url"), Url);
    writeBool(Element, "isweblink", IsWeblink);
    writeBool(Element, "invisibletest", InvisibleTest);
    writeBool(Element, "rollover", Rollover);
    writeBool(Element, "overridetooltip", OverrideTooltip);
    writeBool(Element, "noprint", NoPrint);
    // GetMessage may have made an empty message merely because someone asked for it; such a
    // message leaves no element in the file.
    if (FMessage && FMessage->GetStepCount() > 0) {
        XmlNode message = Element.appendElement(QStringLiteral("message"));
        FMessage->SaveToXML(message);
    }
}

QWidget *TZynPopupStep::CreateControl(QWidget *View, const QStringList &, const QString &)
{
    auto *panel = new TZynPopupStepPanel(this, View);
    // Refresh builds a face by itself only when a label is wanted and missing or present and
    // unwanted. A new icon panel has no label and wants none, so without this call it would stay
    // without a button.
    panel->BuildFace();
    panel->Refresh();
    return panel;
}

void TZynPopupStep::UpdateControl(QWidget *, QWidget *Control, int &Shift)
{
    Shift = 0;
    // A control of another type gives null here and is left untouched.
    auto *panel = qobject_cast<TZynPopupStepPanel *>(Control);
    if (!panel)
        return;
    panel->setEnabled(true);
    panel->Refresh();
}

void TZynPopupStep::UpdateMeta()
{
    TZynProblem *problem = Problem();
    if (!problem || !IsWeblink || Url.trimmed().isEmpty())
        return;
    // GetUrl is used so that the stored value has a scheme. The title below is stored as written,
    // its ~ references not expanded, unlike the label on the page.
    problem->SetMetaValue(QStringLiteral("url.") + Name(), GetUrl());
    if (!HyperlinkText.trimmed().isEmpty())
        problem->SetMetaValue(QStringLiteral("url.") + Name() + QStringLiteral(".title"), HyperlinkText);
}

// --- TZynVarLabel --------------------------------------------------------------

TZynVarLabel::TZynVarLabel(QWidget *Parent) : QLabel(Parent)
{
    FillBackground(*this, Qt::white);
}

void TZynVarLabel::SetLinkLook(bool Active)
{
    if (FActive == Active)
        return;
    FActive = Active;
    update();
}

void TZynVarLabel::paintEvent(QPaintEvent *Event)
{
    // The plain look is QLabel's own; the link look below is painted entirely here, background
    // included.
    if (!FActive) {
        QLabel::paintEvent(Event);
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // The underline goes on a copy of the font, so the label's own font, which sizes and baseline
    // are taken from, stays as it is.
    QFont font = this->font();
    font.setUnderline(true);
    painter.setFont(font);
    // TColor keeps blue in its high byte, so 0xFF0000 is blue, not red.
    painter.setPen(toQColor(TColor(0xFF0000)));
    painter.drawText(contentsRect(), int(alignment()), text());
    // Holding the keys (Ctrl+Tab stopped here), the link wears the dotted
    // frame the buttons wear.
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the rectangle's width and height; the -1
        // keeps its right and bottom sides inside the label.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// --- TZynPopupStepPanel ----------------------------------------------------------

TZynPopupStepPanel::TZynPopupStepPanel(TZynPopupStep *PopupStep, QWidget *Parent)
    : QWidget(Parent), FPopupStep(PopupStep)
{
    FillBackground(*this, Qt::white);
    setCursor(Qt::PointingHandCursor);
}

TZynPopupStepPanel::~TZynPopupStepPanel()
{
    // The windows opened belong to the problem's panel or the top window, not to this panel, so
    // they would otherwise stay open after it is gone.
    ClosePopups();
}

TZynPictureButton *TZynPopupStepPanel::Button() const
{
    // Defined here because turning the pointer into its base type needs the button's full class,
    // which the header only declares.
    return FButton;
}

TZynPopupForm *TZynPopupStepPanel::ClickPopup() const
{
    return FClickPopup.data();
}

TfrmStepsRollover *TZynPopupStepPanel::RolloverWindow() const
{
    return FRollover.data();
}

int TZynPopupStepPanel::Picture() const
{
    return FButton ? FButton->Picture() : -1;
}

void TZynPopupStepPanel::BuildFace()
{
    // Both pointers are cleared before one is set again, since the other methods tell a label from
    // a button by which of them is not null.
    delete FButton;
    FButton = nullptr;
    delete FLabel;
    FLabel = nullptr;
    QWidget *face = nullptr;
    if (FPopupStep->IsHyperlink) {
        FLabel = new TZynVarLabel(this);
        face = FLabel;
    } else {
        const int index = FPopupStep->IconIndex;
        const int count = ZynResources().GetCategoryCount();
        // With a count of 5, indexes 1 to 3 are taken and others, -1 included, start as picture 0.
        // Refresh then applies its own range, so index 4 still ends up as picture 4.
        const int picture = index > 0 && index < count - 1 ? index : 0;
        FButton = new TZynPopupStepButton(picture, this);
        // The label has no such signal; its clicks are taken from the mouse release in
        // eventFilter.
        connect(FButton, &QAbstractButton::clicked, this, &TZynPopupStepPanel::Click);
        face = FButton;
    }
    face->installEventFilter(this);
    face->move(0, 0);
    // A child added to a parent that is already visible stays hidden until it is shown.
    face->show();
}

void TZynPopupStepPanel::Refresh()
{
    // IsHyperlink may have changed since the face was built; the face is then replaced by the
    // other kind.
    if ((FLabel != nullptr) != FPopupStep->IsHyperlink)
        BuildFace();
    const bool active = FPopupStep->IsActive();
    if (FLabel) {
        FLabel->setText(FPopupStep->GetLabelText());
        FLabel->adjustSize();
        FLabel->SetLinkLook(active);
        resize(FLabel->size());
    } else if (FButton) {
        const int index = FPopupStep->IconIndex;
        // An index outside 0 to LastIconPicture leaves the present picture: with IconIndex -1 the
        // 0 from BuildFace stays.
        if (index != FButton->Picture() && index >= 0 && index <= LastIconPicture)
            FButton->SetPicture(index);
        resize(FButton->size());
    }
    // The tooltip; a rollover window takes its place.
    QString tip;
    // An empty TooltipText gives no tooltip here; the category text that GetPopupStepTooltip falls
    // back on serves as the click popup's title.
    if (active && !FPopupStep->Rollover && !FPopupStep->TooltipText.isEmpty())
        tip = FPopupStep->GetPopupStepTooltip();
    setToolTip(tip);
    if (FLabel)
        FLabel->setToolTip(tip);
    if (FButton)
        FButton->setToolTip(tip);

    if (active) {
        setCursor(Qt::PointingHandCursor);
        // The label gets its own cursor because the inactive branch may have left an arrow on it,
        // which would hide the panel's hand.
        if (FLabel)
            FLabel->setCursor(Qt::PointingHandCursor);
    } else if (FLabel) {
        unsetCursor();
        FLabel->setCursor(Qt::ArrowCursor);
    } else {
        // An inactive button takes no room in the text. This must come after the resize above,
        // which restores the size on a later Refresh once the popup step is active again.
        resize(0, 0);
    }
}

std::optional<int> TZynPopupStepPanel::baselineDescent() const
{
    if (FLabel)
        return QFontMetrics(FLabel->font()).descent();
    return 7;
}

QWidget *TZynPopupStepPanel::KeysFace() const
{
    // The face must also match the present IsHyperlink: if that changed and Refresh has not run
    // yet, there is nowhere for the keys to go.
    if (!FPopupStep->IsActive() || (FPopupStep->IsHyperlink ? !FLabel : !FButton))
        return nullptr;
    return FLabel ? static_cast<QWidget *>(FLabel) : FButton;
}

bool TZynPopupStepPanel::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FLabel || Watched == FButton) {
        // Enter (with any key held, the keypad's too) or Space on the face
        // that holds the keys opens it, as a click does; the page's own
        // Enter (the check) does not see them.
        const auto pressKey = [Event] {
            // The cast holds because this is called just for the three key event types below.
            // Enter counts with modifiers, Space only without them.
            const auto *key = static_cast<QKeyEvent *>(Event);
            return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                || (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier);
        };
        switch (Event->type()) {
        case QEvent::ShortcutOverride:
            if (pressKey()) {
                // Accepting the override makes Qt deliver the key as an ordinary key press instead
                // of running a shortcut bound to it.
                Event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress:
            if (pressKey()) {
                Event->accept();
                // The key is swallowed even when the popup step is inactive, so it does not travel
                // on to the page.
                if (FPopupStep->IsActive()) {
                    if (FPopupStep->IsWeblink)
                        Click();
                    else
                        ShowPopup(true);
                }
                return true;
            }
            break;
        case QEvent::KeyRelease:
            // The button's own Space would click it on release: the press
            // opened it already.
            if (pressKey())
                return true;
            break;

        case QEvent::Enter:
            MouseEnter();
            break;
        case QEvent::Leave:
            MouseLeave();
            break;
        case QEvent::MouseButtonRelease:
            // A release on the button is left to its clicked signal; calling Click here too would
            // open the popup twice.
            if (Watched == FLabel)
                Click();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TZynPopupStepPanel::Click()
{
    if (!FPopupStep->IsActive())
        return;
    if (FPopupStep->IsWeblink) {
        // A web link never reaches ShowPopup from here, and without a problem the click does
        // nothing.
        if (TZynProblem *problem = FPopupStep->Problem())
            problem->DoLinkClicked(FPopupStep->GetUrl(), FPopupStep->HyperlinkText);
        return;
    }
    ShowPopup();
}

void TZynPopupStepPanel::MouseEnter()
{
    if (FPopupStep->Rollover && FPopupStep->IsActive())
        ShowPopup();
}

void TZynPopupStepPanel::MouseLeave()
{
    if (FPopupStep->Rollover && FPopupStep->IsActive())
        ClosePopups();
}

void TZynPopupStepPanel::ShowPopup(bool Window)
{
    TZynProblem *problem = FPopupStep->Problem();
    Prompt *prompt = problem ? problem->GetPrompt() : nullptr;
    // GetMessage makes a message when there is none, so this is not null, and an absent message
    // ends at the step count test below.
    TZynMessage *message = FPopupStep->GetMessage();
    // The player puts no words of its own into the author's help: a message
    // with nothing to show (told at load) opens nothing.
    if (message->GetStepCount() == 0)
        return;
    QWidget *owner = problem && problem->Panel() ? problem->Panel() : window();

    if (FPopupStep->Rollover && !Window) {
        // The old window goes at once, so entering again never leaves two rollover windows;
        // deleting null is harmless.
        delete FRollover.data();
        FRollover = new TfrmStepsRollover(owner, problem, message);
        const QRect control(mapToGlobal(QPoint(0, 0)), size());
        const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const int screenHeight = screen ? screen->geometry().height() : 0;
        // The position depends on the window's size, so it is worked out after creation and set
        // before show, which avoids a visible jump.
        FRollover->move(RolloverPosition(control, FRollover->size(), screenHeight));
        FRollover->show();
        // The timer looks for the pointer every 100 ms, so the window also closes when no Leave
        // event reaches the face. Entering again restarts the same timer.
        if (!FTimer) {
            FTimer = new QTimer(this);
            connect(FTimer, &QTimer::timeout, this, &TZynPopupStepPanel::RolloverTick);
        }
        FTimer->start(100);
        return;
    }

    if (TZynPopupForm *open = FClickPopup.data()) {
        // The pointer is cleared before Finish, so code that runs during the closing and calls
        // back into this panel finds no popup to close again.
        FClickPopup.clear();
        open->Finish(int(PromptAnswer::Cancel));
    }
    TfrmPopupMsg *popup = TfrmPopupMsg::CreateForMessage(owner, *message, TPopupMsgFlag::NoHeader | TPopupMsgFlag::NoNeedHelp);
    // Changing window flags hides a widget that is showing, so this is done before the popup is
    // shown.
    popup->setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    popup->setWindowTitle(FPopupStep->GetPopupStepTooltip());
    popup->CentreOver(owner->window());
    popup->setModal(false);
    // The student asked for it: the keys go to it (Enter and Esc close it).
    popup->SetTakesKeys(true);
    // Stored before showing, so ClosePopups can already reach the popup while it is being shown.
    FClickPopup = popup;
    if (prompt)
        prompt->ShowModeless(*popup);
    else
        popup->show();
}

void TZynPopupStepPanel::ClosePopups()
{
    if (TZynPopupForm *popup = FClickPopup.data()) {
        FClickPopup.clear();
        popup->Finish(int(PromptAnswer::Cancel));
    }
    if (TfrmStepsRollover *rollover = FRollover.data()) {
        FRollover.clear();
        rollover->close();
    }
    // The timer may be the one whose tick got here.
    if (QTimer *timer = std::exchange(FTimer, nullptr)) {
        timer->stop();
        timer->deleteLater();
    }
}

void TZynPopupStepPanel::RolloverTick()
{
    const QWidget *under = WidgetUnderPointer();
    // With no widget under the pointer, both tests hold and the window closes too.
    if (under != this && !isAncestorOf(under))
        ClosePopups();
}

QPoint RolloverPosition(const QRect &Control, const QSize &Window, int ScreenHeight)
{
    int top = Control.top() + Control.height() + 20;
    // A control at top 900, 20 high, with a window 200 high on a screen of 1080 would reach 1140,
    // so the window starts at 700. When it does not fit above either, it stays below the control.
    if (top + Window.height() > ScreenHeight && Window.height() < Control.top())
        top = Control.top() - Window.height();
    return {Control.left(), top};
}

QWidget *TZynPopupStep::GetHelpKeysControl(TZynControlInfo &Info)
{
    auto *panel = qobject_cast<TZynPopupStepPanel *>(Info.Control.data());
    // A record without a live popup step panel offers no place for the keys.
    return panel ? panel->KeysFace() : nullptr;
}

void TZynPopupStep::ClosePopups(TZynControlInfo &Info)
{
    if (auto *panel = qobject_cast<TZynPopupStepPanel *>(Info.Control.data()))
        panel->ClosePopups();
}
