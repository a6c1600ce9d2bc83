/*
 * Provides the bordered box an essay is written in: a rich-text editor that fills the panel, with
 * equation editors embedded as control items. Content leaves through SaveText and enters through
 * LoadText as XML in which each equation is an item named "$EQ" carrying its editor's markup; undo
 * and redo use the same markup. An edit of the text first fits the box's height, which may lay out
 * the surrounding view again, and is then handed to the essay for its other boxes. Equation
 * editors come from CreateEditor, whose callbacks report focus, size and content back to the
 * control.
 */
#include "objects/ZynEssayControl.h"

#include "engine/RichViewXML.h"
#include "engine/ZynProblem.h"
#include "engine/ZynRVControlItemInfo.h"
#include "engine/ZynRVSymbolItemInfo.h"
#include "engine/ZynRichViewEdit.h"
#include "equation/KivEqDocument.h"
#include "equation/frmToolPalette.h"
#include "objects/ZynEqControls.h"
#include "objects/ZynEssay.h"
#include "platform/RichDocument.h"
#include "platform/RichTextItem.h"
#include "platform/RichWidgetControl.h"
#include "utils/Error.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// Ties an item to an equation on loading and on undo. Answers already saved carry this name, so
// with another one their equations would be dropped on loading.
const QString kEquationName = QStringLiteral("$EQ");
constexpr int kBorder = 1;

// Re-entry guard of a flag.
class FlagGuard {
public:
    // The flag is not counted: a nested guard would clear it at its own end, while the outer one
    // still runs. Test the flag before making a guard, as AdjustHeight does.
    explicit FlagGuard(bool &Flag) : FFlag(Flag) { FFlag = true; }
    ~FlagGuard() { FFlag = false; }
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    bool &FFlag;
};

TZynEqEditor *equationEditorOf(const RichControlItem &Item)
{
    // Null for an item without a control and for a control that is no equation editor, so loops
    // over all items can use it directly.
    return Item.Control ? dynamic_cast<TZynEqEditor *>(Item.Control->widget()) : nullptr;
}

} // namespace

TZynEssayControl::TZynEssayControl(TZynEssay *Essay, const QString &Kind, std::shared_ptr<RichStyleSheet> StyleSheet,
                                   QWidget *Parent)
    : QWidget(Parent), FEssay(Essay), FKind(Kind)
{
    setMinimumHeight(MinHeight);
    resize(MinHeight * 2, MinHeight);
    setAutoFillBackground(false);
    FEdit = new TZynRichViewEdit(std::move(StyleSheet), this);
    FEdit->setVScrollBarVisible(false);
    FEdit->setGeometry(rect().adjusted(kBorder, kBorder, -kBorder, -kBorder));
    if (TZynProblem *problem = FEssay ? FEssay->Problem() : nullptr)
        FEdit->setLayoutMetrics(&problem->GetFontMetrics());
    // Height comes first, then the copy to the essay's other boxes. Changes inside an equation do
    // not rely on this signal; CreateEditor connects those separately.
    QObject::connect(FEdit, &RichEditView::contentChanged, this, [this] {
        AdjustHeight();
        if (FEssay)
            FEssay->ShowInOtherPlaces(*this);
    });
    FEdit->installEventFilter(this);
    // Undo and redo take editors out and put them back with their markup.
    FEdit->editor().Hooks.SaveControl = [](const RichControlItem &Item) {
        TZynEqEditor *editor = equationEditorOf(Item);
        return editor ? editor->GetText() : QString();
    };
    FEdit->editor().Hooks.RestoreControl = [this](const RichControlItem &Item,
                                                  const QString &Data) -> std::unique_ptr<RichControl> {
        if (Item.Text != kEquationName)
            return nullptr;
        TZynEqEditor *editor = CreateEditor();
        try {
            // Markup that cannot be read still brings an editor back, with the error as its
            // tooltip, so undo keeps a place for the equation.
            editor->SetText(Data);
        } catch (const TarnwellError &e) {
            editor->setToolTip(e.message());
        }
        return std::make_unique<RichWidgetControl>(editor);
    };
}

TZynEssayControl::~TZynEssayControl() = default;

// ---- embedded editors ----

TZynEqEditor *TZynEssayControl::CreateEditor()
{
    // The viewport is the parent, so Qt destroys the editor with the box even if no item ever
    // takes it. It is hidden until it has a place in the text.
    auto *editor = new TZynEqEditor(FEdit->viewport());
    editor->hide();
    TKivEqDocument &doc = editor->EqDocument();
    TZynProblem *problem = FEssay ? FEssay->Problem() : nullptr;
    if (problem)
        doc.SetFontMetricsSource(&problem->GetFontMetrics());
    editor->SetAutoSize(true);
    // Equations are written at the size of the answer's text.
    editor->SetEqFont(ViewTextFont(FEdit));
    doc.SetUseSymbolFont(false);
    editor->SetColor(clWhite);
    editor->SetBevelColors(clWhite, clWhite);
    editor->SetHighlightColor(clHighlight);
    doc.SetItalicizeVariables(false);
    doc.SetNumberCOlor(0xFF0000);
    doc.SetVarCOlor(0xFF00FF);
    doc.SetUnMatchedParenColor(255);
    doc.SetInterpretFunctions(false);
    doc.SetContainer(editor);
    // Authoring: superscripts and subscripts are never refused.
    doc.SetEditable(true);
    doc.SetAuthoring(true);
    // Runs after the fixed settings above, so whatever it sets for the problem overrides them.
    ApplyProblemSettings(doc, problem);
    // Only the state at creation is taken here; SetReadOnlyLook passes later changes on to the
    // editors in the text.
    editor->SetReadOnly(FEdit->isReadOnly());
    editor->setFocusPolicy(Qt::StrongFocus);
    editor->OnEnter = [this](TKivEqEditor &Sender) {
        if (auto *e = dynamic_cast<TZynEqEditor *>(&Sender))
            EditorEnter(*e);
    };
    editor->OnResize = [this](TKivEqEditor &Sender) {
        if (auto *e = dynamic_cast<TZynEqEditor *>(&Sender))
            EditorResized(*e);
    };
    // Typing in an equation is reported to the problem and copied to the other boxes from here.
    editor->OnChanged = [this](TKivEqEditor &) {
        if (TZynProblem *p = FEssay ? FEssay->Problem() : nullptr)
            p->AnswerChanged();
        if (FEssay)
            FEssay->ShowInOtherPlaces(*this);
    };
    editor->installEventFilter(this);
    return editor;
}

bool TZynEssayControl::eventFilter(QObject *Watched, QEvent *Event)
{
    // Ctrl+E in the text puts an equation at the caret, as a button of the
    // palette does: the keys write it as in an answer field.
    if (Watched == FEdit && (Event->type() == QEvent::ShortcutOverride || Event->type() == QEvent::KeyPress)
        && !FEdit->isReadOnly()) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        // The keypad bit is masked out and the rest must be exactly Ctrl, so Ctrl+Shift+E passes
        // through.
        if (key->key() == Qt::Key_E && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            // Accepting the ShortcutOverride makes Qt deliver the combination as a key press
            // instead of firing a shortcut. The equation is inserted on the KeyPress alone, or one
            // stroke could insert two.
            Event->accept();
            if (Event->type() == QEvent::KeyPress) {
                // The equation goes after what is selected, never in its
                // place: a key never takes the student's text away.
                FEdit->setCaret(std::max(FEdit->caret(), FEdit->anchor()));
                // With a selection between 3 and 8 the caret now stands at 8, whichever end it was
                // drawn from.
                InsertEditorAtCaret();
            }
            return true;
        }
    }
    // Tab and Shift+Tab in the text leave the essay, its equations too, as
    // they leave an essay without one: the keys go to the page, where
    // Enter hands the essay in (the status line says so). An equation is
    // reached with the mouse, or made with Ctrl+E.
    if (Watched == FEdit && Event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // Qt usually reports Shift+Tab as Backtab, but Tab with the Shift modifier is accepted as
        // the same step back.
        const bool back = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && mods == Qt::ShiftModifier);
        if (back || (key->key() == Qt::Key_Tab && mods == Qt::NoModifier)) {
            QWidget *w = FEdit;
            // Follows the focus chain until it returns to the text box, which means that nothing
            // else can take the focus; the key is then handled as usual. The limit ends the walk
            // should the chain never come back.
            for (int n = 0; n < 10000; ++n) {
                w = back ? w->previousInFocusChain() : w->nextInFocusChain();
                if (!w || w == FEdit)
                    break;
                // Passes over the panel, everything inside it, the equation editors included, and
                // widgets of other windows.
                if (w == this || isAncestorOf(w) || w->window() != window())
                    continue;
                if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
                    w->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
                    return true;
                }
            }
        }
    }
    // Enter in an equation of the essay goes back to the text, as the
    // text's own Enter starts a line: neither hands the essay in.
    const bool keyEvent = Event->type() == QEvent::ShortcutOverride || Event->type() == QEvent::KeyPress;
    if (keyEvent && !FEdit->isReadOnly() && dynamic_cast<TZynEqEditor *>(Watched)) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Shift+Enter counts as Enter, while Enter with Ctrl or Alt is left to the editor and the
        // page.
        if (enter && !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
            Event->accept();
            if (Event->type() == QEvent::KeyPress)
                FEdit->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    // The event is only observed: it goes on to the editor, which still handles its own loss of
    // focus.
    if (Event->type() == QEvent::FocusOut)
        if (auto *editor = dynamic_cast<TZynEqEditor *>(Watched))
            EditorExit(*editor);
    return QWidget::eventFilter(Watched, Event);
}

void TZynEssayControl::EditorEnter(TZynEqEditor &Editor)
{
    FFocusedEditor = &Editor;
    Editor.SetColor(fromQColor(FocusedEditorColour()));
    const TColor grey = fromQColor(ReadOnlyBorderColour());
    Editor.SetBevelColors(grey, grey);
}

void TZynEssayControl::EditorExit(TZynEqEditor &Editor)
{
    Editor.SetColor(clWhite);
    Editor.SetBevelColors(clWhite, clWhite);
    // Another editor may already have been entered when this one is left; its entry must not be
    // wiped.
    if (FFocusedEditor == &Editor)
        FFocusedEditor = nullptr;
}

void TZynEssayControl::EditorResized(TZynEqEditor &Editor)
{
    (void)Editor;
    // The item that holds the editor is measured again with the text.
    FEdit->format();
    AdjustHeight();
}

void TZynEssayControl::CreateEditorForPalette(TfrmToolPalette &Sender, TKivEqEditor *&Editor)
{
    (void)Sender;
    Editor = InsertEditorAtCaret();
}

TZynEqEditor *TZynEssayControl::InsertEditorAtCaret()
{
    TZynEqEditor *Editor = nullptr;
    // The insertion takes ownership of the editor and may destroy it on failure. The pointer is
    // then null, and the delete in the handler does nothing.
    QPointer<TZynEqEditor> made;
    try {
        // Thrown to reach the handler below, so a locked box ends like any other failure: no
        // editor and no exception for the caller.
        if (FEdit->isReadOnly())
            throw TarnwellError(QStringLiteral("The answer box takes no input now."));
        made = CreateEditor();
        // The item takes the text style at the lower end of the selection.
        const int style = FEdit->editor().textStyleAt(std::min(FEdit->caret(), FEdit->anchor()));
        auto item = std::make_unique<TZynRVControlItemInfo>(style, RichVAlign::Baseline,
                                                            std::make_unique<RichWidgetControl>(made.data()));
        item->Text = kEquationName;
        if (!FEdit->insertItemAtCaret(std::move(item)) || !made)
            throw TarnwellError(QStringLiteral("The equation could not be put into the answer box."));
        made->setFocus(Qt::OtherFocusReason);
        // Called directly as well, so the colours and FFocusedEditor are right even if no focus
        // event arrives, as in a window that is not active.
        EditorEnter(*made);
        Editor = made.data();
    } catch (const std::exception &) {
        // The box stays as it was; the palette gets no editor.
        delete made.data();
        FFocusedEditor = nullptr;
        Editor = nullptr;
    }
    return Editor;
}

// ---- content ----

QString TZynEssayControl::SaveText()
{
    TZynProblem *problem = FEssay ? FEssay->Problem() : nullptr;
    // The XML refers to styles by name alone, so two styles sharing a name could not be told apart
    // on loading.
    if (problem)
        problem->MakeStyleNamesUnique(&FEdit->richStyleSheet());
    TRichViewXML writer;
    writer.RichView = &FEdit->document();
    writer.SaveBackground = false;
    // Only style names are written, not the styles, so an answer takes its look from the sheet of
    // the box that loads it.
    writer.SaveStyles = false;
    writer.SaveStyleNames = true;
    writer.UseStyleNames = true;
    writer.OnSaveControl = [](const QString &, RichControl *Control) {
        auto *editor = Control ? dynamic_cast<TZynEqEditor *>(Control->widget()) : nullptr;
        return editor ? editor->GetText() : QString();
    };
    writer.OnUnknownItem = [](const RichItemList &Data, int, const RichItem &Item, TXMLTag &Node) {
        TZynRVSymbolItemInfo::WriteXmlTag(Data, Item, Node);
    };
    return writer.SaveToString();
}

void TZynEssayControl::LoadText(const QString &Text)
{
    TZynProblem *problem = FEssay ? FEssay->Problem() : nullptr;
    TRichViewXML reader;
    reader.RichView = &FEdit->document();
    // An answer comes from outside: no picture files, no styles of its own.
    reader.BaseFilePath.clear();
    reader.StyleLoadingMode = slmIgnore;
    reader.LoadBackground = false;
    reader.OnLoadControl = [this, problem](QString &Name, const QString &Data) -> std::unique_ptr<RichControl> {
        if (Name != kEquationName)
            return nullptr;
        TZynEqEditor *editor = CreateEditor();
        try {
            // An equation that fails to parse keeps its place as an editor whose tooltip tells the
            // error, and the rest of the answer goes on loading.
            editor->SetText(Data);
        } catch (const TarnwellError &e) {
            const QString message = QStringLiteral("Error parsing expression:%1\r\n%2").arg(Data, e.message());
            editor->setToolTip(message);
            if (problem)
                problem->DebugLog(message);
        }
        return std::make_unique<RichWidgetControl>(editor);
    };
    reader.OnUnknownTag = [problem](const TXMLTag &Tag, RichItemList &Data, int, QString &ItemText) {
        return problem ? problem->LoadSymbolTag(Tag, Data, ItemText) : nullptr;
    };
    // A picture that cannot be used leaves an empty place, not a lost answer.
    reader.OnItemError = [problem](const TXMLTag &, const QString &Message) -> std::unique_ptr<RichItem> {
        if (problem)
            problem->Messages.append(QStringLiteral("[Warning] ") + Message);
        auto item = std::make_unique<RichTextItem>(0);
        // Keeps the placeholder in the paragraph of the item before it, so a lost picture does not
        // break the line.
        item->SameAsPrev = true;
        return item;
    };
    try {
        reader.LoadFromString(Text);
    } catch (const std::exception &e) {
        // The failure ends here as a warning, and the layout below still runs on whatever was
        // read. A problem can only come from an essay, so FEssay is not null in this branch.
        if (problem)
            problem->Messages.append(QStringLiteral("[Warning] The answer of essay %1 cannot be read in full: %2")
                                         .arg(FEssay->Name(), QString::fromUtf8(e.what())));
    }
    FEdit->format();
    FEdit->documentReplaced();
    AdjustHeight();
}

void TZynEssayControl::ClearAndLoad(const QString &Text)
{
    // LoadText adds to what the box holds, so without this the old text would stay in front of the
    // new.
    FEdit->clear();
    LoadText(Text);
}

void TZynEssayControl::SetReadOnlyLook(bool ReadOnly)
{
    FEdit->setReadOnly(ReadOnly);
    TZynProblem *problem = FEssay ? FEssay->Problem() : nullptr;
    FBorderColour = ReadOnly || !problem ? ReadOnlyBorderColour() : toQColor(problem->ActiveBorderColor);
    RichDocument &doc = FEdit->document();
    // Equation editors have a read-only state of their own; without this loop they could still be
    // typed in inside a locked box.
    for (int i = 0; i < doc.count(); ++i)
        if (auto *item = dynamic_cast<RichControlItem *>(doc.item(i)))
            if (TZynEqEditor *editor = equationEditorOf(*item))
                editor->SetReadOnly(ReadOnly);
    update();
}

// ---- size ----

int TZynEssayControl::BoxClientHeight() const
{
    // At the minimum size the editor is 148 pixels high, 150 less the two borders; a shown scroll
    // bar of 17 would leave 131.
    return FEdit->height() - (FEdit->scrollBarShown(Qt::Horizontal) ? FEdit->horizontalScrollBar()->height() : 0);
}

void TZynEssayControl::AdjustHeight()
{
    // The resize below leads through resizeEvent back into this method; the flag stops that inner
    // call.
    if (FAdjusting)
        return;
    const FlagGuard guard(FAdjusting);
    TZynProblem *problem = FEssay ? FEssay->Problem() : nullptr;
    // Reported ahead of the size tests, so an edit that leaves the height alone is reported too.
    if (problem)
        problem->AnswerChanged();
    // A box not on screen yet has not taken on its new width: its text is
    // measured at the width it will be shown at, not the one it was made at.
    if (!FEdit->applyPendingResize() && !FEdit->layoutCurrent())
        FEdit->format();
    const int wanted = FEdit->documentHeight() + FEdit->smallStep() + (FEdit->canScrollHorizontally() ? 20 : 0);
    const int client = BoxClientHeight();
    if (wanted == client)
        return;
    // Short texts leave a box of minimum size alone: 100 wanted against a client height of 148
    // changes nothing.
    if (wanted <= MinHeight && client <= MinHeight)
        return;
    // The borders are added back: 300 wanted gives a box of 302, whose editor is then 300 high, so
    // the next call finds them equal. When text is deleted and 100 is wanted, the box shrinks to
    // its minimum of 150.
    resize(width(), std::max(minimumHeight(), wanted + 2 * kBorder));
    LayoutBox();
    // The view around the box has to lay out its own text again for the new height, and the
    // problem's layout and input marker follow, except in print.
    if (RichView *view = FindRichView(parentWidget())) {
        view->format();
        if (problem && !problem->Printing) {
            problem->UpdateLayout();
            problem->UpdateInputMarker();
        }
    }
}

void TZynEssayControl::LayoutBox()
{
    const QRect inside = rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
    if (FEdit->geometry() != inside)
        FEdit->setGeometry(inside);
}

void TZynEssayControl::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    // The editor gets its new width before the height is measured, since the width decides where
    // lines wrap.
    LayoutBox();
    AdjustHeight();
}

void TZynEssayControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(FBorderColour);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
    // hence the reduction: a box 300 wide has its edges at 0 and 299.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
