#include "player/ScriptChannel.h"

#include "engine/ZynFramePanel.h"
#include "engine/ZynNamedObject.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynPictureButton.h"
#include "engine/ZynProblem.h"
#include "engine/ZynResponseHint.h"
#include "engine/ZynRichViewEdit.h"
#include "equation/KivEqDocument.h"
#include "equation/KivEqEditor.h"
#include "equation/KivEqLabel.h"
#include "equation/KivEqShownText.h"
#include "objects/ZynAccountingGrid.h"
#include "objects/ZynEqControls.h"
#include "objects/ZynEqEditorField.h"
#include "objects/ZynEssayControl.h"
#include "objects/ZynFillInControl.h"
#include "objects/ZynMCControl.h"
#include "objects/ZynMultChoice.h"
#include "objects/ZynMultChoiceHint.h"
#include "objects/grid/KivCustomGrid.h"
#include "platform/PagePrinter.h"
#include "platform/PngWriter.h"
#include "platform/RichControlItem.h"
#include "platform/RichDocument.h"
#include "platform/RichItem.h"
#include "platform/RichTableItem.h"
#include "platform/RichView.h"
#include "platform/RichWidgetControl.h"
#include "player/AssignmentRun.h"
#include "player/PlayerActiveForm.h"
#include "player/ZynProblemPanel.h"
#include "utils/Error.h"
#include "utils/JsonLine.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QAction>
#include <QMenuBar>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFontMetrics>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <optional>
#include <unistd.h>

namespace {

QString promptKindName(PromptKind Kind)
{
    switch (Kind) {
    case PromptKind::Error: return QStringLiteral("error");
    case PromptKind::Warning: return QStringLiteral("warning");
    case PromptKind::Information: return QStringLiteral("information");
    case PromptKind::Confirmation: return QStringLiteral("confirmation");
    }
    return QString();
}

struct ButtonAnswer {
    const char *Caption;
    PromptAnswer Answer;
};

QList<ButtonAnswer> buttonsOf(PromptButtons Buttons)
{
    switch (Buttons) {
    case PromptButtons::Ok: return {{"OK", PromptAnswer::Ok}};
    case PromptButtons::OkCancel: return {{"OK", PromptAnswer::Ok}, {"Cancel", PromptAnswer::Cancel}};
    case PromptButtons::YesNo: return {{"Yes", PromptAnswer::Yes}, {"No", PromptAnswer::No}};
    case PromptButtons::RetryCancel: return {{"Retry", PromptAnswer::Retry}, {"Cancel", PromptAnswer::Cancel}};
    }
    return {};
}

QJsonValue toJson(const QVariant &Value)
{
    switch (Value.typeId()) {
    case QMetaType::Bool: return Value.toBool();
    case QMetaType::Int: return Value.toInt();
    case QMetaType::QString: return Value.toString();
    default: return QJsonValue::Null;
    }
}

QString richText(const RichView &View);

// The text an embedded control shows: what it says of itself (an equation
// label's value, a fill-in's choice), an essay what its box holds, else its
// "text" property.
QString embeddedText(QWidget *W)
{
    if (const auto *e = dynamic_cast<const RichEmbeddedWidget *>(W))
        if (const std::optional<QString> text = e->shownText())
            return *text;
    if (const auto *essay = dynamic_cast<const TZynEssayControl *>(W); essay && essay->Edit())
        return richText(*essay->Edit());
    return W->property("text").toString();
}

// What a list of rich items shows as text: its items' texts, line by line,
// in brackets the shown text of a control placed in the text, a table row
// by row with its cells apart by a space.
QString itemsText(const RichItemList &List)
{
    QString text;
    for (int i = 0; i < List.count(); ++i) {
        const RichItem *item = List.item(i);
        if (i > 0 && (!item->SameAsPrev || item->BR))
            text += QLatin1Char('\n');
        if (const auto *control = dynamic_cast<const RichControlItem *>(item)) {
            QWidget *w = control->Control ? control->Control->widget() : nullptr;
            text += QLatin1Char('[') + (w ? embeddedText(w) : QString()) + QLatin1Char(']');
        } else if (const auto *table = dynamic_cast<const RichTableItem *>(item)) {
            QStringList rows;
            for (int r = 0; r < table->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < table->colCount(); ++c)
                    if (const RichTableCell *cell = table->cell(r, c))
                        if (const QString shown = itemsText(*cell).trimmed(); !shown.isEmpty())
                            cells.append(shown);
                rows.append(cells.join(QLatin1Char(' ')));
            }
            text += rows.join(QLatin1Char('\n'));
        } else {
            text += item->Text;
        }
    }
    return text;
}

QString richText(const RichView &View)
{
    return itemsText(View.document());
}

QString widgetText(QWidget *W)
{
    // A "You answered" hint: its words and the answer as it shows it.
    if (const auto *h = dynamic_cast<const TfrmResponseHint *>(W))
        return h->lblStatic->text().trimmed() + QLatin1Char(' ')
            + (h->eqlResponse->EqError() ? h->eqlResponse->ErrorText() : EqShownText(h->eqlResponse->EqDocument()));
    if (const auto *h = dynamic_cast<const TfrmMultChoiceHint *>(W); h && h->Panel())
        return h->lblStatic1->text() + QLatin1Char(' ') + richText(h->Panel()->View());
    if (auto *l = qobject_cast<QLabel *>(W))
        return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(W))
        return b->text();
    if (auto *e = qobject_cast<QLineEdit *>(W))
        return e->text();
    if (auto *e = qobject_cast<QPlainTextEdit *>(W))
        return e->toPlainText();
    if (auto *e = qobject_cast<QTextEdit *>(W))
        return e->toPlainText();
    if (auto *c = qobject_cast<QComboBox *>(W))
        return c->currentText();
    if (auto *r = dynamic_cast<RichView *>(W))
        return richText(*r);
    if (dynamic_cast<const RichEmbeddedWidget *>(W) || dynamic_cast<const TZynEssayControl *>(W))
        return embeddedText(W);
    const QVariant v = W->property("text");
    if (v.isValid())
        return v.toString();
    return W->isWindow() ? W->windowTitle() : QString();
}

// The texts a person sees in the window: every visible rich view and label.
QString visibleText(QWidget *Window)
{
    QStringList parts;
    for (QWidget *w : Window->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        if (auto *r = dynamic_cast<RichView *>(w))
            parts.append(richText(*r));
        else if (auto *l = qobject_cast<QLabel *>(w); l && !l->text().isEmpty())
            parts.append(l->text());
    }
    return parts.join(QLatin1Char('\n'));
}

// A name a person gave: Qt's own parts carry names of their own.
bool givenName(const QString &Name)
{
    return !Name.isEmpty() && !Name.startsWith(QLatin1String("qt_"));
}

// The name a script finds a widget by: its object name; a list that drops
// down or a menu that pops up without one is named after the control it
// belongs to ("FL1.list"), any other window without one by its class.
// Empty for a widget of no interest.
QString scriptName(QWidget *W)
{
    if (givenName(W->objectName()))
        return W->objectName();
    if (!W->isWindow())
        return QString();
    const auto *fillInList = dynamic_cast<TZynFillInListBox *>(W);
    const bool list = fillInList || qobject_cast<QAbstractItemView *>(W);
    const bool menu = qobject_cast<QMenu *>(W);
    if (list || menu) {
        QWidget *owner = fillInList ? fillInList->Control() : W->parentWidget();
        while (owner && !givenName(owner->objectName()))
            owner = owner->parentWidget();
        if (owner)
            return owner->objectName() + (list ? QLatin1String(".list") : QLatin1String(".menu"));
    }
    // Any other window by its class ("TfrmGraphPalette").
    return QString::fromLatin1(W->metaObject()->className());
}

// The widgets a script may name: the main window and every other window
// shown, each followed by its named widgets (shown or not) and, in windows
// other than the main one, its buttons.
std::vector<std::pair<QWidget *, QString>> scriptWidgets(QWidget *Main)
{
    std::vector<QWidget *> windows;
    if (Main)
        windows.push_back(Main);
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != Main && top->isVisible() && top->windowType() != Qt::Desktop)
            windows.push_back(top);
    std::vector<std::pair<QWidget *, QString>> out;
    for (QWidget *window : windows) {
        out.emplace_back(window, scriptName(window));
        for (QWidget *w : window->findChildren<QWidget *>()) {
            // Windows of their own, and what they hold, are listed as
            // windows when they are shown.
            if (w->window() != window)
                continue;
            QString name = scriptName(w);
            // The buttons of boxes and windows of their own, which name
            // few of their parts, are listed by their text.
            if (!name.isEmpty() || (window != Main && qobject_cast<QAbstractButton *>(w)))
                out.emplace_back(w, std::move(name));
        }
    }
    return out;
}

// One row of a list, menu or choice control: where it is and what it says.
struct ScriptItem {
    QWidget *On = nullptr; // the widget Rect is in
    QRect Rect;
    QString Text;
    bool Selected = false;
    bool Enabled = true;
    std::optional<bool> Checked;
    // The part a click presses (a choice's button); Rect when empty.
    QWidget *ClickOn = nullptr;
    QRect ClickRect;
    // The room its text takes as drawn, where that is known.
    std::optional<QSize> Need;
};

// The room a text takes in a font, line by line.
QSize textRoom(const QFont &Font, const QString &Text)
{
    return QFontMetrics(Font).size(0, Text.isEmpty() ? QStringLiteral(" ") : Text);
}

// The room the text a control shows takes as it draws it: an equation as laid
// out, a choice box's choice, a caption in its font (after the glyph of a
// picture button). Nothing for controls that show no text of their own or
// wrap it to their width.
std::optional<QSize> textNeed(QWidget *W)
{
    if (auto *fillIn = dynamic_cast<TZynFillInControl *>(W))
        W = fillIn->Label();
    if (auto *label = dynamic_cast<TKivEqLabel *>(W))
        return label->GetText().isEmpty() ? std::nullopt : std::optional<QSize>(label->GetContentSize());
    if (auto *editor = dynamic_cast<TKivEqEditor *>(W)) {
        TKivEqDocument &doc = editor->EqDocument();
        return QSize(doc.GetWidth(), doc.GetHeight());
    }
    if (auto *label = qobject_cast<QLabel *>(W)) {
        if (label->wordWrap() || label->text().isEmpty() || Qt::mightBeRichText(label->text()))
            return std::nullopt;
        return textRoom(label->font(), label->text());
    }
    if (auto *button = qobject_cast<QAbstractButton *>(W)) {
        if (button->text().isEmpty())
            return std::nullopt;
        QSize room = textRoom(button->font(), button->text());
        if (auto *picture = dynamic_cast<TZynPictureButton *>(W); picture && picture->CaptionOffset() > 0)
            room.rwidth() += picture->CaptionOffset();
        return room;
    }
    return std::nullopt;
}

// A menu command's caption as the student reads it (no accelerator mark).
QString menuCaption(const QAction *Action)
{
    return QString(Action->text()).remove(QLatin1Char('&'));
}

// The commands and menus a menu or menu bar shows, in their order.
QList<QAction *> shownActions(const QList<QAction *> &Actions)
{
    QList<QAction *> shown;
    for (QAction *a : Actions)
        if (!a->isSeparator() && a->isVisible())
            shown.append(a);
    return shown;
}

std::vector<ScriptItem> itemsOf(QWidget *W)
{
    std::vector<ScriptItem> items;
    if (auto *list = dynamic_cast<TZynFillInListBox *>(W)) {
        TZynFillInControl *control = list->Control();
        for (int i = 0; i < control->ItemCount(); ++i) {
            ScriptItem item;
            item.On = list;
            item.Rect = QRect(0, list->ItemTop(i), list->width(), control->MeasureItem(i).height());
            item.Text = control->ItemShownText(i);
            item.Selected = i == list->ItemIndex();
            item.Need = control->MeasureItem(i);
            items.push_back(item);
        }
    } else if (auto *view = qobject_cast<QAbstractItemView *>(W); view && view->model()) {
        const QAbstractItemModel *model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, view->rootIndex());
            ScriptItem item;
            item.On = view->viewport();
            item.Rect = view->visualRect(index);
            item.Text = model->data(index, Qt::DisplayRole).toString();
            item.Selected = view->selectionModel() && view->selectionModel()->isSelected(index);
            item.Enabled = model->flags(index).testFlag(Qt::ItemIsEnabled);
            item.Need = textRoom(view->font(), item.Text);
            items.push_back(item);
        }
    } else if (qobject_cast<QMenu *>(W) || qobject_cast<QMenuBar *>(W)) {
        auto *menu = qobject_cast<QMenu *>(W);
        auto *bar = qobject_cast<QMenuBar *>(W);
        for (QAction *action : shownActions(W->actions())) {
            ScriptItem item;
            item.On = W;
            item.Rect = menu ? menu->actionGeometry(action) : bar->actionGeometry(action);
            item.Text = menuCaption(action);
            item.Selected = (menu ? menu->activeAction() : bar->activeAction()) == action;
            item.Enabled = action->isEnabled();
            if (action->isCheckable())
                item.Checked = action->isChecked();
            items.push_back(item);
        }
    } else if (auto *choice = dynamic_cast<TZynMCControl *>(W)) {
        for (int pos = 0; pos < choice->PanelCount(); ++pos) {
            TZynMCAnswerPanel *panel = choice->Panel(pos);
            ScriptItem item;
            item.On = panel;
            item.Rect = panel->rect();
            const QString label = panel->Label();
            const QString text = panel->View() ? richText(*panel->View()) : QString();
            item.Text = label.isEmpty() ? text : label + QLatin1Char(' ') + text;
            item.Checked = choice->SelectedPos() == pos || panel->Checked();
            item.Selected = *item.Checked;
            if (QWidget *button = panel->Button()) {
                item.Enabled = button->isEnabled();
                item.ClickOn = button;
                item.ClickRect = button->rect();
                item.Need = textNeed(button);
            }
            items.push_back(item);
        }
    } else if (auto *frame = dynamic_cast<TZynFramePanel *>(W)) {
        // A frame's links, where their first pieces stand.
        RichView &view = frame->View();
        const RichDocument &doc = view.document();
        for (int i = 0; i < doc.count(); ++i) {
            const RichItem *link = doc.item(i);
            if (!link->isJump())
                continue;
            ScriptItem item;
            item.On = view.viewport();
            item.Rect = view.itemViewportRect(i);
            item.Text = link->Text;
            if (!item.Rect.isEmpty())
                items.push_back(item);
        }
    }
    return items;
}

// A rectangle of a widget in screen coordinates, as [x, y, width, height].
QJsonArray screenRect(QWidget *W, const QRect &Local)
{
    const QPoint at = W->mapToGlobal(Local.topLeft());
    return QJsonArray{at.x(), at.y(), Local.width(), Local.height()};
}

// The cell a grid draws at (Col, Row) in its viewport; empty when it is
// scrolled out of sight or covered by a span from the left.
QRect gridCellRect(TKivCustomGrid &Grid, int Col, int Row)
{
    if (Grid.NormalizeSpan(TGridCoord{Col, Row}).X != Col)
        return QRect();
    const TRect r = Grid.CellRect(Col, Row);
    return r.Width() > 0 && r.Height() > 0 ? QRect(r.Left, r.Top, r.Width(), r.Height()) : QRect();
}

QString kindOf(QWidget *W)
{
    const QVariant objectKind = W->property(TZynNamedObject::ControlKindProperty);
    if (objectKind.isValid())
        return objectKind.toString();
    if (qobject_cast<QMenu *>(W))
        return QStringLiteral("menu");
    if (dynamic_cast<TZynFillInListBox *>(W) || (W->isWindow() && qobject_cast<QAbstractItemView *>(W)))
        return QStringLiteral("list");
    if (W->isWindow())
        return QStringLiteral("window");
    if (dynamic_cast<TKivCustomGrid *>(W))
        return QStringLiteral("grid");
    if (qobject_cast<QAbstractButton *>(W))
        return QStringLiteral("button");
    if (qobject_cast<QLabel *>(W))
        return QStringLiteral("label");
    if (qobject_cast<QLineEdit *>(W) || qobject_cast<QTextEdit *>(W) || qobject_cast<QPlainTextEdit *>(W) ||
        dynamic_cast<TZynEqEditor *>(W))
        return QStringLiteral("edit");
    if (qobject_cast<QComboBox *>(W))
        return QStringLiteral("combo");
    if (qobject_cast<QAbstractItemView *>(W))
        return QStringLiteral("list");
    if (dynamic_cast<RichView *>(W))
        return QStringLiteral("text");
    return QStringLiteral("widget");
}

// Where a student's typing goes once Control has the focus: Control when it
// takes the focus itself (or through its proxy), else the first widget
// inside it that a click gives the focus (an essay's answer box).
QWidget *typingWidget(QWidget *Control)
{
    if (Control->focusProxy() || (Control->focusPolicy() & Qt::ClickFocus))
        return Control;
    for (QWidget *w : Control->findChildren<QWidget *>())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus))
            return w;
    return Control;
}

// A press gives the focus as the window system's press does: to the first
// widget from the one pressed outwards that takes the focus on a click,
// unless one on the way has it already.
void giveClickFocus(QWidget *Pressed, QPoint Local)
{
    for (QWidget *w = Pressed; w; w = w->parentWidget()) {
        if (w->isEnabled() && w->rect().contains(Local) && (w->focusPolicy() & Qt::ClickFocus)) {
            w->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (w->isWindow())
            return;
        const QWidget *f = w->focusProxy() ? w->focusProxy() : w;
        if (f->hasFocus())
            return;
        Local += w->pos();
    }
}

// The offscreen platform activates every window it shows, a box shown
// beside the page too: the first activation of Box goes back to the window
// that was active. On a display the window system leaves the box alone.
class ActivationHandedBack : public QObject {
public:
    ActivationHandedBack(QWidget &Box, QWidget &Active) : QObject(&Box), FActive(&Active)
    {
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            deleteLater();
            return;
        }
        Box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::WindowActivate) {
            Watched->removeEventFilter(this);
            if (FActive)
                FActive->activateWindow();
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> FActive;
};

// Where keys go: the focus; while no window of the player is active, the
// focus in its main window.
QWidget *keyFocus(QWidget *Main)
{
    if (QWidget *f = QApplication::focusWidget())
        return f;
    return Main ? Main->focusWidget() : nullptr;
}

// Whether the keyboard's focus is in W and no named widget inside W has it.
bool hasScriptFocus(QWidget *W)
{
    for (QWidget *f = QApplication::focusWidget(); f; f = f->parentWidget()) {
        if (f == W)
            return true;
        if (f->isWindow() || !scriptName(f).isEmpty())
            return false;
    }
    return false;
}

// Whether some of W lies inside its window and every widget around it
// (not scrolled out of sight, not cut off by the window's edge).
bool exposed(QWidget *W)
{
    if (!W->isVisible())
        return false;
    QWidget *window = W->window();
    QRect r(W->mapTo(window, QPoint(0, 0)), W->size());
    for (QWidget *a = W; a && !r.isEmpty(); a = a->parentWidget()) {
        r &= QRect(a->mapTo(window, QPoint(0, 0)), a->size());
        if (a == window)
            break;
    }
    return !r.isEmpty();
}

QJsonObject describeWidget(QWidget *W, const QString &Name)
{
    QJsonObject o{{"name", Name},
                  {"kind", kindOf(W)},
                  {"class", QString::fromLatin1(W->metaObject()->className())},
                  {"rect", screenRect(W, W->rect())},
                  {"visible", W->isVisible()},
                  {"exposed", exposed(W)},
                  {"enabled", W->isEnabled()},
                  {"focused", hasScriptFocus(W)},
                  {"text", widgetText(W)}};
    const QFontMetrics metrics(W->font());
    o.insert(QStringLiteral("font"), QJsonObject{{"ascent", metrics.ascent()},
                                                 {"descent", metrics.descent()},
                                                 {"height", metrics.height()}});
    if (const std::optional<QSize> need = textNeed(W))
        o.insert(QStringLiteral("need"), QJsonArray{need->width(), need->height()});
    if (W->isWindow())
        o.insert(QStringLiteral("title"), W->windowTitle());
    if (auto *b = qobject_cast<QAbstractButton *>(W); b && b->isCheckable())
        o.insert(QStringLiteral("checked"), b->isChecked());
    if (auto *fillIn = dynamic_cast<TZynFillInControl *>(W)) {
        o.insert(QStringLiteral("selected"), fillIn->ShownIndex());
        o.insert(QStringLiteral("dropped"), fillIn->DroppedDown());
    }
    // The tick box the keys tick.
    if (auto *choice = dynamic_cast<TZynMCControl *>(W); choice && choice->Choice() && choice->Choice()->MultiAnswers())
        o.insert(QStringLiteral("current"), choice->KeyPosition());
    const std::vector<ScriptItem> items = itemsOf(W);
    if (!items.empty()) {
        QJsonArray list;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const ScriptItem &item = items[i];
            QJsonObject row{{"index", int(i)},
                            {"rect", screenRect(item.On, item.Rect)},
                            {"text", item.Text},
                            {"selected", item.Selected},
                            {"enabled", item.Enabled}};
            if (item.Checked)
                row.insert(QStringLiteral("checked"), *item.Checked);
            if (item.ClickOn)
                row.insert(QStringLiteral("button"), screenRect(item.ClickOn, item.ClickRect));
            if (item.Need)
                row.insert(QStringLiteral("need"), QJsonArray{item.Need->width(), item.Need->height()});
            list.append(row);
        }
        o.insert(QStringLiteral("items"), list);
    }
    if (auto *grid = dynamic_cast<TKivCustomGrid *>(W)) {
        auto *accounting = dynamic_cast<TZynAccountingGrid *>(W);
        QJsonArray cells;
        for (int row = 0; row < grid->RowCount(); ++row)
            for (int col = 0; col < grid->ColCount(); ++col) {
                const QRect rect = gridCellRect(*grid, col, row);
                if (rect.isEmpty())
                    continue;
                QJsonObject cell{{"row", row}, {"col", col}, {"rect", screenRect(grid->viewport(), rect)}};
                if (accounting)
                    cell.insert(QStringLiteral("text"), accounting->ShownText(col, row));
                cells.append(cell);
            }
        o.insert(QStringLiteral("cells"), cells);
        o.insert(QStringLiteral("current"), QJsonArray{grid->Row(), grid->Col()});
    }
    return o;
}

Qt::KeyboardModifiers modifiersOf(const QJsonObject &Request)
{
    Qt::KeyboardModifiers m;
    for (const QJsonValue &v : Request.value(QLatin1String("modifiers")).toArray()) {
        const QString name = v.toString().toLower();
        if (name == QLatin1String("ctrl") || name == QLatin1String("control"))
            m |= Qt::ControlModifier;
        else if (name == QLatin1String("shift"))
            m |= Qt::ShiftModifier;
        else if (name == QLatin1String("alt"))
            m |= Qt::AltModifier;
        else if (name == QLatin1String("meta"))
            m |= Qt::MetaModifier;
        else
            throw ConvertError(QStringLiteral("unknown modifier \"%1\"").arg(v.toString()));
    }
    return m;
}

struct NamedKey {
    const char *Name;
    int Key;
    const char *Text;
};

const NamedKey namedKeys[] = {
    {"Enter", Qt::Key_Return, "\r"},  {"Return", Qt::Key_Return, "\r"},  {"Tab", Qt::Key_Tab, "\t"},
    {"Backtab", Qt::Key_Backtab, ""}, {"Escape", Qt::Key_Escape, "\x1b"}, {"Backspace", Qt::Key_Backspace, "\b"},
    {"Delete", Qt::Key_Delete, ""},   {"Left", Qt::Key_Left, ""},        {"Right", Qt::Key_Right, ""},
    {"Up", Qt::Key_Up, ""},           {"Down", Qt::Key_Down, ""},        {"Home", Qt::Key_Home, ""},
    {"End", Qt::Key_End, ""},         {"PageUp", Qt::Key_PageUp, ""},    {"PageDown", Qt::Key_PageDown, ""},
    {"Space", Qt::Key_Space, " "},    {"Insert", Qt::Key_Insert, ""},    {"F1", Qt::Key_F1, ""},
    {"F2", Qt::Key_F2, ""},           {"F3", Qt::Key_F3, ""},            {"F4", Qt::Key_F4, ""},
    {"F5", Qt::Key_F5, ""},           {"F6", Qt::Key_F6, ""},            {"F10", Qt::Key_F10, ""},
    // The keypad's Enter: its key is Enter, not Return, and it comes with
    // the keypad's modifier.
    {"KeypadEnter", Qt::Key_Enter, "\r"},
};

void sendKey(QWidget *Target, int Key, Qt::KeyboardModifiers Modifiers, const QString &Text)
{
    QPointer<QWidget> target(Target);
    QKeyEvent press(QEvent::KeyPress, Key, Modifiers, Text);
    QApplication::sendEvent(target, &press);
    if (!target)
        return;
    QKeyEvent release(QEvent::KeyRelease, Key, Modifiers, Text);
    QApplication::sendEvent(target, &release);
}

int keyOfChar(QChar C)
{
    const QChar u = C.toUpper();
    if (u.unicode() >= 0x20 && u.unicode() < 0x7f)
        return u.unicode();
    return Qt::Key_unknown;
}

} // namespace

TScriptChannel::TScriptChannel(ITarnwell &Target, TScriptHost &Host, Writer Write, QObject *Parent)
    : QObject(Parent), FTarget(Target), FHost(Host), FWrite(std::move(Write))
{
}

TScriptChannel::~TScriptChannel()
{
    *FAlive = false;
}

void TScriptChannel::WriteObject(const QJsonObject &Object)
{
    if (FWrite)
        FWrite(QJsonDocument(Object).toJson(QJsonDocument::Compact));
}

void TScriptChannel::reply(const QJsonValue &Id, const QJsonValue &Result)
{
    if (!FWrite)
        return;
    // Members in the order Qt's writer sorts them; an undefined result is
    // no member, as a QJsonObject drops it.
    JsonLine line;
    line.Key("id").Value(Id).Key("ok").Bool(true);
    if (!Result.isUndefined())
        line.Key("result").Value(Result);
    FWrite(line.Take());
}

void TScriptChannel::replyError(const QJsonValue &Id, const QString &Error)
{
    // The text goes straight into the line, not first into a QJsonValue.
    if (FWrite)
        FWrite(JsonLine().Key("error").String(Error).Key("id").Value(Id).Key("ok").Bool(false).Take());
}

void TScriptChannel::SignalReady()
{
    if (FReady)
        return;
    FReady = true;
    WriteObject(QJsonObject{{"ready", true}});
}

void TScriptChannel::Feed(const QByteArray &Line)
{
    const QByteArray line = Line.trimmed();
    if (line.isEmpty()) {
        replyError(QJsonValue::Null, QStringLiteral("an empty line is not a request"));
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        replyError(QJsonValue::Null, error.error != QJsonParseError::NoError
                                         ? QStringLiteral("not JSON: %1").arg(error.errorString())
                                         : QStringLiteral("a request is a JSON object"));
        return;
    }
    const QJsonObject request = doc.object();
    if (!request.contains(QLatin1String("id"))) {
        replyError(QJsonValue::Null, QStringLiteral("a request needs an \"id\""));
        return;
    }
    const QString op = request.value(QLatin1String("op")).toString();
    // These answer what a running request waits for, so they never queue;
    // while one waits, or a box waits that the student's own click opened,
    // what is shown may be read at once, to find the box's buttons on the
    // screen.
    const bool reading = op == QLatin1String("controls") || op == QLatin1String("score");
    if (op == QLatin1String("answer") || op == QLatin1String("keyreply") || op == QLatin1String("clock") ||
        (reading && (FBusy || FBoxWaits > 0))) {
        try {
            reply(request.value(QLatin1String("id")), execute(request));
        } catch (const std::exception &e) {
            replyError(request.value(QLatin1String("id")), QString::fromUtf8(e.what()));
        }
        runClock();
        return;
    }
    FQueue.push_back(request);
    scheduleQueue();
}

void TScriptChannel::InputEnded(const QString &ClosedBy)
{
    FInputEnded = true;
    if (!ClosedBy.isEmpty())
        FClosedBy = ClosedBy;
    // Nobody is left to answer: what waits takes its default button, as
    // Enter would, and then the window closes.
    for (auto &[n, p] : FPrompts)
        if (!p.Answered && p.Modal) {
            p.Answered = true;
            p.Button = p.Window && p.Widget ? p.Window->Default() : p.Buttons.value(0);
            tellClosed(p.Title, p.Text);
        }
    if (FKeyWaiting && !FKeyAnswered)
        FKeyAnswered = true;
    FQueue.push_back(QJsonObject{{"id", QJsonValue::Null}, {"op", "quit"}, {"silent", true}});
    scheduleQueue();
}

void TScriptChannel::scheduleQueue()
{
    if (FQueueScheduled)
        return;
    FQueueScheduled = true;
    QTimer::singleShot(0, this, [this] {
        FQueueScheduled = false;
        runQueue();
    });
}

void TScriptChannel::runQueue()
{
    // What comes after a quit is not run, but still answered.
    while (FQuitting && !FBusy && !FQueue.empty()) {
        const QJsonObject request = FQueue.front();
        FQueue.pop_front();
        if (!request.value(QLatin1String("silent")).toBool())
            replyError(request.value(QLatin1String("id")), QStringLiteral("the player is closing"));
    }
    if (!FBusy && FWaits == 0 && !FQueue.empty() && !FQuitting && FHost.Waiting()) {
        // Looked at again shortly: the wait ends by itself.
        if (!FRetryScheduled) {
            FRetryScheduled = true;
            QTimer::singleShot(10, this, [this] {
                FRetryScheduled = false;
                runQueue();
            });
        }
        return;
    }
    // One request a turn: what it deferred (a Try Again, a queued
    // activation) runs before the next is looked at.
    if (!FBusy && FWaits == 0 && !FQueue.empty() && !FQuitting) {
        const QJsonObject request = FQueue.front();
        FQueue.pop_front();
        const QJsonValue id = request.value(QLatin1String("id"));
        const bool silent = request.value(QLatin1String("silent")).toBool();
        const std::shared_ptr<bool> alive = FAlive;
        FBusy = true;
        bool ok = true;
        QJsonValue result;
        QString error;
        try {
            result = execute(request);
        } catch (const std::exception &e) {
            ok = false;
            error = QString::fromUtf8(e.what());
        }
        if (!*alive)
            return;
        FBusy = false;
        if (!silent && ok)
            reply(id, result);
        else if (!silent)
            replyError(id, error);
    }
    if (!FQueue.empty())
        scheduleQueue();
}

const std::vector<TScriptChannel::RequestKind> &TScriptChannel::requestKinds()
{
    // Every request the channel takes, with the fields it reads: what is
    // not here is refused as an unknown op, and the README's table of
    // requests is checked against it.
    using R = const QJsonObject &;
    using T = FieldType;
    // Where a click or a drag presses.
    static const std::vector<RequestField> press{{"name", T::Text}, {"x", T::Whole},     {"y", T::Whole},
                                          {"row", T::Whole}, {"col", T::Whole},   {"item", T::Whole},
                                          {"modifiers", T::Texts}};
    auto with = [](std::vector<RequestField> Fields, std::initializer_list<RequestField> More) {
        Fields.insert(Fields.end(), More);
        return Fields;
    };
    static const std::vector<RequestKind> kinds{
        {"get",
         {{"name", T::Text}, {"dispid", T::Whole}},
         [](TScriptChannel &C, R Request) { return C.memberOp(QStringLiteral("get"), Request); }},
        {"put",
         {{"name", T::Text}, {"dispid", T::Whole}, {"value", T::Value, true}},
         [](TScriptChannel &C, R Request) { return C.memberOp(QStringLiteral("put"), Request); }},
        {"call",
         {{"name", T::Text}, {"dispid", T::Whole}, {"args", T::Values}},
         [](TScriptChannel &C, R Request) { return C.memberOp(QStringLiteral("call"), Request); }},
        {"advise",
         {},
         [](TScriptChannel &C, R) {
             C.FHost.Advise(&C);
             return QJsonValue(QJsonValue::Null);
         }},
        {"unadvise",
         {},
         [](TScriptChannel &C, R) {
             C.FHost.Advise(nullptr);
             return QJsonValue(QJsonValue::Null);
         }},
        {"answer",
         {{"prompt", T::Whole, true}, {"button", T::Text, true}, {"path", T::Text}},
         [](TScriptChannel &C, R Request) { return C.answer(Request); }},
        {"keyreply", {{"key", T::Whole, true}}, [](TScriptChannel &C, R Request) { return C.keyReply(Request); }},
        {"clock", {{"ms", T::Whole, true}}, [](TScriptChannel &C, R Request) { return C.clock(Request); }},
        {"snapshot", {{"path", T::Text}}, [](TScriptChannel &C, R Request) { return C.snapshot(Request); }},
        {"widget", {{"name", T::Text, true}}, [](TScriptChannel &C, R Request) { return C.widget(Request); }},
        {"click",
         with(press, {{"button", T::MouseButton}, {"double", T::Bool}}),
         [](TScriptChannel &C, R Request) { return C.click(Request); }},
        {"drag", with(press, {{"to", T::Point, true}}), [](TScriptChannel &C, R Request) { return C.drag(Request); }},
        {"key",
         {{"name", T::Text}, {"text", T::Text}, {"key", T::Text}, {"modifiers", T::Texts}},
         [](TScriptChannel &C, R Request) { return C.key(Request); }},
        {"menu",
         {{"name", T::Text, true}, {"path", T::Texts, true}},
         [](TScriptChannel &C, R Request) { return C.menu(Request); }},
        {"controls",
         {{"name", T::Text}, {"visible", T::Bool}},
         [](TScriptChannel &C, R Request) { return C.controls(Request); }},
        {"score", {}, [](TScriptChannel &C, R) { return C.score(); }},
        {"printdir",
         {{"path", T::Text, true}},
         [](TScriptChannel &C, R Request) {
             const QString path = Request.value(QLatin1String("path")).toString();
             if (path.isEmpty())
                 throw ConvertError(QStringLiteral("printdir needs \"path\": a folder"));
             C.FHost.SetPrintFolder(path);
             C.FPrintFolder = path;
             return QJsonValue(QJsonValue::Null);
         }},
        {"quit",
         {},
         [](TScriptChannel &C, R) {
             C.FQuitting = true;
             C.FHost.Quit();
             return QJsonValue(QJsonValue::Null);
         }},
    };
    return kinds;
}

namespace {

// A value as the request wrote it, cut short when it is long.
QString shownValue(const QJsonValue &Value)
{
    const QByteArray list = QJsonDocument(QJsonArray{Value}).toJson(QJsonDocument::Compact);
    const QString text = QString::fromUtf8(list.mid(1, list.size() - 2));
    return text.size() > 60 ? text.left(57) + QStringLiteral("...") : text;
}

bool isScalar(const QJsonValue &Value)
{
    return Value.isString() || Value.isDouble() || Value.isBool();
}

bool isWhole(const QJsonValue &Value)
{
    return Value.isDouble() && std::isfinite(Value.toDouble()) && Value.toDouble() == std::floor(Value.toDouble());
}

bool allOf(const QJsonValue &Value, bool (*Each)(const QJsonValue &))
{
    if (!Value.isArray())
        return false;
    const QJsonArray list = Value.toArray();
    return std::all_of(list.begin(), list.end(), [Each](const QJsonValue &v) { return Each(v); });
}

} // namespace

void TScriptChannel::checkFields(const RequestKind &Kind, const QJsonObject &Request)
{
    struct TypeRule {
        FieldType Type;
        const char *Says;
        bool (*Holds)(const QJsonValue &);
    };
    static const TypeRule rules[] = {
        {FieldType::Text, "a text", [](const QJsonValue &v) { return v.isString(); }},
        {FieldType::Whole, "a whole number", isWhole},
        {FieldType::Bool, "true or false", [](const QJsonValue &v) { return v.isBool(); }},
        {FieldType::Texts, "a list of texts",
         [](const QJsonValue &v) { return allOf(v, [](const QJsonValue &e) { return e.isString(); }); }},
        {FieldType::Values, "a list of texts, numbers and true or false",
         [](const QJsonValue &v) { return allOf(v, isScalar); }},
        {FieldType::Value, "a text, a number, true or false", isScalar},
        {FieldType::Point, "[x, y]",
         [](const QJsonValue &v) {
             return v.toArray().size() == 2 && allOf(v, isWhole);
         }},
        {FieldType::MouseButton, "\"left\" or \"right\"",
         [](const QJsonValue &v) { return v == QLatin1String("left") || v == QLatin1String("right"); }},
    };
    for (const RequestField &field : Kind.Fields) {
        const TypeRule &rule = *std::find_if(std::begin(rules), std::end(rules),
                                             [&](const TypeRule &r) { return r.Type == field.Type; });
        const QJsonValue value = Request.value(QLatin1String(field.Name));
        if (value.isUndefined()) {
            if (field.Required)
                throw ConvertError(QStringLiteral("%1 needs \"%2\": %3")
                                       .arg(QLatin1String(Kind.Name), QLatin1String(field.Name),
                                            QLatin1String(rule.Says)));
            continue;
        }
        if (!rule.Holds(value))
            throw ConvertError(QStringLiteral("\"%1\" of %2 takes %3, not %4")
                                   .arg(QLatin1String(field.Name), QLatin1String(Kind.Name), QLatin1String(rule.Says),
                                        shownValue(value)));
    }
}

QStringList TScriptChannel::RequestNames()
{
    QStringList names;
    for (const RequestKind &kind : requestKinds())
        names.append(QLatin1String(kind.Name));
    return names;
}

QJsonValue TScriptChannel::execute(const QJsonObject &Request)
{
    const QJsonValue opValue = Request.value(QLatin1String("op"));
    if (!opValue.isUndefined() && !opValue.isString())
        throw ConvertError(QStringLiteral("\"op\" takes a text, not %1").arg(shownValue(opValue)));
    const QString op = opValue.toString();
    for (const RequestKind &kind : requestKinds())
        if (op == QLatin1String(kind.Name)) {
            checkFields(kind, Request);
            return kind.Run(*this, Request);
        }
    throw ConvertError(op.isEmpty() ? QStringLiteral("a request needs an \"op\"")
                                    : QStringLiteral("unknown op \"%1\"").arg(op));
}

QJsonValue TScriptChannel::memberOp(const QString &Op, const QJsonObject &Request)
{
    const TDispMember *member = nullptr;
    if (Request.contains(QLatin1String("name"))) {
        member = TarnwellInterface::FindMember(Request.value(QLatin1String("name")).toString());
        if (!member)
            throw ConvertError(
                QStringLiteral("no member named \"%1\"").arg(Request.value(QLatin1String("name")).toString()));
    } else if (Request.contains(QLatin1String("dispid"))) {
        const double d = Request.value(QLatin1String("dispid")).toDouble();
        const bool inRange = d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max();
        member = inRange ? TarnwellInterface::FindMember(int(d)) : nullptr;
        if (!member)
            throw ConvertError(QStringLiteral("no member with DISPID %1").arg(d, 0, 'f', 0));
    } else {
        throw ConvertError(QStringLiteral("%1 needs a \"name\" or a \"dispid\"").arg(Op));
    }
    if (Op == QLatin1String("call")) {
        if (member->Kind != TDispKind::Method)
            throw ConvertError(QStringLiteral("%1 is a property, not a method").arg(member->Name));
        return toJson(TarnwellInterface::CallMethod(FTarget, *member,
                                                    Request.value(QLatin1String("args")).toArray().toVariantList()));
    }
    if (member->Kind != TDispKind::Property)
        throw ConvertError(QStringLiteral("%1 is a method, not a property").arg(member->Name));
    if (Op == QLatin1String("get"))
        return toJson(TarnwellInterface::GetProperty(FTarget, *member));
    if (!Request.contains(QLatin1String("value")))
        throw ConvertError(QStringLiteral("put needs a \"value\""));
    TarnwellInterface::PutProperty(FTarget, *member, Request.value(QLatin1String("value")).toVariant());
    return QJsonValue::Null;
}

int TScriptChannel::newPrompt(const QString &Kind, const QString &Title, const QString &Text,
                              const QStringList &Buttons, const QString &Default, PendingPrompt Pending)
{
    const int n = ++FNextPrompt;
    Pending.Buttons = Buttons;
    Pending.Title = Title;
    Pending.Text = Text;
    FPrompts[n] = std::move(Pending);
    if (FWrite) {
        JsonLine line;
        line.Key("buttons").BeginArray();
        for (const QString &b : Buttons)
            line.String(b);
        line.EndArray().Key("default").String(Default).Key("kind").String(Kind).Key("prompt").Int(n);
        line.Key("text").String(Text).Key("title").String(Title);
        FWrite(line.Take());
    }
    // Answered at once by its default: nobody reads it on the channel.
    if (FInputEnded)
        tellClosed(Title, Text);
    return n;
}

void TScriptChannel::tellClosed(const QString &Title, const QString &Text)
{
    if (!FClosedBy.isEmpty() && OnBoxClosed)
        OnBoxClosed(FClosedBy, Title, Text);
}

void TScriptChannel::waitUntil(const std::function<bool()> &Done)
{
    const std::shared_ptr<bool> alive = FAlive;
    ++FWaits;
    ++FBoxWaits;
    while (*alive && !Done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!*alive)
        return;
    --FBoxWaits;
    --FWaits;
    if (!FQueue.empty())
        scheduleQueue();
}

QString TScriptChannel::askAndWait(const QString &Kind, const QString &Title, const QString &Text,
                                   const QStringList &Buttons, const QString &Default)
{
    const int n = newPrompt(Kind, Title, Text, Buttons, Default, PendingPrompt{});
    if (FInputEnded) {
        FPrompts.erase(n);
        return Default;
    }
    waitUntil([this, n] { return FPrompts[n].Answered; });
    const QString button = FPrompts[n].Button;
    FPrompts.erase(n);
    return button;
}

void TScriptChannel::ShowMessage(PromptKind Kind, const QString &Text)
{
    askAndWait(promptKindName(Kind), PromptTitle(Kind), Text, {QStringLiteral("OK")}, QStringLiteral("OK"));
}

PromptAnswer TScriptChannel::Ask(PromptKind Kind, const QString &Text, PromptButtons Buttons)
{
    const QList<ButtonAnswer> buttons = buttonsOf(Buttons);
    QStringList captions;
    for (const ButtonAnswer &b : buttons)
        captions.append(QLatin1String(b.Caption));
    const QString chosen = askAndWait(promptKindName(Kind), PromptTitle(Kind), Text, captions, captions.value(0));
    for (const ButtonAnswer &b : buttons)
        if (chosen.compare(QLatin1String(b.Caption), Qt::CaseInsensitive) == 0)
            return b.Answer;
    return PromptAnswer::Cancel;
}

int TScriptChannel::RunModal(PromptWindow &Window)
{
    QPointer<QWidget> widget(Window.Widget());
    if (widget) {
        // A box that waits holds the keys and the mouse as one run modally
        // does: Enter and Esc go to it, not to the page under it.
        widget->setWindowModality(Qt::ApplicationModal);
        widget->show();
        widget->raise();
        widget->activateWindow();
    }
    while (widget && Window.IsOpen()) {
        PendingPrompt pending;
        pending.Widget = widget;
        pending.Window = &Window;
        const int n = newPrompt(Window.Kind(), widget->windowTitle(), Window.Text(), Window.Actions(),
                                Window.Default(), pending);
        if (FInputEnded)
            FPrompts[n] = PendingPrompt{{}, widget, &Window, true, true, Window.Default(), QString()};
        waitUntil([this, n, &widget, &Window] { return FPrompts[n].Answered || !widget || !Window.IsOpen(); });
        const PendingPrompt p = FPrompts[n];
        FPrompts.erase(n);
        if (!widget)
            return 0;
        if (p.Answered && Window.IsOpen() && !Window.Trigger(p.Button) && FInputEnded)
            break;
    }
    return widget ? Window.Result() : 0;
}

QString TScriptChannel::AskSaveFileName(const SaveFileRequest &Request)
{
    const QStringList buttons{QStringLiteral("Save"), QStringLiteral("Cancel")};
    PendingPrompt pending;
    pending.AsksFile = true;
    const int n =
        newPrompt(QStringLiteral("savefile"), Request.Title, Request.Filter, buttons, buttons.first(), pending);
    if (FInputEnded) {
        FPrompts.erase(n);
        return QString();
    }
    waitUntil([this, n] { return FPrompts[n].Answered; });
    const PendingPrompt p = FPrompts[n];
    FPrompts.erase(n);
    if (p.Button != QLatin1String("Save") || p.Path.isEmpty())
        return QString();
    QString path = p.Path;
    if (!Request.DefaultExt.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + Request.DefaultExt;
    return path;
}

bool TScriptChannel::ChoosePrinter(PagePrinter &Printer, PrinterQuestion Question)
{
    if (FPrintFolder.isEmpty())
        return false;
    const QDir folder(FPrintFolder);
    QString path;
    do
        path = folder.filePath(QStringLiteral("print-%1.pdf").arg(++FPrintCount));
    while (QFileInfo::exists(path));
    Printer.SetPdfOutput(path);
    WriteObject({{"printer", path},
                 {"question", Question == PrinterQuestion::Setup ? QStringLiteral("setup") : QStringLiteral("print")}});
    return true;
}

void TScriptChannel::ShowModeless(PromptWindow &Window)
{
    QPointer<QWidget> widget(Window.Widget());
    if (!widget)
        return;
    // Beside the page: the keys stay where the student works until the box
    // is clicked, unless the student asked for the window.
    const bool takesKeys = Window.TakesKeys();
    if (QWidget *active = QApplication::activeWindow(); active && active != widget && !takesKeys)
        new ActivationHandedBack(*widget, *active);
    widget->setAttribute(Qt::WA_ShowWithoutActivating, !takesKeys);
    widget->show();
    if (takesKeys) {
        widget->raise();
        widget->activateWindow();
    }
    PendingPrompt pending;
    pending.Widget = widget;
    pending.Window = &Window;
    pending.Modal = false;
    newPrompt(Window.Kind(), widget->windowTitle(), Window.Text(), Window.Actions(), Window.Default(), pending);
}

QJsonValue TScriptChannel::answer(const QJsonObject &Request)
{
    const double number = Request.value(QLatin1String("prompt")).toDouble();
    auto it = number >= 0 && number <= std::numeric_limits<int>::max() ? FPrompts.find(int(number)) : FPrompts.end();
    if (it == FPrompts.end() || it->second.Answered)
        throw ConvertError(QStringLiteral("no prompt %1 waits for an answer").arg(number, 0, 'f', 0));
    const int n = it->first;
    PendingPrompt &p = it->second;
    const QString button = Request.value(QLatin1String("button")).toString();
    QString chosen;
    for (const QString &b : p.Buttons)
        if (b.compare(button, Qt::CaseInsensitive) == 0)
            chosen = b;
    if (chosen.isEmpty())
        throw ConvertError(QStringLiteral("prompt %1 has no button \"%2\" (it has: %3)")
                               .arg(n)
                               .arg(button, p.Buttons.join(QStringLiteral(", "))));
    const QString path = Request.value(QLatin1String("path")).toString();
    if (p.AsksFile && chosen == QLatin1String("Save") && path.isEmpty())
        throw ConvertError(QStringLiteral("prompt %1 asks for a file: Save needs \"path\": a text").arg(n));
    if (p.Modal) {
        p.Answered = true;
        p.Button = chosen;
        p.Path = path;
        return QJsonValue::Null;
    }
    // A window that does not wait: the button is pressed now, if the window
    // is still there.
    QPointer<QWidget> widget = p.Widget;
    PromptWindow *window = p.Window;
    FPrompts.erase(it);
    if (!widget || !window->IsOpen())
        throw ConvertError(QStringLiteral("prompt %1 has closed").arg(n));
    if (!window->Trigger(chosen))
        throw ConvertError(QStringLiteral("prompt %1 cannot press \"%2\" now").arg(n).arg(chosen));
    return QJsonValue::Null;
}

void TScriptChannel::Invoke(int DispId, QVariantList &Args)
{
    const TDispEvent *event = TarnwellInterface::FindEvent(DispId);
    if (FWrite) {
        JsonLine line;
        line.Key("args").BeginArray();
        for (const QVariant &a : Args)
            line.Value(toJson(a));
        line.EndArray().Key("dispid").Int(DispId).Key("event").String(event ? QStringView(event->Name) : QStringView());
        FWrite(line.Take());
    }
    if (DispId != TarnwellInterface::Event::OnKeyPress || Args.isEmpty() || FKeyWaiting || FInputEnded)
        return;
    // The sink may replace the key: the reply's value is the key.
    FKeyWaiting = true;
    FKeyAnswered = false;
    FKeyValue = Args.first().toInt();
    const std::shared_ptr<bool> alive = FAlive;
    waitUntil([this] { return FKeyAnswered; });
    if (!*alive)
        return;
    FKeyWaiting = false;
    Args[0] = FKeyValue;
}

QJsonValue TScriptChannel::keyReply(const QJsonObject &Request)
{
    if (!FKeyWaiting || FKeyAnswered)
        throw ConvertError(QStringLiteral("no key event waits for a reply"));
    const double key = Request.value(QLatin1String("key")).toDouble();
    if (key < 0 || key > 0xFFFF)
        throw ConvertError(QStringLiteral("keyreply needs a \"key\" from 0 to 65535"));
    FKeyValue = int(key);
    FKeyAnswered = true;
    return QJsonValue::Null;
}

QJsonValue TScriptChannel::clock(const QJsonObject &Request)
{
    // A day at most per request: every tick on the way runs.
    constexpr double maxMs = 24.0 * 3600 * 1000;
    const QJsonValue ms = Request.value(QLatin1String("ms"));
    if (ms.toDouble() < 0 || ms.toDouble() > maxMs)
        throw ConvertError(QStringLiteral("clock needs \"ms\", a whole number of milliseconds from 0 to 86400000"));
    if (!FHost.HasManualClock())
        throw ConvertError(QStringLiteral("the player runs on the system's clock (start it with --manual-clock)"));
    // The reply goes out first and the ticks run right after it: a box a
    // tick opens waits for an answer the script sends having read the
    // reply. A request that came after the clock runs after its ticks.
    FClockAhead.push_back(qint64(ms.toDouble()));
    return QJsonValue::Null;
}

void TScriptChannel::runClock()
{
    // A clock that comes while the ticks of another run (the ticks hand the
    // event loop a turn each, the player's idle pass) moves on after them.
    if (FClockAhead.empty() || FClockRunning)
        return;
    // Requests still queued wait for the last tick, as they would have had
    // the reply come after it. A tick may close the player, and the channel
    // with it.
    const std::shared_ptr<bool> alive = FAlive;
    FClockRunning = true;
    BeginWait();
    while (*alive && !FClockAhead.empty()) {
        const qint64 ms = FClockAhead.front();
        FClockAhead.pop_front();
        FHost.AdvanceClock(ms);
    }
    if (!*alive)
        return;
    FClockRunning = false;
    EndWait();
}

QJsonValue TScriptChannel::snapshot(const QJsonObject &Request)
{
    QWidget *window = FHost.Window();
    if (!window)
        throw ConvertError(QStringLiteral("there is no window"));
    const QImage image = window->grab().toImage();
    const QByteArray png = EncodeScreenPng(image, FSnapshotQuality);
    if (png.isEmpty())
        throw ConvertError(QStringLiteral("the window's picture could not be written as PNG"));
    QJsonObject result{{"width", image.width()}, {"height", image.height()}, {"text", visibleText(window)}};
    const QString path = Request.value(QLatin1String("path")).toString();
    if (path.isEmpty()) {
        // Base64 is ASCII: kept as such, not widened to UTF-16 and narrowed
        // again on its way into the reply.
        const QByteArray text = png.toBase64();
        result.insert(QStringLiteral("png"), QJsonValue(QLatin1StringView(text)));
    } else {
        if (!FFileOutput)
            throw ConvertError(QStringLiteral("snapshots are not written to files here"));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
            throw ConvertError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        result.insert(QStringLiteral("path"), path);
    }
    return result;
}

QWidget *TScriptChannel::findWidget(const QString &Name) const
{
    if (Name.isEmpty())
        return nullptr;
    QWidget *window = FHost.Window();
    if (window) {
        if (window->objectName() == Name)
            return window;
        for (QWidget *w : window->findChildren<QWidget *>(Name))
            if (w->isVisible())
                return w;
        if (QWidget *w = window->findChild<QWidget *>(Name))
            return w;
    }
    // Boxes and windows of their own (feedback, the sample window).
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible())
            continue;
        if (top->objectName() == Name)
            return top;
        if (QWidget *w = top->findChild<QWidget *>(Name))
            return w;
    }
    // Lists and menus named after the control they belong to.
    for (const auto &[w, name] : scriptWidgets(window))
        if (name == Name)
            return w;
    return nullptr;
}

QJsonValue TScriptChannel::controls(const QJsonObject &Request)
{
    const QJsonValue nameFilter = Request.value(QLatin1String("name"));
    const bool shownOnly = Request.value(QLatin1String("visible")).toBool();
    QJsonArray list;
    for (const auto &[w, name] : scriptWidgets(FHost.Window())) {
        if (nameFilter.isString() && name != nameFilter.toString())
            continue;
        if (shownOnly && !w->isVisible())
            continue;
        list.append(describeWidget(w, name));
    }
    return list;
}

QJsonValue TScriptChannel::score()
{
    auto *form = dynamic_cast<TPlayerActiveForm *>(&FTarget);
    TZynProblemPanelBase *panel = form ? form->Panel() : nullptr;
    TZynProblem *problem = panel ? panel->Problem() : nullptr;
    if (!problem)
        throw ConvertError(QStringLiteral("no problem is shown"));
    // An answer its check left ungraded (an author's slip) counts in no
    // total, as the box, the record and the summary leave it out.
    const int total = problem->TotalAnswerPoints() - (problem->ObjectManager ? problem->ObjectManager->UngradedPoints() : 0);
    QJsonObject result{{"TotalAnswerPoints", total}, {"earned", problem->GetEarnedPoints()}};
    // A socratic problem earns the share of points its hints left, as its
    // records say, whatever its answers scored one by one.
    if (problem->ProblemType == zynSocraticEx) {
        result.insert(QStringLiteral("earned"), SocraticShare(*problem) * total);
        result.insert(QStringLiteral("pointsRemaining"), problem->GetSocraticScore());
    }
    QJsonArray objects;
    if (problem->ObjectManager) {
        const TZynObjectManager &manager = *problem->ObjectManager;
        for (int i = 0; i < manager.GetObjectCount(); ++i) {
            TZynNamedObject *object = manager.GetObject(i);
            // Every object whose points count in the total is listed, also
            // one scored 0 whose kind has no answer role of its own (a
            // fill-in).
            if (object->AnswerRole() == TZynAnswerRole::None && object->Score == 0 && object->PointsInTotal() == 0)
                continue;
            objects.append(QJsonObject{{"name", object->Name()},
                                       {"kind", object->ElementName()},
                                       {"points", object->GetPoints()},
                                       {"score", object->Score}});
        }
    }
    result.insert(QStringLiteral("objects"), objects);
    // In an assignment: the item shown, its points and what it earned so
    // far as the assignment records it (below 0: not attempted).
    if (TZynExerciseInfo *item = panel->GetItemCount() > 0 ? panel->GetCurrentItem() : nullptr)
        result.insert(QStringLiteral("item"), QJsonObject{{"index", panel->CurIndex()},
                                                          {"points", item->Points},
                                                          {"score", item->Score}});
    return result;
}

QJsonValue TScriptChannel::widget(const QJsonObject &Request)
{
    const QString name = Request.value(QLatin1String("name")).toString();
    QWidget *w = findWidget(name);
    if (!w)
        throw ConvertError(QStringLiteral("no widget named \"%1\"").arg(name));
    QWidget *window = FHost.Window();
    const QPoint at = window && (w == window || window->isAncestorOf(w)) ? w->mapTo(window, QPoint(0, 0)) : w->pos();
    return QJsonObject{{"name", name},
                       {"class", QString::fromLatin1(w->metaObject()->className())},
                       {"visible", w->isVisible()},
                       {"enabled", w->isEnabled()},
                       {"geometry", QJsonArray{at.x(), at.y(), w->width(), w->height()}},
                       {"text", widgetText(w)}};
}

namespace {

// One mouse event at Local in Target.
void sendMouse(const QPointer<QWidget> &Target, QEvent::Type Type, QPoint Local, Qt::MouseButton Button,
               Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers)
{
    // The widget may be gone after an earlier event of the same gesture.
    if (!Target)
        return;
    QMouseEvent e(Type, QPointF(Local), Target->mapToGlobal(QPointF(Local)), Button, Buttons, Modifiers);
    QApplication::sendEvent(Target, &e);
}

// The window's point (X, Y); an error when it lies outside the window.
QPoint insideWindow(const QWidget &Window, int X, int Y)
{
    const QPoint at(X, Y);
    if (!Window.rect().contains(at))
        throw ConvertError(QStringLiteral("(%1, %2) is outside the window").arg(X).arg(Y));
    return at;
}

} // namespace

void TScriptChannel::pressPoint(const QJsonObject &Request, const QString &Op, QWidget *&target, QPoint &local)
{
    target = nullptr;
    if (Request.contains(QLatin1String("name"))) {
        const QString name = Request.value(QLatin1String("name")).toString();
        target = findWidget(name);
        if (!target)
            throw ConvertError(QStringLiteral("no widget named \"%1\"").arg(name));
        if (!target->isVisible())
            throw ConvertError(QStringLiteral("widget \"%1\" is not visible").arg(name));
        local = target->rect().center();
        const bool part = Request.contains(QLatin1String("row")) || Request.contains(QLatin1String("col"))
                          || Request.contains(QLatin1String("item"));
        // The press goes where a student's would: to the innermost widget
        // under the point (an essay's answer box, not the frame around it).
        if (QWidget *inner = part ? nullptr : target->childAt(local)) {
            local = inner->mapFrom(target, local);
            target = inner;
        }
        if (Request.contains(QLatin1String("row")) || Request.contains(QLatin1String("col"))) {
            auto *grid = dynamic_cast<TKivCustomGrid *>(target);
            if (!grid)
                throw ConvertError(QStringLiteral("widget \"%1\" has no cells").arg(name));
            const int row = Request.value(QLatin1String("row")).toInt(-1);
            const int col = Request.value(QLatin1String("col")).toInt(-1);
            const QRect cell = row >= 0 && row < grid->RowCount() && col >= 0 && col < grid->ColCount()
                                   ? gridCellRect(*grid, col, row)
                                   : QRect();
            if (cell.isEmpty())
                throw ConvertError(
                    QStringLiteral("widget \"%1\" shows no cell at row %2, column %3").arg(name).arg(row).arg(col));
            target = grid->viewport();
            local = cell.center();
        } else if (Request.contains(QLatin1String("item"))) {
            const std::vector<ScriptItem> items = itemsOf(target);
            const int index = Request.value(QLatin1String("item")).toInt(-1);
            if (index < 0 || index >= int(items.size()))
                throw ConvertError(QStringLiteral("widget \"%1\" has no item %2").arg(name).arg(index));
            const ScriptItem &item = items[std::size_t(index)];
            target = item.ClickOn ? item.ClickOn : item.On;
            local = (item.ClickOn ? item.ClickRect : item.Rect).center();
        }
    } else {
        QWidget *window = FHost.Window();
        if (!window)
            throw ConvertError(QStringLiteral("there is no window"));
        if (!Request.value(QLatin1String("x")).isDouble() || !Request.value(QLatin1String("y")).isDouble())
            throw ConvertError(QStringLiteral("%1 needs a \"name\" or \"x\" and \"y\"").arg(Op));
        const QPoint at = insideWindow(*window, Request.value(QLatin1String("x")).toInt(),
                                       Request.value(QLatin1String("y")).toInt());
        target = window->childAt(at);
        if (!target)
            target = window;
        local = target->mapFrom(window, at);
    }
}

void TScriptChannel::movePointer(QWidget *Target, QPoint Local)
{
    QWidget *from = FUnderPointer.data();
    if (from == Target)
        return;
    // As the window system has it: within one window the widgets below
    // their nearest common parent, else every widget up to the window.
    const auto chain = [](QWidget *W) {
        std::vector<QPointer<QWidget>> widgets;
        for (; W; W = W->parentWidget()) {
            widgets.emplace_back(W);
            if (W->isWindow())
                break;
        }
        return widgets;
    };
    std::vector<QPointer<QWidget>> left = chain(from), entered = chain(Target);
    while (!left.empty() && !entered.empty() && left.back() == entered.back()) {
        left.pop_back();
        entered.pop_back();
    }
    FUnderPointer = Target;
    const QPointF global = Target->mapToGlobal(QPointF(Local));
    for (const QPointer<QWidget> &w : left)
        if (w) {
            w->setAttribute(Qt::WA_UnderMouse, false);
            QEvent e(QEvent::Leave);
            QApplication::sendEvent(w, &e);
        }
    // Entered from the outside in.
    for (auto it = entered.rbegin(); it != entered.rend(); ++it)
        if (QWidget *w = it->data()) {
            w->setAttribute(Qt::WA_UnderMouse, true);
            QEnterEvent e(w->mapFromGlobal(global), w->window()->mapFromGlobal(global), global);
            QApplication::sendEvent(w, &e);
        }
}

QJsonValue TScriptChannel::click(const QJsonObject &Request)
{
    QWidget *target = nullptr;
    QPoint local;
    pressPoint(Request, QStringLiteral("click"), target, local);
    const Qt::KeyboardModifiers modifiers = modifiersOf(Request);
    const Qt::MouseButton button =
        Request.value(QLatin1String("button")).toString() == QLatin1String("right") ? Qt::RightButton : Qt::LeftButton;
    const bool twice = Request.value(QLatin1String("double")).toBool();
    QPointer<QWidget> w(target);
    const QPointF global = target->mapToGlobal(QPointF(local));
    // The pointer comes to the point before it presses there, as a
    // student's does: it enters the widget (a fill-in that closed its list
    // opens it again to a click that comes from elsewhere), and what follows
    // the pointer (a drawing tool's cursor on a graph) is under it when the
    // press comes.
    movePointer(target, local);
    if (!w)
        throw ConvertError(QStringLiteral("the widget went away as the pointer came to it"));
    giveClickFocus(target, local);
    auto send = [&](QEvent::Type Type, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
        sendMouse(w, Type, local, Button, Buttons, modifiers);
    };
    send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, button, button);
    send(QEvent::MouseButtonRelease, button, Qt::NoButton);
    if (twice) {
        send(QEvent::MouseButtonDblClick, button, button);
        send(QEvent::MouseButtonRelease, button, Qt::NoButton);
    }
    // A right click asks for the context menu, as the platform does.
    if (button == Qt::RightButton && w) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, local, global.toPoint(), modifiers);
        QApplication::sendEvent(w, &e);
    }
    return QJsonValue::Null;
}

QJsonValue TScriptChannel::drag(const QJsonObject &Request)
{
    QWidget *target = nullptr;
    QPoint from;
    pressPoint(Request, QStringLiteral("drag"), target, from);
    const QJsonArray toArray = Request.value(QLatin1String("to")).toArray();
    if (toArray.size() != 2 || !toArray[0].isDouble() || !toArray[1].isDouble())
        throw ConvertError(QStringLiteral("drag needs \"to\": [x, y]"));
    QWidget *window = FHost.Window();
    if (!window)
        throw ConvertError(QStringLiteral("there is no window"));
    const QPoint toInWindow = insideWindow(*window, toArray[0].toInt(), toArray[1].toInt());
    // The pressed widget has the mouse until the release: every move and
    // the release go to it, in its own coordinates.
    const QPoint to = target->mapFromGlobal(window->mapToGlobal(toInWindow));
    const Qt::KeyboardModifiers modifiers = modifiersOf(Request);
    QPointer<QWidget> w(target);
    movePointer(target, from);
    if (!w)
        throw ConvertError(QStringLiteral("the widget went away as the pointer came to it"));
    giveClickFocus(target, from);
    auto send = [&](QEvent::Type Type, QPoint At, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
        sendMouse(w, Type, At, Button, Buttons, modifiers);
    };
    send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // In steps of a few pixels, as a hand moves.
    const QPoint way = to - from;
    const int steps = std::clamp(way.manhattanLength() / 4, 1, 50);
    for (int i = 1; i <= steps; ++i)
        send(QEvent::MouseMove, from + way * i / steps, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    // Let go, the pointer is over what lies at the end of the way: the
    // pressed widget kept it until then.
    if (QWidget *win = FHost.Window()) {
        QWidget *under = win->childAt(toInWindow);
        movePointer(under ? under : win, under ? under->mapFrom(win, toInWindow) : toInWindow);
    }
    return QJsonValue::Null;
}

QJsonValue TScriptChannel::key(const QJsonObject &Request)
{
    QWidget *target = nullptr;
    if (Request.contains(QLatin1String("name"))) {
        const QString name = Request.value(QLatin1String("name")).toString();
        target = findWidget(name);
        if (!target)
            throw ConvertError(QStringLiteral("no widget named \"%1\"").arg(name));
        // A problem's control whose editor has the focus keeps it there;
        // otherwise the control takes the focus, and keys go where it went
        // (an editor inside the control), as a student's keys would.
        QWidget *focus = QApplication::focusWidget();
        const bool problemControl = target->property(TZynNamedObject::ControlKindProperty).isValid();
        if (!problemControl || (focus != target && !(focus && target->isAncestorOf(focus))))
            (problemControl ? typingWidget(target) : target)->setFocus(Qt::OtherFocusReason);
        // Where the control's window sends keys (also while it waits to be
        // activated).
        focus = target->window()->focusWidget();
        if (problemControl && focus && target->isAncestorOf(focus))
            target = focus;
    } else {
        // Where the focus is; while no window of the player is active, where
        // it is in the player's window.
        target = keyFocus(FHost.Window());
        if (!target)
            target = FHost.Window();
    }
    if (!target)
        throw ConvertError(QStringLiteral("there is no window"));
    const Qt::KeyboardModifiers modifiers = modifiersOf(Request);
    QPointer<QWidget> w(target);
    if (Request.contains(QLatin1String("key"))) {
        const QString name = Request.value(QLatin1String("key")).toString();
        for (const NamedKey &k : namedKeys)
            if (name.compare(QLatin1String(k.Name), Qt::CaseInsensitive) == 0) {
                sendKey(w, k.Key, k.Key == Qt::Key_Enter ? modifiers | Qt::KeypadModifier : modifiers,
                        modifiers & Qt::ControlModifier ? QString() : QLatin1String(k.Text));
                return QJsonValue::Null;
            }
        throw ConvertError(QStringLiteral("unknown key \"%1\"").arg(name));
    }
    const QString text = Request.value(QLatin1String("text")).toString();
    if (text.isEmpty())
        throw ConvertError(QStringLiteral("key needs a \"text\" or a \"key\""));
    for (const QChar c : text) {
        if (!w)
            break;
        // Keys go where the focus is now: typing may move it.
        QWidget *focus = Request.contains(QLatin1String("name")) ? w.data() : keyFocus(FHost.Window());
        sendKey(focus ? focus : w.data(), keyOfChar(c), modifiers, QString(c));
    }
    return QJsonValue::Null;
}

QJsonValue TScriptChannel::menu(const QJsonObject &Request)
{
    // A menu command chosen as the student chooses it: a menu that is shown
    // (a context menu), or a menu bar (or a window holding one), by name,
    // then the captions down to the command.
    const QString name = Request.value(QLatin1String("name")).toString();
    QWidget *w = findWidget(name);
    if (!w)
        throw ConvertError(QStringLiteral("no widget named \"%1\"").arg(name));
    QMenu *popup = qobject_cast<QMenu *>(w);
    QMenuBar *bar = popup ? nullptr : qobject_cast<QMenuBar *>(w);
    if (!popup && !bar)
        bar = w->findChild<QMenuBar *>();
    if (popup && !popup->isVisible())
        throw ConvertError(QStringLiteral("menu \"%1\" is not shown").arg(name));
    if (!popup && (!bar || !bar->isVisible()))
        throw ConvertError(QStringLiteral("\"%1\" shows no menu bar and is no menu").arg(name));
    const QJsonArray path = Request.value(QLatin1String("path")).toArray();
    if (path.isEmpty())
        throw ConvertError(QStringLiteral("menu needs \"path\": the captions down to the command"));
    QList<QAction *> actions = popup ? popup->actions() : bar->actions();
    QAction *chosen = nullptr;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QString caption = path.at(i).toString();
        const QList<QAction *> shown = shownActions(actions);
        const auto found = std::find_if(shown.begin(), shown.end(),
                                        [&](const QAction *a) { return menuCaption(a) == caption; });
        if (found == shown.end()) {
            QStringList captions;
            for (const QAction *a : shown)
                captions.append(QLatin1Char('"') + menuCaption(a) + QLatin1Char('"'));
            throw ConvertError(QStringLiteral("no menu item \"%1\" (there are: %2)")
                                   .arg(caption, captions.join(QStringLiteral(", "))));
        }
        chosen = *found;
        if (!chosen->isEnabled())
            throw ConvertError(QStringLiteral("menu item \"%1\" is disabled").arg(caption));
        if (i + 1 < path.size()) {
            if (!chosen->menu())
                throw ConvertError(QStringLiteral("menu item \"%1\" has no menu").arg(caption));
            actions = chosen->menu()->actions();
        }
    }
    if (chosen->menu())
        throw ConvertError(QStringLiteral("\"%1\" is a menu, not a command").arg(menuCaption(chosen)));
    // A chosen command closes the menu it was in before it runs, as a
    // click on it does.
    if (popup)
        popup->hide();
    chosen->trigger();
    return QJsonValue::Null;
}

TStdinLineReader::TStdinLineReader(TScriptChannel &Channel, QObject *Parent) : QObject(Parent), FChannel(Channel)
{
    FNotifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] { readAvailable(); });
}

TStdinLineReader::~TStdinLineReader() = default;

void TStdinLineReader::readAvailable()
{
    if (FEnded)
        return;
    char block[65536];
    const ssize_t n = ::read(STDIN_FILENO, block, sizeof block);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n <= 0) {
        FEnded = true;
        FNotifier->setEnabled(false);
        if (!FSkipping && !FBuffer.trimmed().isEmpty())
            FChannel.Feed(FBuffer);
        FBuffer.clear();
        FChannel.InputEnded();
        return;
    }
    FBuffer.append(block, n);
    // The rest of a line already refused is dropped up to its end.
    if (FSkipping) {
        const qsizetype nl = FBuffer.indexOf('\n');
        if (nl < 0) {
            FBuffer.clear();
            return;
        }
        FBuffer.remove(0, nl + 1);
        FSkipping = false;
    }
    // A line may not grow without end: one longer than MaxLine is refused
    // once (none: the line was too long), and what follows it is read on.
    qsizetype start = 0;
    QList<std::optional<QByteArray>> lines;
    for (qsizetype nl = FBuffer.indexOf('\n'); nl >= 0; nl = FBuffer.indexOf('\n', start)) {
        if (nl - start > MaxLine)
            lines.append(std::nullopt);
        else
            lines.append(FBuffer.mid(start, nl - start));
        start = nl + 1;
    }
    FBuffer.remove(0, start);
    if (FBuffer.size() > MaxLine) {
        FBuffer.clear();
        FSkipping = true;
        lines.append(std::nullopt);
    }
    // Feed never waits, so lines reach the channel in their order.
    for (const std::optional<QByteArray> &line : lines) {
        if (line)
            FChannel.Feed(*line);
        else
            FChannel.RefuseLine(QStringLiteral("line too long: a request line may hold at most %1 bytes (16 MB)")
                                    .arg(MaxLine));
    }
}
