#include "platform/WidgetPrompt.h"

#include "platform/KivImageButton.h"
#include "platform/PagePrinter.h"
#include "utils/Error.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTimer>

namespace {

QMessageBox::Icon boxIcon(PromptKind kind)
{
    switch (kind) {
    case PromptKind::Error:
        return QMessageBox::Critical;
    case PromptKind::Warning:
        return QMessageBox::Warning;
    case PromptKind::Information:
        return QMessageBox::Information;
    case PromptKind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The style's own focus mark on a box's button is a faint tint, beside the
// default button's frame hardly seen: the button the keys are on wears the
// dotted frame every key-taking button of the player wears.
class KeyMarkStyle : public QProxyStyle {
public:
    void drawControl(ControlElement Element, const QStyleOption *Option, QPainter *Painter,
                     const QWidget *Widget) const override
    {
        QProxyStyle::drawControl(Element, Option, Painter, Widget);
        if (Element == CE_PushButton && (Option->state & State_HasFocus))
            DrawKeyMark(*Painter, Option->rect.adjusted(3, 3, -4, -4), Option->palette.color(QPalette::ButtonText));
    }
};

// Every button of the box shows where the keys are; the style outlives the
// box.
void markKeys(QMessageBox &Box, KeyMarkStyle &Style)
{
    for (QAbstractButton *button : Box.buttons())
        button->setStyle(&Style);
}

} // namespace

WidgetPrompt::WidgetPrompt(QWidget *Parent) : FParent(Parent) {}

QWidget *WidgetPrompt::DialogParent() const
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    // A window of the parent's that has the keys (the variable inspector,
    // which stays on top): the box comes above it, and the keys go back to
    // it when the box closes.
    QWidget *active = QApplication::activeWindow();
    QWidget *own = FParent ? FParent->window() : nullptr;
    if (active && own && active != own)
        for (QWidget *w = active->parentWidget(); w; w = w->parentWidget())
            if (w->window() == own)
                return active;
    return FParent.data();
}

namespace {

// A box made on the heap: the window it belongs to may close and go while
// the box waits, taking the box with it.
int runBox(PromptKind Kind, const QString &Text, QMessageBox::StandardButtons Buttons, QWidget *Parent)
{
    KeyMarkStyle style;
    QPointer<QMessageBox> box = new QMessageBox(boxIcon(Kind), PromptTitle(Kind), Text, Buttons, Parent);
    markKeys(*box, style);
    const int answer = box->exec();
    delete box.data();
    return answer;
}

} // namespace

void WidgetPrompt::ShowMessage(PromptKind Kind, const QString &Text)
{
    runBox(Kind, Text, QMessageBox::Ok, DialogParent());
}

PromptAnswer WidgetPrompt::Ask(PromptKind Kind, const QString &Text, PromptButtons Buttons)
{
    QMessageBox::StandardButtons buttons;
    switch (Buttons) {
    case PromptButtons::Ok:
        buttons = QMessageBox::Ok;
        break;
    case PromptButtons::OkCancel:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case PromptButtons::YesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case PromptButtons::RetryCancel:
        buttons = QMessageBox::Retry | QMessageBox::Cancel;
        break;
    }
    switch (runBox(Kind, Text, buttons, DialogParent())) {
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    case QMessageBox::Retry:
        return PromptAnswer::Retry;
    default:
        return PromptAnswer::Cancel;
    }
}

int WidgetPrompt::RunModal(PromptWindow &Window)
{
    auto *dialog = qobject_cast<QDialog *>(Window.Widget());
    if (!dialog)
        throw TarnwellError(QStringLiteral("A %1 window cannot be shown modally.").arg(Window.Kind()));
    // Keys go to the box as soon as it is up (Enter presses its default
    // button), whatever window had them before.
    QTimer::singleShot(0, dialog, [dialog] {
        dialog->raise();
        dialog->activateWindow();
    });
    // A window that deletes itself as it closes (a feedback box does, once
    // its button or a key answered it) may be gone when exec returns: its
    // answer is then the code it closed with.
    QPointer<QDialog> alive(dialog);
    const int code = dialog->exec();
    return alive ? Window.Result() : code;
}

void WidgetPrompt::ShowModeless(PromptWindow &Window)
{
    if (QWidget *widget = Window.Widget()) {
        // Beside the page: the keys stay where the user works until the
        // window is clicked, unless the user asked for the window.
        const bool takesKeys = Window.TakesKeys();
        widget->setAttribute(Qt::WA_ShowWithoutActivating, !takesKeys);
        widget->show();
        widget->raise();
        if (takesKeys)
            widget->activateWindow();
    }
}

std::optional<TColor> WidgetPrompt::ChooseColor(TColor Start)
{
    const QColor start = toQColor(Start);
    const QColor chosen = QColorDialog::getColor(start.isValid() ? start : QColor(Qt::black), DialogParent());
    if (!chosen.isValid())
        return std::nullopt;
    return fromQColor(chosen);
}

QStringList WidgetPrompt::NameFilters(const QString &Filter)
{
    QStringList filters;
    const QStringList parts = Filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns)
            pattern = pattern.trimmed();
        filters.append(QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.join(QLatin1Char(' '))));
    }
    return filters;
}

QString WidgetPrompt::AskSaveFileName(const SaveFileRequest &Request)
{
    QFileDialog dialog(DialogParent(), Request.Title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = NameFilters(Request.Filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(Request.DefaultExt);
    if (Request.ChosenFilter && *Request.ChosenFilter >= 1 && *Request.ChosenFilter <= filters.size())
        dialog.selectNameFilter(filters[*Request.ChosenFilter - 1]);
    // Another file type chosen: a name typed without extension takes its one.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &Filter) {
        const qsizetype dot = Filter.indexOf(QStringLiteral("*."));
        if (dot >= 0)
            dialog.setDefaultSuffix(Filter.mid(dot + 2).section(QLatin1Char(' '), 0, 0).remove(QLatin1Char(')')));
    });
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !Request.ConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (Request.ChosenFilter) {
        const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
        if (chosen >= 0)
            *Request.ChosenFilter = int(chosen) + 1;
    }
    return dialog.selectedFiles().constFirst();
}

bool WidgetPrompt::ChoosePrinter(PagePrinter &Printer, PrinterQuestion Question)
{
    return Printer.RunPrintDialog(DialogParent(),
                                  Question == PrinterQuestion::Setup ? QStringLiteral("Print Setup") : QStringLiteral("Print"));
}
