#include "equation/KivEqRow.h"
#include "equation/KivEqComposite.h"
#include "equation/KivEqDivide.h"
#include "equation/KivEqDocument.h"
#include "equation/KivEqParen.h"
#include "equation/KivEqParserScanner.h"
#include "equation/KivEqSubScript.h"
#include "equation/KivEqText.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"

#include <optional>

TKivEqRow::TKivEqRow() : TKivEqRow(0) {}

TKivEqRow::TKivEqRow(int inset) : FInset(inset)
{
    FTraits |= entRow;
}

std::unique_ptr<TKivEqRow> TKivEqRow::CreateBox()
{
    return std::unique_ptr<TKivEqRow>(new TKivEqRow(15));
}

// ---- measuring ----

TKivEqRow::RowFont TKivEqRow::MeasureRowFont() const
{
    RowFont rf;
    FontMetrics &source = MetricsSource();
    rf.metrics = source.Metrics(GetFont());
    rf.em = EmWidth(source, GetFont());
    rf.a0 = rf.metrics.Ascent - rf.metrics.InternalLeading;
    return rf;
}

int TKivEqRow::ChildTop(TKivEqNode *child, int prev, int &down)
{
    if (child->HasTrait(entSubScript)) {
        // The subscript's top lies a third of the previous item's top above
        // the baseline.
        const int top = prev / 3;
        down = child->GetHeight() - top;
        return top;
    }
    if (child->HasTrait(entSuperScript)) {
        down = 0;
        if (child->GetDescent() > prev / 3)
            return EqCheckedAdd(EqCheckedAdd(prev / 3, child->GetDescent()), child->GetAscent());
        return EqCheckedAdd(child->GetAscent(), (2 * prev) / 3);
    }
    down = child->GetDescent();
    return child->GetAscent();
}

TKivEqMetrics TKivEqRow::CalcMetrics()
{
    if (!FChildren.empty() && GetDocument())
        Normalize();
    const RowFont rf = MeasureRowFont();
    TKivEqMetrics m;
    m.Em = rf.em;
    if (FChildren.empty()) {
        m.Ascent = rf.a0;
        m.Descent = rf.metrics.Descent;
        m.Width = EqCheckedAdd(ScalePercent(FInset, rf.em), (2 * rf.em) / 3);
    } else {
        int prev = rf.a0;
        int maxAscent = 0;
        int maxDescent = FParent ? 0 : rf.metrics.Descent;
        int width = 0;
        for (auto &child : FChildren) {
            int down = 0;
            const int top = ChildTop(child.get(), prev, down);
            maxAscent = std::max(maxAscent, top);
            maxDescent = std::max(maxDescent, down);
            width = EqCheckedAdd(width, child->GetWidth());
            prev = top;
        }
        m.Ascent = maxAscent;
        m.Descent = maxDescent;
        m.Width = width;
    }
    BuildCaretOffsets();
    return m;
}

void TKivEqRow::Layout()
{
    if (FChildren.empty())
        return;
    const RowFont rf = MeasureRowFont();
    int x = ScalePercent(FInset, GetEm());
    int prev = rf.a0;
    const int ascent = GetAscent();
    for (auto &child : FChildren) {
        int down = 0;
        const int top = ChildTop(child.get(), prev, down);
        child->SetPosition(x, ascent - top);
        x = EqCheckedAdd(x, child->GetWidth());
        prev = top;
    }
}

void TKivEqRow::Draw(Canvas &canvas)
{
    if (!FChildren.empty() || !FParent)
        return;
    CanvasStateSaver saver(canvas);
    if (const TKivEqDocument *doc = GetDocument()) {
        canvas.SetPen(doc->EmptyBoxPen());
        canvas.SetBrush(doc->EmptyBoxBrush());
    } else {
        canvas.SetPen(Pen());
        canvas.SetBrush(Brush());
    }
    canvas.Rectangle(ScalePercent(FInset, GetEm()), 0, GetWidth(), GetHeight());
}

void TKivEqRow::Invalidate()
{
    TKivEqList::Invalidate();
    FOffsets.clear();
}

void TKivEqRow::Changed()
{
    if (FMeasuring)
        return;
    FOffsets.clear();
    TKivEqList::Changed();
}

// ---- clean-up before measuring ----

void TKivEqRow::Normalize()
{
    FlattenRows();
    if (!FNormalizing)
        MergeTexts();
    Retokenize();
    MatchBrackets();
}

void TKivEqRow::FlattenRows()
{
    for (int i = 0; i < GetCount();) {
        auto *row = EqAsRow(GetChild(i));
        if (!row || row->GetCount() == 0) {
            ++i;
            continue;
        }
        // A box or nested row that got content dissolves into this row; its
        // children are looked at again, so nesting goes in one pass.
        std::unique_ptr<TKivEqNode> owned = RemoveAt(i);
        TKivEqOwnedNodes children;
        while (row->GetCount() > 0)
            children.push_back(row->RemoveAt(0));
        int k = i;
        for (auto &child : children)
            InsertAt(std::move(child), k++);
    }
}

void TKivEqRow::MergeTexts()
{
    // One pass: each run that follows another joins the first run of its
    // group, and the joined runs leave the row together (joining pair by
    // pair takes time that grows with the square of a long text).
    std::vector<bool> joined;
    TKivEqText *first = nullptr;
    QString text;
    bool grew = false;
    auto finish = [&] {
        if (first && grew)
            first->SetText(text);
        first = nullptr;
        grew = false;
    };
    for (int i = 0; i < GetCount(); ++i) {
        auto *run = EqAsText(GetChild(i));
        if (run && first) {
            if (joined.empty())
                joined.assign(size_t(GetCount()), false);
            joined[size_t(i)] = true;
            text += run->Text();
            grew = true;
            continue;
        }
        finish();
        if (run) {
            first = run;
            text = run->Text();
        }
    }
    finish();
    if (!joined.empty())
        RemoveMarked(joined);
}

void TKivEqRow::Retokenize()
{
    const TKivEqDocument *doc = GetDocument();
    if (!doc)
        return;
    // The tokenizer is set up only for a row that holds text.
    std::optional<TKivEqTextParser> parser;
    std::vector<TKivEqInsertion> splits;
    for (int i = 0; i < GetCount(); ++i) {
        auto *text = EqAsText(GetChild(i));
        if (!text)
            continue;
        if (!parser) {
            parser.emplace();
            parser->AllowCommaNumbers = doc->AllowCommaNumbers();
            parser->AllowDollarNumbers = doc->AllowDollarNumbers();
            parser->AllowNegParens = doc->AllowNegParens();
            parser->CurrencyType = doc->CurrencyType();
            parser->OnVarExists = doc->OnVarExists();
            parser->SIComma = doc->SIComma();
            parser->SICommaChar = doc->SICommaChar();
            parser->SICommaDecimal = doc->SICommaDecimal();
            parser->InterpretFunctions = doc->InterpretFunctions();
            if (doc->InterpretFunctions())
                parser->SetFunctionList(&doc->FunctionList());
        }
        // The runs split off are tokens already: they go in after their
        // texts once every text is cut.
        TKivEqOwnedNodes rest = text->Retokenize(*parser);
        if (!rest.empty())
            splits.emplace_back(i, std::move(rest));
    }
    InsertAfterEach(std::move(splits));
}

void TKivEqRow::MatchBrackets()
{
    // A bracket's content is every child after it, brackets aside, until it
    // is closed or given up; a bracket inside it is part of it. The open
    // brackets form a stack, a child's extents go to the top one only, and a
    // bracket hands what it held down to the one below when it leaves: each
    // child counted once, where counting it in every open bracket took a row
    // of many unclosed brackets quadratic time.
    struct Open {
        TKivEqParen *Paren;
        int Ascent = 0;
        int Descent = 0;
    };
    std::vector<Open> open;
    const auto leave = [&open]() {
        const Open top = open.back();
        open.pop_back();
        top.Paren->SetContentAscent(top.Ascent);
        top.Paren->SetContentDescent(top.Descent);
        if (!open.empty()) {
            open.back().Ascent = std::max(open.back().Ascent, top.Ascent);
            open.back().Descent = std::max(open.back().Descent, top.Descent);
        }
        return top.Paren;
    };
    for (auto &child : FChildren) {
        if (auto *paren = EqAsParen(child.get())) {
            paren->SetPartner(nullptr);
            paren->SetContentAscent(0);
            paren->SetContentDescent(0);
            if (paren->IsOpenBracket()) {
                open.push_back({paren});
            } else if (paren->IsCloseBracket()) {
                while (!open.empty()) {
                    TKivEqParen *candidate = leave();
                    if (TKivEqParen::BracketsMatch(*candidate, *paren)) {
                        paren->SetContentAscent(candidate->ContentAscent());
                        paren->SetContentDescent(candidate->ContentDescent());
                        paren->SetPartner(candidate);
                        break;
                    }
                }
            }
            continue;
        }
        const int ascent = child->GetAscent();
        const int descent = child->GetDescent();
        if (!open.empty()) {
            open.back().Ascent = std::max(open.back().Ascent, ascent);
            open.back().Descent = std::max(open.back().Descent, descent);
        }
    }
    while (!open.empty())
        leave();
}

void TKivEqRow::BuildCaretOffsets()
{
    std::vector<int> offsets(FChildren.size() + 1, 0);
    for (size_t i = 0; i < FChildren.size(); ++i) {
        FChildren[i]->GetMetrics();
        offsets[i + 1] = EqCheckedAdd(offsets[i], FChildren[i]->CaretCount());
    }
    FOffsets = std::move(offsets);
}

// ---- caret offsets ----

int TKivEqRow::GetCaretOffset(int index)
{
    if (FOffsets.empty())
        GetMetrics();
    if (FOffsets.empty())
        BuildCaretOffsets();
    if (index < 0)
        return 0;
    return FOffsets[size_t(std::min(index, int(FOffsets.size()) - 1))];
}

int TKivEqRow::CaretCount()
{
    if (FChildren.empty())
        return 1;
    return GetCaretOffset(GetCount());
}

int TKivEqRow::ChildAt(int pos)
{
    if (FChildren.empty())
        return -1;
    GetCaretOffset(0); // measures when needed
    const int count = GetCount();
    auto steps = [this](int j) { return FOffsets[size_t(j) + 1] - FOffsets[size_t(j)]; };
    if (FFindHint >= count || FFindHint < 0)
        FFindHint = 0;
    const int h = FFindHint;
    if (pos < FOffsets[size_t(h)]) {
        for (int j = h - 1; j >= 0; --j) {
            if (FOffsets[size_t(j)] <= pos && steps(j) > 0) {
                FFindHint = j;
                break;
            }
        }
    } else {
        for (int j = h; j < count && FOffsets[size_t(j)] <= pos; ++j) {
            if (steps(j) > 0)
                FFindHint = j;
        }
    }
    return FFindHint;
}

// ---- simple virtual operations ----

TKivEqRow *TKivEqRow::LastRow()
{
    return this;
}

TKivEqRow *TKivEqRow::FirstRow()
{
    return this;
}

bool TKivEqRow::IsNumber() const
{
    return FChildren.size() == 1 && dynamic_cast<const TKivEqText *>(FChildren[0].get())
        && FChildren[0]->IsNumber();
}

bool TKivEqRow::IsInteger() const
{
    return FChildren.size() == 1 && dynamic_cast<const TKivEqText *>(FChildren[0].get())
        && FChildren[0]->IsInteger();
}

bool TKivEqRow::IsComplete() const
{
    return !FChildren.empty() && TKivEqList::IsComplete();
}

void TKivEqRow::GetInsertCaret(TKivEqRow *&row, int &pos)
{
    row = this;
    pos = 0;
}

std::unique_ptr<TKivEqNode> TKivEqRow::Clone() const
{
    std::unique_ptr<TKivEqRow> copy(new TKivEqRow(FInset));
    for (const auto &child : FChildren)
        copy->Add(child->Clone());
    return copy;
}

void TKivEqRow::WriteMathML(QStringList &lines, int indent) const
{
    const QString pad(indent, QLatin1Char(' '));
    lines.append(pad + QStringLiteral("<mrow>"));
    for (const auto &child : FChildren)
        child->WriteMathML(lines, indent + 1);
    lines.append(pad + QStringLiteral("</mrow>"));
}

namespace {

// Whether the markup so far ends in "NUM" that begins a symbol: followed by
// "(" it would read back as the legacy number form.
bool endsInNumKeyword(const QString &text)
{
    const qsizetype n = text.size();
    if (n < 3 || text.right(3).compare(QLatin1String("NUM"), Qt::CaseInsensitive) != 0)
        return false;
    auto escapedAt = [&](qsizetype k) {
        qsizetype slashes = 0;
        while (k - 1 - slashes >= 0 && text.at(k - 1 - slashes) == QLatin1Char('\\'))
            ++slashes;
        return slashes % 2 == 1;
    };
    const qsizetype k = n - 3;
    if (k == 0)
        return true;
    if (escapedAt(k))
        return false;
    // After a text character the "N" continues that run, unless the character
    // is itself an escape.
    return !EqMarkupTextChar(text.at(k - 1)) || escapedAt(k - 1);
}

// A text run whose trimmed text is empty or a blank character: skipped
// between the whole number and the fraction of a mixed number.
bool isBlankItem(const TKivEqNode *node)
{
    if (const auto *run = dynamic_cast<const TKivEqText *>(node))
        return run->Text().trimmed().isEmpty();
    if (const auto *ch = dynamic_cast<const TKivEqChar *>(node))
        return ch->Ch() == ' ' && !dynamic_cast<const TKivEqParen *>(node);
    return false;
}

} // namespace

QString TKivEqRow::GetText() const
{
    const TKivEqDocument *doc = GetDocument();
    const bool mixedNumbers = !(doc && doc->Authoring());
    QString text;
    const TKivEqText *prevText = nullptr;
    const size_t count = FChildren.size();
    for (size_t i = 0; i < count; ++i) {
        const TKivEqNode *child = FChildren[i].get();
        // An integer followed (across blanks) by a fraction of two integers
        // is written as one mixed number.
        if (mixedNumbers && i + 1 < count && child->IsInteger()) {
            size_t j = i + 1;
            while (j < count && isBlankItem(FChildren[j].get()))
                ++j;
            const auto *fraction = j < count ? dynamic_cast<const TKivEqDivide *>(FChildren[j].get()) : nullptr;
            if (fraction && fraction->GetCount() == 2 && fraction->GetChild(0)->IsInteger()
                && fraction->GetChild(1)->IsInteger()) {
                text += QStringLiteral("@MNUM{") + child->GetText() + QLatin1Char(';')
                    + fraction->GetChild(0)->GetText() + QLatin1Char(';') + fraction->GetChild(1)->GetText()
                    + QLatin1Char('}');
                i = j;
                prevText = nullptr;
                continue;
            }
        }
        const auto *run = dynamic_cast<const TKivEqText *>(child);
        // "log x" keeps its blank, or it would read back as the name "logx".
        if (prevText && run && prevText->Kind() == tkFunction
            && prevText->GetText().compare(QLatin1String("log"), Qt::CaseInsensitive) == 0
            && run->Kind() == tkText && run->Text().compare(QLatin1String("x"), Qt::CaseInsensitive) == 0)
            text += QLatin1Char(' ');
        const QString markup = child->GetText();
        // "NUM" followed by "(" would read back as the legacy number form;
        // escaping the "N" keeps the characters.
        if (markup.startsWith(QLatin1Char('(')) && endsInNumKeyword(text))
            text.insert(text.size() - 3, QLatin1Char('\\'));
        text += markup;
        prevText = run;
    }
    return text;
}
