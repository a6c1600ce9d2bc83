// The object manager's side of embedded controls: making the control of a
// control item (or an error label in its place) with its record, writing a
// control's data text, binding placed controls to their objects, and moving
// the focus between graded controls.
#include "engine/ZynObjectManager.h"
#include "engine/ZynStep.h"

#include "engine/ZynAttrReaders.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynErrLabel.h"
#include "engine/ZynNamedObject.h"
#include "engine/ZynProblem.h"
#include "engine/ZynRVControlItemInfo.h"
#include "utils/Error.h"
#include "platform/Prompt.h"
#include "platform/RichDocument.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichTableItem.h"
#include "platform/RichView.h"
#include "platform/RichWidgetControl.h"

#include <functional>

namespace {

// The name=value lines of a control's data.
QStringList dataLines(const QString &Data)
{
    // Empty lines are dropped, so a CR LF pair splits as two breaks would.
    // No regular expression: compiling one for the first control of a
    // problem cost its start time and the memory of a library it otherwise
    // does not use.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= Data.size(); ++i) {
        if (i < Data.size() && Data.at(i) != QLatin1Char('\r') && Data.at(i) != QLatin1Char('\n'))
            continue;
        if (i > start)
            lines.append(Data.mid(start, i - start));
        start = i + 1;
    }
    return lines;
}

// The value of a name=value line (name ignoring case), or nothing.
std::optional<QString> dataValue(const QStringList &Lines, const QString &Name)
{
    for (const QString &line : Lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(Name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return std::nullopt;
}

// The label that stands in the text for an object's control that could not
// be made (white) or for a missing object (red), in the view's text style.
TErrLabel *errorLabel(const QString &Caption, const QString &ObjectName, RichView *View, bool Exists, bool Preview)
{
    auto *label = new TErrLabel(Caption, ObjectName);
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Window);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, toQColor(Exists ? clWhite : clRed));
    if (View) {
        const RichTextStyle &style = View->richStyleSheet().textStyleAt(0);
        const QColor color = toQColor(style.Color);
        if (color.isValid())
            palette.setColor(QPalette::WindowText, color);
        label->setFont(toQFont(Font(style.FontName, std::clamp(style.Size, 1, 2000))));
    }
    label->setPalette(palette);
    if (!Preview)
        label->setCursor(Qt::PointingHandCursor);
    label->adjustSize();
    return label;
}

// Walks the control items of a list in order, table cells row by row and
// column by column; the visitor returns false to end the whole walk.
bool walkControls(RichItemList &List, const std::function<bool(RichControlItem &)> &Visit)
{
    for (int i = 0; i < List.count(); ++i) {
        RichItem *item = List.item(i);
        if (item->styleNo() == RichItemKind::Table) {
            auto *table = static_cast<RichTableItem *>(item);
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->colCount(); ++c)
                    if (RichTableCell *cell = table->cell(r, c))
                        if (!walkControls(*cell, Visit))
                            return false;
        } else if (auto *control = item->asControl()) {
            if (!Visit(*control))
                return false;
        }
    }
    return true;
}

} // namespace

RichControlItem *TZynObjectManager::FindControlItem(RichView &View, const QWidget *Control)
{
    RichControlItem *found = nullptr;
    if (!Control)
        return found;
    walkControls(View.document(), [&](RichControlItem &item) {
        if (item.Control && item.Control->widget() == Control)
            found = &item;
        return !found;
    });
    return found;
}

void TZynObjectManager::SplitControlReference(const QString &Reference, QString &Object, QString &Kind)
{
    const qsizetype slash = std::max(Reference.lastIndexOf(QLatin1Char(':')), Reference.lastIndexOf(QLatin1Char('\\')));
    const QString name = Reference.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    Object = dot < 0 ? name : name.left(dot);
    Kind = dot < 0 ? QString() : name.mid(dot + 1);
}

QWidget *TZynObjectManager::CreateObjectControl(RichView *View, QString &Name, const QString &Data)
{
    TZynProblem *problem = GetProblem();
    const bool preview = problem && problem->Preview;
    const QStringList params = dataLines(Data);
    // Blanks around a control's name are no part of it.
    Name = Name.trimmed();
    const QString reference = !Name.isEmpty() ? Name : ControlNameFromData(Data).trimmed();
    QString objectName, kind;
    SplitControlReference(reference, objectName, kind);
    if (!FRenameOld.isEmpty() && objectName.compare(FRenameOld, Qt::CaseInsensitive) == 0)
        objectName = FRenameNew;
    TZynNamedObject *object = FindObject(objectName);

    QWidget *control = nullptr;
    bool failed = false, settled = false;
    QString error;
    try {
        // A guided solution that shows text of its exercise shows copies of
        // the exercise's objects, unless its own object is a common one.
        if (ExerciseProblem && ExerciseProblem->ObjectManager && (!object || !object->Common)) {
            TZynNamedObject *source = ExerciseProblem->ObjectManager->FindObject(objectName);
            if (TZynNamedObject *copy = source ? ImportExerciseObject(source) : nullptr) {
                object = copy;
                Name = copy->Name() + (kind.isEmpty() ? QString() : QLatin1Char('.') + kind);
            }
        }
        // A missing object was told at load; the student sees where it
        // should stand rather than a step that silently lacks it.
        if (!object)
            throw TarnwellError(QStringLiteral("Object ") + objectName + QStringLiteral(" does not exist in this problem"));
        // An answer settled in an earlier step is shown here, never asked
        // again (what shows it is no answer of the student's).
        settled = kind.isEmpty() && object->IsSettled();
        control = object->CreateControlFor(View, params, kind);
    } catch (const std::exception &e) {
        failed = true;
        error = ExceptionMessage(e);
    }
    if (failed)
        control = errorLabel(object ? QStringLiteral("!ERROR: ") + Name : Name + QStringLiteral(" not found"), objectName,
                             View, object != nullptr, preview);
    if (!control)
        return nullptr; // the object has no control for this face

    // Sizes from the data; a value that is no integer is reported and ignored.
    auto size = [&](const QString &line) {
        const std::optional<QString> value = dataValue(params, line);
        if (!value)
            return 0;
        if (const std::optional<int> n = TextToInt(*value))
            return *n;
        const QString message = QStringLiteral("Error reading attribute %1: value is not an integer.").arg(line);
        if (Prompt *prompt = problem ? problem->GetPrompt() : nullptr)
            prompt->ShowMessage(PromptKind::Error, message);
        else if (problem)
            problem->DebugLog(message);
        return 0;
    };
    const int width = size(QStringLiteral("width"));
    const int height = size(QStringLiteral("height"));
    if (width > 0 || height > 0)
        control->resize(width > 0 ? width : control->width(), height > 0 ? height : control->height());

    auto info = std::make_unique<TZynControlInfo>(control, object, problem ? problem->Run().CurrentStep : nullptr, kind,
                                                  width, height);
    info->View = View;
    info->ErrorText = error;
    info->MissingObject = !object && kind.isEmpty();
    info->Settled = settled;
    TZynControlInfo *record = AddControlInfo(std::move(info));
    // A step that shows a graded input waits for its answer; so does one
    // whose input is missing: it is not complete.
    if (problem && problem->Run().CurrentStep && !problem->Run().CurrentStep->HasInput
        && (object ? record->Graded() : record->MissingObject))
        problem->Run().CurrentStep->HasInput = true;
    return control;
}

QString TZynObjectManager::ControlToText(QWidget *Control) const
{
    QString text;
    if (const TZynControlInfo *info = FindControlInfo(Control)) {
        if (info->Width != 0)
            text += QStringLiteral("\r\nwidth=") + QString::number(info->Width);
        if (info->Height != 0)
            text += QStringLiteral("\r\nheight=") + QString::number(info->Height);
    }
    return text;
}

void TZynObjectManager::BindControl(RichView *View, QWidget *Control)
{
    if (!View)
        return;
    bool found = false;
    walkControls(View->document(), [&](RichControlItem &item) {
        QWidget *widget = item.Control ? item.Control->widget() : nullptr;
        if (!widget || (Control && widget != Control))
            return true;
        found = true;
        // An error label for an object that exists now gives way to the
        // object's control.
        auto *label = qobject_cast<TErrLabel *>(widget);
        const TZynControlInfo *labelInfo = label ? FindControlInfo(label) : nullptr;
        if (label && labelInfo && !labelInfo->Object && FindObject(label->KeptName())) {
            QString name = label->KeptName();
            if (QWidget *fresh = CreateObjectControl(View, name, QString())) {
                const bool shown = label->isVisible();
                fresh->setParent(label->parentWidget());
                if (shown)
                    fresh->show();
                // The label's record goes before the label does.
                ControlDestroyed(label);
                item.Control = std::make_unique<RichWidgetControl>(fresh);
                if (auto *zynItem = dynamic_cast<TZynRVControlItemInfo *>(&item))
                    zynItem->ApplyTextStyle();
                widget = fresh;
            }
        }
        if (TZynControlInfo *info = FindControlInfo(widget); info && info->Object) {
            try {
                info->Object->SetupItem(View, item);
            } catch (const std::exception &e) {
                // Laying out one item must not stop the others; the item
                // shows why its object could not be laid out.
                const QString name = info->Object->Name();
                TZynProblem *problem = GetProblem();
                TErrLabel *label = errorLabel(QStringLiteral("!ERROR: ") + name, name, View, true,
                                              problem && problem->Preview);
                label->setToolTip(ExceptionMessage(e));
                ControlDestroyed(widget);
                item.Control = std::make_unique<RichWidgetControl>(label);
                if (auto *zynItem = dynamic_cast<TZynRVControlItemInfo *>(&item))
                    zynItem->ApplyTextStyle();
                if (problem)
                    problem->DebugLog(QStringLiteral("Error laying out object <%1>: %2").arg(name, ExceptionMessage(e)));
            }
        }
        return Control == nullptr;
    });
    if (Control && !found) {
        if (TZynControlInfo *info = FindControlInfo(Control); info && info->Object) {
            int shift = 0;
            info->Object->UpdateControl(View, Control, shift);
        }
    }
}

void TZynObjectManager::RebindCursorControls()
{
    std::vector<std::pair<QPointer<QWidget>, QPointer<RichView>>> controls;
    for (const auto &info : FControlInfos) {
        if (!info->Object || !info->View || !info->Control)
            continue;
        if (info->Object->RebindsAfterLayout())
            controls.emplace_back(info->Control, qobject_cast<RichView *>(info->View.data()));
    }
    for (const auto &[control, view] : controls)
        if (control && view)
            BindControl(view, control);
}

void TZynObjectManager::CloseObjectPopups()
{
    // Closing popups may drop records of controls they held: the controls
    // are taken first, and each is looked up again when its turn comes.
    std::vector<QPointer<QWidget>> controls;
    for (const auto &info : FControlInfos)
        if (info->Control)
            controls.emplace_back(info->Control);
    for (const QPointer<QWidget> &control : controls)
        if (TZynControlInfo *info = control ? FindControlInfo(control) : nullptr; info && info->Object)
            info->Object->ClosePopups(*info);
}

void TZynObjectManager::FocusNextInput(QWidget *Control, bool HelpToo)
{
    const int count = GetControlInfoCount();
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (FControlInfos[std::size_t(i)]->Control.data() == Control && Control) {
            at = i;
            break;
        }
    if (at < 0)
        return;
    for (int k = 1; k < count; ++k) {
        TZynControlInfo &info = *FControlInfos[std::size_t((at + k) % count)];
        if (QWidget *help = HelpToo && info.Object ? info.Object->GetHelpKeysControl(info) : nullptr;
            help && help->isVisible()) {
            help->setFocus(Qt::TabFocusReason);
            return;
        }
        if (info.Graded() && info.Object->TakesAnswer()) {
            // Where the answer takes its keys: a cursor's graph, an essay's
            // box.
            QWidget *keys = info.Object->GetFocusControl(info);
            if (!keys)
                keys = info.Control.data();
            if (keys)
                keys->setFocus();
            return;
        }
    }
}

void TZynObjectManager::GetFocusInfo(QWidget *&Control, int &Y, bool &Known)
{
    Control = nullptr;
    Y = 0;
    Known = false;
    for (const auto &info : FControlInfos) {
        if (!info->IsFocused())
            continue;
        Control = info->Object->GetFocusControl(*info);
        if (Control)
            info->Object->GetFocusOffset(Control, Y, Known);
        return;
    }
}

QWidget *TZynObjectManager::GetFocusedInputControl()
{
    for (const auto &info : FControlInfos)
        if (info->IsFocused())
            return info->Object->GetFocusControl(*info);
    return nullptr;
}
