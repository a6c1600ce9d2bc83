/*
 * Holds an equation's root row together with its options, its text cache and its list of embedded
 * controls. SetText clears the old content and lets the parser append nodes, and a syntax error
 * leaves through RaiseParseError as an exception. Option setters that affect the look call
 * Invalidate, and Paint lays the whole equation out before drawing it. For an undo, TakeControls
 * detaches the live controls before the content is replaced, and RelistControls hands them to the
 * new nodes by name.
 */
#include "equation/KivEqDocument.h"
#include "platform/TextExcerpt.h"
#include "equation/KivEqChar.h"
#include "equation/KivEqObject.h"
#include "equation/KivEqOp.h"
#include "equation/KivEqParen.h"
#include "equation/KivEqParser.h"
#include "equation/KivEqText.h"
#include "equation/KivEqUtils.h"
#include "utils/Error.h"
#include "utils/Win1252.h"
#include "utils/KivStrUtils.h"

#include <QWidget>

namespace {

// The order here is free, since the constructor passes each name through addSorted.
const char *const kDefaultFunctions[] = {
    "abs", "sin", "cos", "tan", "arcsin", "arccos", "arctan", "sinh", "cosh", "tanh",
    "arcsinh", "arccosh", "arctanh", "ln", "log", "exp", "e", "i", "sec", "csc",
    "cot", "arcsec", "arccsc", "arccot", "csch", "sech", "coth", "arccoth", "arcsech", "arccsch",
};

// Adds a name to a list kept sorted without case, ignoring duplicates.
void addSorted(QStringList &list, const QString &name)
{
    auto less = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    // The binary search needs a list already in this order. The first spelling stays: adding "Sin"
    // to a list with "sin" changes nothing.
    auto it = std::lower_bound(list.begin(), list.end(), name, less);
    if (it != list.end() && it->compare(name, Qt::CaseInsensitive) == 0)
        return;
    list.insert(it, name);
}

} // namespace

TKivEqDocument::TKivEqDocument()
{
    FSelfDocument = this;
    FFont = std::make_unique<Font>(KivEqDefaultFont());
    // Sorted once: every answer box and formula makes a document, and the
    // shared list is copied only when one document changes its own.
    static const QStringList defaults = [] {
        QStringList list;
        for (const char *name : kDefaultFunctions)
            addSorted(list, QLatin1String(name));
        return list;
    }();
    FFunctionList = defaults;
}

TKivEqDocument::~TKivEqDocument()
{
    // The links in both directions are cut before the children are freed, so no node being
    // destroyed still points to this document.
    for (TKivEqObject *object : FControls)
        object->FListedIn = nullptr;
    FControls.clear();
    FreeChildren();
}

// ---- text ----

void TKivEqDocument::SetText(const QString &text)
{
    if (FLastTextValid && text == FLastText)
        return;
    Clear();
    // Stored after Clear, which empties it, and before reading, because RaiseParseError takes its
    // excerpt from it.
    FLastText = text;
    // Until the whole text has been read the document does not show it, so a
    // failed read is tried (and reported) again the next time.
    FLastTextValid = false;
    ReadMarkup(text);
    FLastTextValid = true;
}

void TKivEqDocument::ReadMarkup(const QString &text)
{
    TKivEqParser parser;
    parser.SetDocument(this);
    parser.SetSource(text);
    // The handler throws, so the first error ends the parse and the exception passes through
    // SetText before the text is marked as valid.
    parser.SetOnError([this](const TKivEqParseError &error) { RaiseParseError(error.Message, error.Col); });
    parser.ParseEqMarkup();
}

void TKivEqDocument::RaiseParseError(const QString &message, int column) const
{
    // All three values go into one arg call: a "%2" inside the quoted markup stays plain text,
    // while chained calls would replace it. A column of 5 is reported as 4.
    throw TarnwellError(QStringLiteral("Error in expression: %1\r\n%2 near column %3")
                            .arg(ErrorExcerpt(FLastText, column - 1), message, QString::number(column - 1)));
}

void TKivEqDocument::Clear()
{
    // The loop below writes through the pointers still listed, so a node freed here must have left
    // FControls by then.
    TKivEqRow::Clear();
    for (TKivEqObject *object : FControls)
        object->FListedIn = nullptr;
    FControls.clear();
    FLastText.clear();
    FLastTextValid = true;
}

// ---- appearance ----

void TKivEqDocument::Paint(Canvas &canvas)
{
    // The whole equation laid out once; each node then only checks its own.
    EnsureLayout();
    CanvasStateSaver saver(canvas);
    // An equation is many short texts, mostly one character each.
    CanvasTextBatch batch(canvas);
    canvas.SetFont(GetFont());
    canvas.SetPenColor(GetFont().Color);
    TKivEqRow::Paint(canvas);
}

TextMetrics TKivEqDocument::GetTextMetrics() const
{
    return GetFontMetrics();
}

FontMetrics &TKivEqDocument::GetFontMetricsSource() const
{
    return FFontMetrics ? *FFontMetrics : screenFontMetrics();
}

// The document keeps the bare pointer and does not own it, so the source must outlive the
// document. Null returns to the screen's metrics.
void TKivEqDocument::SetFontMetricsSource(FontMetrics *metrics)
{
    if (metrics == FFontMetrics)
        return;
    FFontMetrics = metrics;
    Invalidate();
}

void TKivEqDocument::SetItalicizeVariables(bool value)
{
    if (value == FItalicizeVariables)
        return;
    FItalicizeVariables = value;
    Invalidate();
}

void TKivEqDocument::SetUseSymbolFont(bool value)
{
    if (value == FUseSymbolFont)
        return;
    FUseSymbolFont = value;
    Invalidate();
}

void TKivEqDocument::SetColorize(bool value)
{
    if (value == FColorize)
        return;
    FColorize = value;
    Invalidate();
}

void TKivEqDocument::SetInterpretFunctions(bool value)
{
    if (value == FInterpretFunctions)
        return;
    FInterpretFunctions = value;
    Invalidate();
}

void TKivEqDocument::SetFunctionList(const QStringList &list)
{
    // Built aside and assigned at the end, so a caller may pass this document's own
    // FunctionList().
    QStringList names;
    for (const QString &name : list)
        addSorted(names, name);
    FFunctionList = names;
}

QChar TKivEqDocument::GetCommaChar() const
{
    return FSIComma && FAllowCommaNumbers ? FSICommaChar : QLatin1Char(',');
}

// ---- editing ----

std::unique_ptr<TKivEqNode> TKivEqDocument::CreateNodeForChar(unsigned char ch) const
{
    // The order of the tests decides: an operator wins over the others, and the parentheses test
    // must precede the bracket test, or "(" would become a TKivEqParen even with FAllowNegParens
    // on.
    int op = 0;
    if (TypedOperator(ch, op))
        return std::make_unique<TKivEqOp>(op);
    // With negatives in parentheses the brackets are part of the number text.
    if (FAllowNegParens && (ch == '(' || ch == ')'))
        return std::make_unique<TKivEqText>(QString(QLatin1Char(char(ch))));
    if (IsBracketChar(QChar(ch)))
        return std::make_unique<TKivEqParen>(ch);
    if (ch == ' ') {
        // When the space is the digit separator it becomes number text, so a typed "12 345" can
        // stay one number.
        if (GetCommaChar() == QLatin1Char(' '))
            return std::make_unique<TKivEqText>(QStringLiteral(" "));
        return std::make_unique<TKivEqChar>(ch);
    }
    if (IsTypingRunChar(ch))
        return std::make_unique<TKivEqText>(QString(win1252::toUnicode(ch)));
    // What is left of printable ASCII becomes a single character node; control characters and
    // other bytes not taken above give none.
    if (ch >= '!' && ch <= '~')
        return std::make_unique<TKivEqChar>(ch);
    return nullptr;
}

QString TKivEqDocument::FormatNumber(const QString &mask, double x) const
{
    TNumberMask m = ParseNumberMask(mask);
    // These overwrite the fields of the parsed mask, so the document's SI settings win over the
    // mask.
    m.SIComma = FSIComma;
    m.SICommaChar = FSICommaChar;
    m.SICommaDecimal = FSICommaDecimal;
    return FormatNumberRec(m, currDollar, x);
}

// ---- embedded controls ----

QWidget *TKivEqDocument::Container() const
{
    // The cast holds because SetContainer, which takes a QWidget, is the only writer. The QPointer
    // turns null once the widget is destroyed.
    return static_cast<QWidget *>(FContainer.data());
}

void TKivEqDocument::SetContainer(QWidget *container)
{
    FContainer = container;
}

void TKivEqDocument::ListControl(TKivEqObject *object)
{
    // A node listed by another document (it moved here) leaves that list.
    if (object->FListedIn && object->FListedIn != this)
        object->FListedIn->UnlistControl(object);
    // Prevents duplicates and moves a node already listed to the end: listing a again in a, b, c
    // gives b, c, a. It also resets FListedIn, which is why that is set last.
    UnlistControl(object);
    FControls.push_back(object);
    object->FListedIn = this;
}

void TKivEqDocument::UnlistControl(TKivEqObject *object)
{
    auto it = std::find(FControls.begin(), FControls.end(), object);
    if (it != FControls.end())
        FControls.erase(it);
    // Only this document's own claim is dropped; a node listed elsewhere keeps its link.
    if (object->FListedIn == this)
        object->FListedIn = nullptr;
}

QWidget *TKivEqDocument::GetControl(int index)
{
    if (index < 0 || index >= GetControlCount())
        throw RangeError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FControls[size_t(index)]->GetControl();
}

void TKivEqDocument::SetControlOffset(QWidget *control, int offset)
{
    if (TKivEqObject *object = FindObjectByControl(control))
        object->SetOffset(offset);
}

TKivEqObject *TKivEqDocument::FindObjectByControl(QWidget *control)
{
    // Controls are made on demand; asking for them may call the host, so the
    // list is walked by index.
    for (size_t i = 0; i < FControls.size(); ++i) {
        TKivEqObject *object = FControls[i];
        // A null control matches nothing, though the walk still asks each node for its control. A
        // search can thus create controls for nodes ahead of the match.
        if (object->GetControl() == control && control)
            return object;
    }
    return nullptr;
}

QWidget *TKivEqDocument::CreateControl(const QString &name)
{
    // Without a handler the result is null even when the container is missing too; only a handler
    // makes the container necessary.
    if (!FOnCreateControl)
        return nullptr;
    if (!FContainer)
        throw TarnwellError(QStringLiteral("EqDocument needs a container to create a control."));
    return FOnCreateControl(*this, name);
}

std::unique_ptr<TKivEqNode> TKivEqDocument::Clone() const
{
    auto copy = std::make_unique<TKivEqDocument>();
    copy->FEditable = FEditable;
    copy->FEmptyBoxPen = FEmptyBoxPen;
    copy->FEmptyBoxBrush = FEmptyBoxBrush;
    copy->FFunctionList = FFunctionList;
    copy->FItalicizeVariables = FItalicizeVariables;
    // Both documents share the one metrics source, whereas the font is copied by value.
    copy->FFontMetrics = FFontMetrics;
    *copy->FFont = *FFont;
    for (const auto &child : FChildren)
        copy->Add(child->Clone());
    return copy;
}

std::vector<TKivEqDocument::TKeptControl> TKivEqDocument::TakeControls()
{
    std::vector<TKeptControl> kept;
    for (TKivEqObject *object : FControls) {
        if (!object->FControl)
            continue;
        kept.push_back({object->FName, object->FControl, object->FOffset});
        // The node lets go of the control, so replacing the content does not take the control with
        // it. Nodes without a live control were skipped and leave no entry.
        object->FControl = nullptr;
    }
    return kept;
}

namespace {

void collectObjects(TKivEqNode *node, std::vector<TKivEqObject *> &objects, int depth)
{
    // The tree's depth is capped where it is read; this guards a broken one.
    if (!node || depth > 10000)
        return;
    // An embedded-control node is a leaf here. Children are visited in order, so the result
    // follows the tree from left to right.
    if (TKivEqObject *object = EqAsObject(node)) {
        objects.push_back(object);
        return;
    }
    if (auto *list = dynamic_cast<TKivEqList *>(node)) {
        for (int i = 0; i < list->GetCount(); ++i)
            collectObjects(list->GetChild(i), objects, depth + 1);
    }
}

} // namespace

void TKivEqDocument::RelistControls(std::vector<TKeptControl> kept)
{
    std::vector<TKivEqObject *> objects;
    for (int i = 0; i < GetCount(); ++i)
        collectObjects(GetChild(i), objects, 1);
    for (TKivEqObject *object : objects) {
        // Each call moves its node to the end of FControls, which leaves these nodes in tree order
        // whatever the order was before.
        ListControl(object);
        // A control destroyed in the meantime is null and is passed over. Each match is erased, so
        // two nodes with the same name receive two different controls, in the order they were
        // taken.
        auto it = std::find_if(kept.begin(), kept.end(),
                               [&](const TKeptControl &k) { return k.Name == object->FName && k.Control; });
        // A node that already has a control keeps it, and the kept one remains for a later node of
        // that name.
        if (it != kept.end() && !object->FControl) {
            object->FControl = it->Control;
            object->FOffset = it->Offset;
            object->Changed();
            kept.erase(it);
        }
    }
    // Deleting a null pointer does nothing, so entries whose control is already gone need no test.
    for (TKeptControl &k : kept)
        delete k.Control.data();
}
