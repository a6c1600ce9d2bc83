/*
 * Lays out the chosen template buttons in two columns between Undo and the More and Help buttons,
 * and turns clicks into operations on the attached editor. Clicks from this palette and from the
 * More window meet in ButtonClick, which checks editor and focus before it looks up the entry by
 * caption. SetEditor connects the editor's undo reports to the Undo button and passes the editor
 * on to the More window. That window is created on first use, and the background is cached until
 * the size changes or the panel mode is set.
 */
#include "equation/frmToolPalette.h"

#include "equation/KivEqEditor.h"
#include "platform/KivImageButton.h"
#include "equation/dmPalette.h"
#include "equation/frmMorePalette.h"
#include "platform/Color.h"
#include "platform/Prompt.h"
#include "platform/Bitmap32.h"
#include "platform/RoundedPolyline.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace {

// A button of the palette's own whose faces are drawn when it first shows.
TKivImageButton *fixedButton(QWidget *parent, const QImage &(TdmPalette::*strip)() const, int width, int x, int y)
{
    // The button gets a function instead of an image, so building a palette does not draw the
    // strip; the explicit size stands in for what the image would tell.
    auto *b = new TKivImageButton(parent);
    b->SetFaces([strip] { return (TdmPalette::Instance().*strip)(); }, {0, 1, 2, 3},
                QSize(width, TdmPalette::StripHeight));
    b->move(x, y);
    return b;
}

} // namespace

TfrmToolPalette::TfrmToolPalette(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmToolPalette"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    FUndoButton = fixedButton(this, &TdmPalette::UndoStrip, 54, 5, 6);
    FMoreButton = fixedButton(this, &TdmPalette::More, 34, 5, 6);
    FHelpButton = fixedButton(this, &TdmPalette::Help, 20, 39, 6);
    FHelpButton->setToolTip(QStringLiteral("Help"));
    for (TKivImageButton *b : {FUndoButton, FMoreButton, FHelpButton})
        connect(b, &QAbstractButton::clicked, this, [this, b] { FixedButtonClick(b); });
    BuildButtons({});
    UpdateButtons();
}

TfrmToolPalette::~TfrmToolPalette()
{
    // Clears the handler that captured this palette, since the editor may outlive it. The More
    // window is a child and still exists here, so it can be told as well.
    SetEditor(nullptr);
}

QList<TKivImageButton *> TfrmToolPalette::TemplateButtons() const
{
    QList<TKivImageButton *> list;
    // Undo, More and Help are direct children of the same type, so only the tag tells the template
    // buttons apart.
    for (TKivImageButton *b : findChildren<TKivImageButton *>(Qt::FindDirectChildrenOnly)) {
        if (b->Tag() == TemplateTag)
            list.append(b);
    }
    return list;
}

// Names select buttons but do not order them; the order is by group and then by table row. For
// "sqrt", "OVER", "over" and "foo" the result is over, then sqrt: the repeat is dropped here and
// the unknown name matches no row. Old buttons are deleted at once, so do not call this from a
// template button's click.
void TfrmToolPalette::BuildButtons(const QStringList &names)
{
    for (TKivImageButton *b : TemplateButtons())
        delete b;
    // Sorted, case-insensitive, without duplicates.
    QStringList list;
    for (const QString &n : names) {
        if (!list.contains(n, Qt::CaseInsensitive))
            list.append(n);
    }
    int x = 5, y = FUndoButton->y() + FUndoButton->height() + 4;
    int count = 0, bottom = y;
    for (int group = 0; group < TdmPalette::GroupCount; ++group) {
        for (int i = 0; i < TdmPalette::TableCount(); ++i) {
            const TPaletteButton &entry = TdmPalette::Table()[i];
            if (entry.Group != group)
                continue;
            const QString name = QString::fromLatin1(entry.Name);
            qsizetype found = -1;
            for (qsizetype k = 0; k < list.size(); ++k) {
                if (list[k].compare(name, Qt::CaseInsensitive) == 0) {
                    found = k;
                    break;
                }
            }
            if (found < 0)
                continue;
            list.removeAt(found);
            auto *b = new TKivImageButton(this);
            b->SetCaption(name);
            // The faces' strip is made with the first button: a palette
            // without buttons (as every panel makes one) needs none.
            b->SetFaces(TdmPalette::Instance().Faces(entry), entry.Faces);
            b->SetTag(TemplateTag);
            b->move(x, y);
            connect(b, &QAbstractButton::clicked, this, [this, b] { ButtonClick(b); });
            b->show();
            bottom = y + b->height();
            // An even count fills the left column at x = 5 and moves to x = 32; an odd count fills
            // the right one and starts the next row 27 pixels lower.
            if (count % 2 == 1) {
                y += TdmPalette::ButtonSize;
                x = 5;
            } else {
                x += TdmPalette::ButtonSize;
            }
            ++count;
        }
    }
    // More and Help follow the last row. With no template buttons, bottom is still the starting y,
    // so they sit just below Undo.
    FMoreButton->move(FMoreButton->x(), bottom + 4);
    FHelpButton->move(FHelpButton->x(), FMoreButton->y());
    resize(FHelpButton->x() + FHelpButton->width() + 3, FHelpButton->y() + FHelpButton->height() + 4);
    // New buttons need the current enabled state, which depends on the editor.
    UpdateButtons();
}

void TfrmToolPalette::BuildDefaultButtons()
{
    BuildButtons(TdmPalette::DefaultButtons());
}

void TfrmToolPalette::ButtonClick(TKivImageButton *sender)
{
    if (!sender)
        return;
    if (!FEditor && !FAlwaysEnabled)
        return;
    // With FAlwaysEnabled set, buttons can be clicked with no editor attached; the owner may then
    // supply one at the last moment. If it leaves the pointer null, the click does nothing.
    if (!FEditor && FOnGetEditor) {
        TKivEqEditor *supplied = nullptr;
        FOnGetEditor(*this, supplied);
        FEditor = supplied;
    }
    // Tested after the callback, so a supplied editor needs the focus too. Palette buttons must
    // therefore not take the focus when clicked, or no click would get past this line.
    if (!FEditor || QApplication::focusWidget() != FEditor)
        return;
    const TPaletteButton *entry = TdmPalette::Instance().FindButton(sender->Caption());
    if (!entry) {
        const QString text = QStringLiteral("Button type ") + sender->Caption() + QStringLiteral(" not yet implemented.");
        if (FPrompt)
            FPrompt->ShowMessage(PromptKind::Information, text);
        else
            qWarning("%s", qPrintable(text));
        return;
    }
    TdmPalette::Apply(*entry, *FEditor);
}

void TfrmToolPalette::UpdateButtons()
{
    // FEditor is a QPointer and turns null when the editor is destroyed, so this test holds even
    // if nobody detached it. Undo ignores FAlwaysEnabled, as it needs an editor with something to
    // undo.
    const bool enabled = FEditor || FAlwaysEnabled;
    FMoreButton->setEnabled(enabled);
    for (TKivImageButton *b : TemplateButtons())
        b->setEnabled(enabled);
    FUndoButton->setEnabled(FEditor && FEditor->CanUndo());
}

void TfrmToolPalette::SetEditor(TKivEqEditor *editor)
{
    if (editor == FEditor)
        return;
    // The old editor no longer reports to this palette.
    if (FEditor)
        FEditor->OnUndoChanged = nullptr;
    // The order matters: the old editor's handler is removed while FEditor still points to it, and
    // the new one is connected only after the switch. The handler reports later changes only, so
    // the present undo state is fetched once by hand.
    FEditor = editor;
    UpdateButtons();
    if (FEditor) {
        FEditor->OnUndoChanged = [this](TKivEqEditor &e) { EditorUndoChanged(e); };
        EditorUndoChanged(*FEditor);
    } else {
        FUndoButton->setEnabled(false);
    }
    // Nothing is passed on while the More window itself holds the focus, so it is not hidden in
    // the middle of being used.
    if (FMorePalette && QApplication::focusWidget() != FMorePalette)
        FMorePalette->SetEditor(FEditor);
}

void TfrmToolPalette::EditorUndoChanged(TKivEqEditor &editor)
{
    FUndoButton->setEnabled(editor.CanUndo());
}

void TfrmToolPalette::FixedButtonClick(TKivImageButton *sender)
{
    if (sender == FUndoButton) {
        if (FEditor)
            FEditor->Undo();
    } else if (sender == FMoreButton) {
        ShowMorePalette();
    } else if (sender == FHelpButton) {
        DoHelp();
    }
}

// The button names are read only when the window is first made, so SetMoreButtons has to come
// before that. Later calls reuse the window with its position and buttons.
void TfrmToolPalette::ShowMorePalette()
{
    if (!FMorePalette) {
        FMorePalette = new TfrmMorePalette(this);
        if (FMoreNames)
            FMorePalette->SetButtons(*FMoreNames);
        else
            FMorePalette->SetDefaultButtons();
        FMorePalette->OnButtonClick = [this](TKivImageButton *b) { ButtonClick(b); };
    }
    FMorePalette->SetEditor(FEditor);
    // Tested after SetEditor, because that call may itself have shown the window or hidden it.
    if (FMorePalette->isHidden())
        FMorePalette->show();
}

void TfrmToolPalette::DoHelp()
{
    if (OnHelp)
        OnHelp(*this);
}

void TfrmToolPalette::SetMoreButtons(const QStringList &names)
{
    if (!FMoreNames)
        FMoreNames = std::make_unique<QStringList>();
    *FMoreNames = names;
    // An empty list counts as no choice, so the More window falls back to the full table.
    if (FMoreNames->isEmpty())
        FMoreNames.reset();
}

void TfrmToolPalette::SetHelpEnabled(bool value)
{
    FHelpButton->setEnabled(value);
}

void TfrmToolPalette::SetAlwaysEnabled(bool value)
{
    FAlwaysEnabled = value;
    UpdateButtons();
}

void TfrmToolPalette::SetOnGetEditor(std::function<void(TfrmToolPalette &, TKivEqEditor *&)> event)
{
    FOnGetEditor = std::move(event);
}

void TfrmToolPalette::SetPanelMode(bool)
{
    // The cache check compares sizes only, so dropping the image is what makes a changed parent
    // colour show up.
    FBackground = QImage();
    update();
}

void TfrmToolPalette::PaintBackground()
{
    if (FBackground.isNull() || FBackground.size() != size()) {
        const QWidget *p = parentWidget();
        const QColor face = p ? p->palette().color(QPalette::Window) : palette().color(QPalette::Window);
        Bitmap32 bitmap(std::min(width(), Bitmap32::MaxSide), std::min(height(), Bitmap32::MaxSide));
        // The parent's window colour fills the whole bitmap first, so that what lies outside the
        // rounded corners blends into the surroundings.
        bitmap.Clear(Color32(face.red(), face.green(), face.blue(), face.alpha()));
        const TFixed w = FixedFromInt(bitmap.Width()), h = FixedFromInt(bitmap.Height());
        const TFixed r = FixedFromInt(6);
        // Corners run clockwise from the top left; the radius of 6 stands second and third, for
        // the two on the right.
        DrawRoundedPolyline(bitmap, {{0, 0}, {w, 0}, {w, h}, {0, h}}, {0, r, r, 0}, Color32(159, 189, 214), 5, true,
                            TPolyFillMode::pfAlternate);
        FBackground = bitmap.Image();
    }
}

void TfrmToolPalette::paintEvent(QPaintEvent *)
{
    PaintBackground();
    QPainter p(this);
    p.drawImage(0, 0, FBackground);
}
