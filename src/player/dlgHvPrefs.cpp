/*
 * Lets the user change the base font, its size and the separator width of a problem panel. The
 * fields are loaded from the panel when the dialog is built, and edits stay in them until
 * btnOK1Click writes them back. The OK button itself merely closes the dialog as accepted;
 * ShowHvPrefs sees that result and then applies the fields. The Text, Actions and Trigger methods
 * offer the same fields and buttons to a script.
 */
#include "player/dlgHvPrefs.h"

#include "engine/ZynProblem.h"
#include "platform/RichStyleSheet.h"
#include "player/ZynProblemPanel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// The panel is held by reference and has to outlive the dialog.
TdlgHvPrefs::TdlgHvPrefs(TZynProblemPanelBase &Panel, QWidget *Parent) : QDialog(Parent), FPanel(Panel)
{
    setObjectName(QStringLiteral("dlgHvPrefs"));
    setWindowTitle(QStringLiteral("Halvenor Preferences"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    cbxFont = new QFontComboBox(this);
    cbxFont->setObjectName(QStringLiteral("cbxFont"));
    cbxFont->setEditable(true);
    cbxFontSize = new QComboBox(this);
    cbxFontSize->setObjectName(QStringLiteral("cbxFontSize"));
    cbxFontSize->setEditable(true);
    for (int size : QFontDatabase::standardSizes())
        cbxFontSize->addItem(QString::number(size));
    spnBorderWidth = new QSpinBox(this);
    spnBorderWidth->setObjectName(QStringLiteral("spnBorderWidth"));
    // The spin box brings a loaded value into this range too, so a width of 8 would be shown as 5.
    spnBorderWidth->setRange(1, 5);
    form->addRow(QStringLiteral("Font"), cbxFont);
    form->addRow(QStringLiteral("Size"), cbxFontSize);
    form->addRow(QStringLiteral("Panel Separator Width"), spnBorderWidth);
    layout->addLayout(form);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral("These settings are for development purposes only.  They will be removed from the \n"
                                       "final product.\n"));
    layout->addWidget(Memo1);
    Button1 = new QPushButton(QStringLiteral("Restore Defaults"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // With auto-default off, Enter still presses OK while this button has the focus.
    Button1->setAutoDefault(false);
    layout->addWidget(Button1, 0, Qt::AlignLeft);
    auto *buttons = new QDialogButtonBox(this);
    btnOK1 = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnOK1->setObjectName(QStringLiteral("btnOK1"));
    btnOK1->setDefault(true);
    btnCancel1 = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnCancel1->setObjectName(QStringLiteral("btnCancel1"));
    layout->addWidget(buttons);
    connect(Button1, &QPushButton::clicked, this, &TdlgHvPrefs::Button1Click);
    // OK is not connected to btnOK1Click, because ShowHvPrefs calls that after the dialog has
    // closed; connecting it as well would apply the settings twice.
    connect(btnOK1, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel1, &QPushButton::clicked, this, &QDialog::reject);
    // Has to come last, since it writes into the fields created above.
    LoadSettings();
}

void TdlgHvPrefs::LoadSettings()
{
    TZynProblem *problem = FPanel.Problem();
    spnBorderWidth->setEnabled(problem != nullptr);
    if (problem)
        spnBorderWidth->setValue(problem->SeparatorWidth);
    const RichStyleSheet &style = FPanel.GetStyle();
    // The first text style stands for the base font. With an empty sheet the font fields stay as
    // they were built, and btnOK1Click skips the font by the same test.
    if (!style.TextStyles.empty()) {
        cbxFont->setEditText(style.TextStyles[0].FontName);
        cbxFontSize->setEditText(QString::number(style.TextStyles[0].Size));
    }
}

// The width is set even while its field is disabled, which does no harm: btnOK1Click ignores it
// when there is no problem.
void TdlgHvPrefs::Button1Click()
{
    cbxFont->setEditText(QStringLiteral("Times New Roman"));
    cbxFontSize->setEditText(QStringLiteral("11"));
    spnBorderWidth->setValue(1);
}

void TdlgHvPrefs::btnOK1Click()
{
    if (FPanel.Problem()) {
        FPanel.Problem()->SeparatorWidth = spnBorderWidth->value();
        FPanel.SeparatorWidth = spnBorderWidth->value();
    }
    RichStyleSheet &style = FPanel.EditStyle();
    if (!style.TextStyles.empty()) {
        // This must be a copy taken before the edits: a reference would change along with the
        // sheet, and the comparisons with the problem's own fonts below would no longer see the
        // old values.
        const RichTextStyle was = style.TextStyles[0];
        RichTextStyle &now = style.TextStyles[0];
        if (!cbxFont->currentText().trimmed().isEmpty())
            now.FontName = cbxFont->currentText().trimmed();
        bool ok = false;
        // Text that is not a whole number, such as "12pt", leaves ok false and the size unchanged;
        // so do zero and negative sizes.
        const int size = cbxFontSize->currentText().trimmed().toInt(&ok);
        if (ok && size > 0)
            now.Size = size;
        // The problem shown has its own copy of the sheet: it takes the
        // change where its document left the panel's font as it was.
        if (TZynProblem *problem = FPanel.Problem()) {
            RichStyleSheet &own = problem->StyleSheet();
            if (!own.TextStyles.empty()) {
                // Name and size are judged apart. When the panel goes from 11 to 14, a problem
                // whose first style is 11 follows to 14, while one whose document set 16 keeps 16
                // and may still take the new font name.
                RichTextStyle &first = own.TextStyles[0];
                if (first.FontName == was.FontName)
                    first.FontName = now.FontName;
                if (first.Size == was.Size)
                    first.Size = now.Size;
            }
        }
    }
    // The problem shown is laid out again as it stands: it is not read
    // again from its file (a test item's is gone), and what the student
    // typed stays.
    if (TZynProblem *problem = FPanel.Problem()) {
        // The typed answers are stored first because the next call lays the problem out anew.
        problem->StoreAnswers();
        FPanel.RedisplayProblem();
    }
}

// Describes the fields as they stand now, including edits not yet applied.
QString TdlgHvPrefs::Text() const
{
    return QStringLiteral("Font: %1\nSize: %2\nPanel Separator Width: %3%4")
        .arg(cbxFont->currentText(), cbxFontSize->currentText())
        .arg(spnBorderWidth->value())
        .arg(spnBorderWidth->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
}

// These have to match the button captions, which Trigger compares with.
QStringList TdlgHvPrefs::Actions() const
{
    return {QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("Restore Defaults")};
}

bool TdlgHvPrefs::Trigger(const QString &Action)
{
    for (QPushButton *button : {btnOK1, btnCancel1, Button1})
        if (button->text().compare(Action, Qt::CaseInsensitive) == 0) {
            // A click runs the same connections as the mouse does, so a script's answer closes the
            // dialog or resets the fields in the same way.
            button->click();
            return true;
        }
    return false;
}

// The dialog lives on the stack until this returns, so its fields can still be read after the
// modal run. It is destroyed before its parent panel and so is not deleted a second time.
int ShowHvPrefs(TZynProblemPanelBase &Panel)
{
    TdlgHvPrefs dialog(Panel, &Panel);
    const int result = Panel.GetPrompt().RunModal(dialog);
    if (result == QDialog::Accepted)
        dialog.btnOK1Click();
    return result;
}
