#include "platform/WidgetPrompt.h"

#include "utils/Error.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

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

} // namespace

WidgetPrompt::WidgetPrompt(QWidget *Parent) : FParent(Parent) {}

void WidgetPrompt::ShowMessage(PromptKind Kind, const QString &Text)
{
    QMessageBox box(boxIcon(Kind), QString(), Text, QMessageBox::Ok, FParent);
    box.exec();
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
    QMessageBox box(boxIcon(Kind), QString(), Text, buttons, FParent);
    switch (box.exec()) {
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
    dialog->exec();
    return Window.Result();
}

void WidgetPrompt::ShowModeless(PromptWindow &Window)
{
    if (QWidget *widget = Window.Widget()) {
        widget->show();
        widget->raise();
    }
}

QStringList WidgetPrompt::DialogFilters(const QString &Filters)
{
    const QStringList parts = Filters.split(QLatin1Char('|'));
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        result.append(QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '))));
    return result;
}

std::optional<PromptFileChoice> WidgetPrompt::AskSaveFile(const QString &Title, const QString &Filters,
                                                          const QString &DefaultExtension)
{
    QFileDialog dialog(FParent, Title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = DialogFilters(Filters);
    dialog.setNameFilters(filters);
    QString suffix = DefaultExtension;
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return PromptFileChoice{dialog.selectedFiles().first(), int(std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter())))};
}
