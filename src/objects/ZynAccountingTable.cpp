/*
 * Holds an accounting table as rows of optional cells, reads and writes it as XML, grades what the
 * student entered and answers message conditions that refer to its cells. Loading builds the
 * columns, then the rows, and resolves the cell links last; ListAuthorData reports what could not
 * be used and supplies the marks for unknown answers that Check honours. A check runs from
 * CheckAnswer through CheckCells to PairGroups and then Check for each cell, in that order,
 * because the pairing decides whose answer a grouped cell is graded against. Entry and Choice hold
 * the student's answers, Right and Unjudged the last verdict. Rows own their cells, while links,
 * Reference, ClaimedBy and InvalidCell are plain pointers that are good only as long as those
 * cells live.
 */
#include "objects/ZynAccountingTable.h"

#include "answer/Variant.h"
#include "answer/ZynExpression.h"
#include "answer/ZynVariantType.h"
#include "engine/ZynMessage.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynCommaText.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynProblem.h"
#include "equation/KivEqTextParser.h"
#include "objects/ZynAccountingGrid.h"
#include "objects/grid/KivInplaceEdit.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"
#include "utils/KivMath.h"
#include "utils/KivStrUtils.h"

#include <QLabel>
#include <algorithm>
#include <climits>
#include <optional>
#include <utility>
#include <cmath>

namespace {

// The position of a name is the numeric value of its enumerator: loading casts the index found
// here to the enum and saving looks the name up by the enum value. Reordering these three name
// lists without the enums changes the meaning of existing documents.
const QStringList cellTypeNames{QStringLiteral("text"), QStringLiteral("lookup"), QStringLiteral("inputfield"),
                                QStringLiteral("inputlist")};
const QStringList underlineNames{QStringLiteral("none"), QStringLiteral("single"), QStringLiteral("double")};
const QStringList alignNames{QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center")};

// Documents are untrusted: sizes that feed drawing and indexing stay in a
// range where no arithmetic on them can overflow.
constexpr int maxSize = 10000;

// The widest border and indent a page shows: a frame or an indent wider
// than the page would push the rest of the step out of sight.
constexpr int maxBorder = 100;
// Counted in indent steps, not pixels: with the grid's default step of 10 pixels, 60 steps push a
// text in by 600 pixels.
constexpr int maxIndent = 60;
// The widest column, in widths of the letter m (about 900 pixels), and in
// pixels for a "width" given so (11 to an m).
constexpr int maxColumnM = 100;
// A column given as width="220" is therefore stored as 20 widths of m, and the pixel form is
// capped at 100 * 11 = 1100.
constexpr int pixelsPerM = 11;

// V within -Most..Most (0..Most when not Signed); a value that had to be
// changed is noted for the author.
int clampNoted(int V, int Most, bool Signed, const char *Attribute, const QString &Text, const QString &Unit,
               std::vector<TZynAccountingCell::TLoadNote> &Notes)
{
    // With Most = 100, a signed -150 becomes -100, while an unsigned -5 becomes 0 and is noted as
    // "is less than 0". The caller's notes vector is only appended to, so several values can share
    // one.
    const int least = Signed ? -Most : 0;
    const int kept = std::clamp(V, least, Most);
    if (kept != V)
        Notes.push_back({QLatin1String(Attribute), Text,
                         V > Most ? QStringLiteral("is more than %1 %2; %1 is used").arg(Most).arg(Unit)
                                  : QStringLiteral("is less than %1; %1 is used").arg(least)});
    return kept;
}

QString boolAttr(bool B)
{
    return B ? QStringLiteral("1") : QString();
}

// The cast gives null for a null control and for the label CreateControl makes for kinds it does
// not draw, so each caller has to test the result before using it.
TZynAccountingGrid *gridOf(QWidget *Control)
{
    return dynamic_cast<TZynAccountingGrid *>(Control);
}

// How the cells C links pair with the cells M links when C is graded
// against M (members of one group): for each link of C, the index of M's
// link in the same column, the place an amount stands for (a debit beside
// a debit, whatever the order the links are written in). Links written in
// the same order, column by column, pair in that order even where a column
// holds two of them. None when the two cannot be paired so: a differing
// number of links, or columns that do not match one to one.
std::optional<std::vector<int>> linkPairing(const TZynAccountingCell &C, const TZynAccountingCell &M)
{
    // If C links cells in columns 2 and 3 and M links columns 3 and 2, the result is {1, 0}: C's
    // first link goes with M's second. Two cells without links pair as an empty vector, which is a
    // success and not the same as nullopt.
    const int n = C.GetLinkCount();
    if (n != M.GetLinkCount())
        return std::nullopt;
    std::vector<int> pairs(std::size_t(n), 0);
    bool inOrder = true;
    for (int i = 0; i < n; ++i) {
        pairs[std::size_t(i)] = i;
        inOrder = inOrder && C.GetLink(i)->GetColIndex() == M.GetLink(i)->GetColIndex();
    }
    if (inOrder)
        return pairs;
    // The written orders differ, so columns must match one to one. taken catches two links of C
    // that want the same link of M, as when C has columns 2, 2 and M has 2, 3.
    std::vector<bool> taken(std::size_t(n), false);
    for (int i = 0; i < n; ++i) {
        int found = -1;
        for (int j = 0; j < n; ++j) {
            if (C.GetLink(i)->GetColIndex() != M.GetLink(j)->GetColIndex())
                continue;
            // A second match in the same column makes the pairing ambiguous. Columns 2, 2, 3
            // against 2, 3, 2 end here, since nothing tells which of the two amounts in column 2
            // is meant.
            if (found >= 0 || taken[std::size_t(j)])
                return std::nullopt;
            found = j;
        }
        if (found < 0)
            return std::nullopt;
        taken[std::size_t(found)] = true;
        pairs[std::size_t(i)] = found;
    }
    return pairs;
}

} // namespace

// --- Cells ---------------------------------------------------------------------

TZynAccountingCell::~TZynAccountingCell()
{
    // Both directions are undone, so that neither the cell linking this one nor the cells it links
    // keep a pointer to freed memory.
    if (LinkedBy)
        LinkedBy->RemoveLink(this);
    ClearLinks();
}

TZynAccountingTable *TZynAccountingCell::GetTable() const
{
    // A cell made without a row has no table, so the methods that use this result handle null.
    return FRow ? FRow->Table() : nullptr;
}

int TZynAccountingCell::GetColIndex() const
{
    // The position is searched for and not stored, so it stays right when columns are inserted.
    // While LoadFromXML fills a new cell, that cell is not in its row yet and the result is -1.
    if (!FRow)
        return -1;
    for (std::size_t i = 0; i < FRow->Cells.size(); ++i)
        if (FRow->Cells[i].get() == this)
            return int(i);
    return -1;
}

int TZynAccountingCell::GetRowIndex() const
{
    TZynAccountingTable *table = GetTable();
    return table ? table->IndexOfRow(FRow) : -1;
}

QString TZynAccountingCell::GetFormat() const
{
    // The nearest format wins: the cell's, then its column's, then the table's, then the fixed
    // default. A format of only spaces counts as not given, at each level.
    if (!Format.trimmed().isEmpty())
        return Format;
    TZynAccountingTable *table = GetTable();
    if (table) {
        const int col = GetColIndex();
        if (col >= 0 && col < table->GetColCount() && !table->GetColumn(col)->Format.trimmed().isEmpty())
            return table->GetColumn(col)->Format;
        if (!table->Format.trimmed().isEmpty())
            return table->Format;
    }
    return QStringLiteral("$(#,###.##)");
}

const QStringList *TZynAccountingCell::GetList() const
{
    // The result points into the table's own lists, so it must not be kept across AddList or
    // ClearLists. Null means either that no list is named or that the name matches none.
    TZynAccountingTable *table = GetTable();
    if (!table || ListName.trimmed().isEmpty())
        return nullptr;
    return table->FindList(ListName);
}

QString TZynAccountingCell::GetListItemText() const
{
    // ListItem is the author's item: what a lookup cell shows, and the right pick of an input
    // list. The table needs no null test at the end, because GetList could not have found a list
    // without one.
    if (Type != actLookup && Type != actInputList)
        return {};
    const QStringList *list = GetList();
    if (!list || ListItem < 0 || ListItem >= list->size())
        return {};
    return GetTable()->ExpandText(list->at(ListItem));
}

QString TZynAccountingCell::GetResponseText() const
{
    // A typed entry is returned exactly as entered, while a chosen item is expanded for display. A
    // choice outside the list gives an empty text and no error.
    if (Type == actInputField)
        return Entry;
    if (Type != actInputList)
        return {};
    const QStringList *list = GetList();
    if (!list || Choice < 0 || Choice >= list->size())
        return {};
    return GetTable()->ExpandText(list->at(Choice));
}

QString TZynAccountingCell::GetShownText() const
{
    // For an input list the default branch gives the author's right item, not the student's
    // choice; GetResponseText gives the latter.
    switch (Type) {
    case actText: {
        TZynAccountingTable *table = GetTable();
        return table ? table->ExpandText(Text) : Text;
    }
    case actInputField: return {};
    default: return GetListItemText();
    }
}

double TZynAccountingCell::Evaluate() const
{
    // The expression is built and evaluated anew on each call, nothing is cached. Text that cannot
    // be evaluated may raise an exception, which Check catches to leave the cell unjudged.
    TZynAccountingTable *table = GetTable();
    TZynExpression expr = TZynExpression::CreateExpanded(table ? table->Problem() : nullptr);
    expr.SetText(Text);
    return expr.Evaluate().ToDouble();
}

QString TZynAccountingCell::GetCorrectText() const
{
    // An answer that is meant to be blank returns before the evaluation, so it shows as nothing
    // and not as a formatted number.
    if (Type == actInputField && IsCorrectBlank())
        return {};
    TZynAccountingTable *table = GetTable();
    TZynProblem *problem = table ? table->Problem() : nullptr;
    const double value = Evaluate();
    if (problem)
        return problem->FormatNumber(GetFormat(), value);
    return FormatNumberMask(GetFormat(), currDollar, value);
}

void TZynAccountingCell::AddLink(TZynAccountingCell *Cell)
{
    // A cell never links itself, nor a cell that (through its own links)
    // already leads back here: one owner per cell and no loops.
    if (!Cell || Cell == this)
        return;
    for (TZynAccountingCell *up = LinkedBy; up; up = up->LinkedBy)
        if (up == Cell)
            return;
    // A cell has one owner, so a former owner gives it up first. The same step prevents
    // duplicates: linking B2, C2 and again B2 from one cell removes the earlier B2 and leaves the
    // order C2, B2.
    if (Cell->LinkedBy)
        Cell->LinkedBy->RemoveLink(Cell);
    // The owner's list and the cell's LinkedBy are two ends of one link and have to change
    // together; the destructor relies on LinkedBy to find the list it must leave.
    FLinks.push_back(Cell);
    Cell->LinkedBy = this;
}

void TZynAccountingCell::RemoveLink(TZynAccountingCell *Cell)
{
    if (!Cell)
        return;
    // The back pointer is reset only when it names this cell, so a call for a cell owned by
    // another leaves that ownership alone.
    if (Cell->LinkedBy == this)
        Cell->LinkedBy = nullptr;
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), Cell), FLinks.end());
}

void TZynAccountingCell::ClearLinks()
{
    // The linked cells are read here, so they must still be alive. That holds because a dying cell
    // takes itself out of its owner's list, and because DropCells unlinks the whole table before
    // it frees a row.
    for (TZynAccountingCell *c : FLinks)
        if (c->LinkedBy == this)
            c->LinkedBy = nullptr;
    FLinks.clear();
}

void TZynAccountingCell::ResolveLinks()
{
    // This must wait until the table's rows are all read, since a link may point to a later row.
    // Starting from no links makes a second call give the same result as the first.
    ClearLinks();
    TZynAccountingTable *table = GetTable();
    if (LinksText.isEmpty() || !table)
        return;
    for (const QString &part : FromCommaText(LinksText)) {
        int col = -1, row = -1;
        // A malformed address costs only that one link; the parts after it are still read.
        // ListAuthorData goes through the same text again to tell the author.
        try {
            if (!TZynAccountingTable::ParseCellAddress(part, col, row))
                continue;
        } catch (const TarnwellError &) {
            continue;
        }
        // The range is tested before GetCell, which would raise an error and end the loop. An
        // address such as A0 parses without complaint and arrives here as row -1.
        if (col < 0 || row < 0 || col >= table->GetColCount() || row >= table->GetRowCount())
            continue;
        if (TZynAccountingCell *cell = table->GetCell(col, row))
            AddLink(cell);
    }
}

bool TZynAccountingCell::IsEntryBlank() const
{
    // Spaces alone count as blank. Text and lookup cells take no entry, so they report false and
    // not an empty answer.
    if (Type == actInputField)
        return Entry.trimmed().isEmpty();
    if (Type == actInputList)
        return Choice < 0;
    return false;
}

bool TZynAccountingCell::IsCorrectBlank() const
{
    // Inside a group the answer of the paired cell decides, so the result can change each time
    // PairGroups runs.
    const TZynAccountingCell &r = Referenced();
    // An unknown answer is not known to be a blank.
    if (r.AnswerUnknown)
        return false;
    if (Type == actInputField)
        return r.Text.trimmed().isEmpty();
    if (Type == actInputList)
        return r.ListItem < 0;
    return false;
}

double TZynAccountingCell::ParseEntry() const
{
    TZynAccountingTable *table = GetTable();
    TZynProblem *problem = table ? table->Problem() : nullptr;
    // Commas and a leading minus are accepted in any table; a currency sign and a negative amount
    // in parentheses need the table's own settings, and the SI forms follow the problem.
    unsigned flags = enfAllowCommaNumbers | enfAllowLeadingMinus;
    if (table && table->AllowDollar)
        flags |= enfAllowDollarNumbers;
    if (table && table->AllowNegParen)
        flags |= enfAllowNegParens;
    if (problem && problem->SICommaFormatting)
        flags |= enfSIComma;
    if (problem && problem->SICommaDecimal)
        flags |= enfSICommaDecimal;
    // A format without integer digits lets the student start with the decimal point, as in .5.
    if (ParseNumberMask(GetFormat()).IntDigits == 0)
        flags |= enfAllowLeadingPoint;
    // The cast works only while both currency enums number their currencies alike, so a currency
    // added to one needs the same place in the other.
    const TKivEqCurrency currency = problem ? TKivEqCurrency(problem->CurrencyType) : ecDollar;
    double value = 0;
    // Failure is raised and not returned as a value, because any number, 0 included, is a possible
    // entry. Callers test for a blank themselves.
    if (!TryParseEqNumber(Entry.trimmed(), value, currency, flags))
        throw ConvertError(QStringLiteral("Invalid number"));
    return value;
}

int TZynAccountingCell::Check(QString *Why, bool *Unworkable)
{
    // The result is 0 for right, 5 for wrong, 6 for a faulty answer in a preview, or one of the
    // two special codes. A cell that is not gradable keeps 0 and so never spoils the table's
    // result.
    int result = 0;
    if (IsGradable()) {
        const TZynAccountingCell &r = Referenced();
        TZynAccountingTable *table = GetTable();
        TZynProblem *problem = table ? table->Problem() : nullptr;
        const QStringList *list = r.GetList();
        if (r.AnswerUnknown) {
            // Told at the load: no entry can be judged.
            result = zynNotCheckable;
            if (Why)
                *Why = QStringLiteral("the correct answer of the cell at %1 cannot be read")
                           .arg(TZynAccountingTable::CellAddress(r.GetColIndex(), r.GetRowIndex()));
        } else if (Type == actInputList && r.ListItem >= 0 && (!list || r.ListItem >= list->size())) {
            // The right pick names no item of its list: no pick can be judged.
            result = zynNotCheckable;
            if (Why)
                *Why = QStringLiteral("the list item %1 of the cell at %2 is not in its list")
                           .arg(r.ListItem)
                           .arg(TZynAccountingTable::CellAddress(GetColIndex(), GetRowIndex()));
        } else if (Type == actInputList) {
            // When no item is to be chosen, both sides are -1 and leaving the list alone is right.
            // This depends on the load, which turns any negative listitem into -1.
            result = Choice == r.ListItem ? 0 : 5;
        } else if (r.Text.trimmed().isEmpty()) {
            // Where the answer is a blank, any entry is wrong, a typed 0 included.
            result = Entry.trimmed().isEmpty() ? 0 : 5;
        } else {
            // The verdict starts as wrong, and only a successful comparison further down makes it
            // 0. A blank that gives no number therefore ends as a plain wrong answer without a
            // message.
            result = 5;
            double entry = 0, correct = 0;
            bool parsed = true;
            try {
                entry = ParseEntry();
            } catch (const TarnwellError &) {
                parsed = false;
            }
            const bool blank = Entry.trimmed().isEmpty();
            // The correct answer is worked out whatever was typed: one that
            // cannot be worked out leaves the cell unjudged, and what the
            // student typed there (a blank, a number, or not) is no fault.
            bool evaluated = true;
            QString unworkable;
            try {
                correct = r.Evaluate();
            } catch (const std::exception &e) {
                evaluated = false;
                unworkable = ExceptionMessage(e);
            }
            // Outside a preview, an answer that cannot be worked out is settled before the entry
            // is looked at, so a student who typed nonsense there is not told to mend it.
            if (!evaluated && !(problem && problem->Preview)) {
                result = zynNotCheckable;
                // True means the expression could be read but has no value this time; false means
                // ListAuthorData already found it unreadable.
                if (Unworkable)
                    *Unworkable = !r.AnswerUnreadable;
                if (Why)
                    *Why = QStringLiteral("the correct answer of the cell at %1 cannot be worked out: %2")
                               .arg(TZynAccountingTable::CellAddress(GetColIndex(), GetRowIndex()), unworkable);
            } else if (!parsed) {
                if (!blank) {
                    // No number at all: the table's check is refused, told
                    // which cell to mend, and uses no try.
                    result = zynUnreadable;
                    if (table) {
                        table->CheckMessage = QStringLiteral("The value entered is not a valid number.");
                        table->InvalidCell = this;
                    }
                }
                // There is no number to compare, so the flag is reused to skip the comparison
                // below and keep the code chosen here.
                evaluated = false;
            } else if (!evaluated && table) {
                // A preview tells the author.
                result = 6;
                table->CheckMessage = QStringLiteral("***Defined correct answer is not a valid number");
                table->InvalidCell = this;
            }
            if (evaluated) {
                try {
                    // The correct value is formatted as the cell would show it and read back,
                    // which rounds it to the digits the student can see. With two decimals a
                    // correct 12.346 becomes 12.35, so an entry of 12.35 is right. The format is
                    // this cell's own, even when the answer comes from a paired cell.
                    TNumberMask mask = ParseNumberMask(GetFormat());
                    const TCurrencyType currency = problem ? problem->CurrencyType : currDollar;
                    if (problem) {
                        mask.SIComma = problem->SICommaFormatting;
                        mask.SICommaChar = problem->SICommaChar;
                        mask.SICommaDecimal = problem->SICommaDecimal;
                    }
                    const QString text =
                        problem ? problem->FormatNumberRec(mask, correct) : FormatNumberRec(mask, currency, correct);
                    try {
                        correct = ParseNumberText(text, currency);
                    } catch (const TarnwellError &) {
                        // Graded unrounded.
                    }
                    // The signed comparison goes first. Where the sign is ignored, an entry of 250
                    // also matches a correct -250, because both absolute values are compared.
                    if (FloatEquals(correct, entry))
                        result = 0;
                    else if (IgnoresSign() && FloatEquals(std::fabs(correct), std::fabs(entry)))
                        result = 0;
                } catch (const std::exception &) {
                    result = 5;
                }
            }
        }
    }
    // The verdict is kept for later readers such as the message conditions. An unjudged cell has
    // Right false too, so Right alone does not prove a wrong answer.
    Right = result == 0;
    Unjudged = result == zynNotCheckable;
    return result;
}

void TZynAccountingCell::LoadFromXML(const XmlNode &E)
{
    Text = E.attribute(QStringLiteral("text"));
    // An absent text and one written as text="" both load as empty, yet they differ: for an input
    // field the first means "leave this blank", while the second is reported and makes the answer
    // unknown.
    TextWrittenBlank = E.hasAttribute(QStringLiteral("text")) && Text.trimmed().isEmpty();
    Type = TZynAccountingCellType(AttrToIndex(E.attributeValue(u"type"), cellTypeNames, 0));
    ListName = E.attribute(QStringLiteral("list"));
    // The raw text is kept beside the number because the item can be tested against its list only
    // after the whole table is read; ListAuthorData does that.
    ListItemText = NumberAttr(E, "listitem", TNumberReading::Integer);
    // Any negative item becomes -1, the one value for "none" that Choice also uses. The upper
    // limit leaves room to add one without overflow.
    ListItem = std::clamp(AttrToInt(ListItemText, -1), -1, INT_MAX - 1);
    LoadNotes.clear();
    const QString indent = NumberAttr(E, "indent", TNumberReading::Integer);
    Indent = clampNoted(AttrToInt(indent, 0), maxIndent, false, "indent", indent, QStringLiteral("steps"), LoadNotes);
    ConditionalIndent = AttrToBool(E.attributeValue(u"conditionalindent"), false);
    Underline = TZynAccountingUnderline(AttrToIndex(E.attributeValue(u"underline"), underlineNames, 0));
    Bold = AttrToBool(E.attributeValue(u"bold"), false);
    Italic = AttrToBool(E.attributeValue(u"italic"), false);
    Align = TZynAccountingAlign(AttrToIndex(E.attributeValue(u"align"), alignNames, 0));
    ShowEll = AttrToBool(E.attributeValue(u"showell"), false);
    Format = E.attribute(QStringLiteral("format"));
    IsNumber = AttrToBool(E.attributeValue(u"isnumber"), false);
    IgnoreNegative = AttrToBool(E.attributeValue(u"ignorenegative"), false);
    Group = E.attribute(QStringLiteral("group"));
    LinksText = E.attribute(QStringLiteral("links"));
    Fill = AttrToColor(E.attribute(QStringLiteral("fill")), clNone);
    BorderColor = AttrToColor(E.attribute(QStringLiteral("bordercolor")), 0);
    // An absent colspan is stored as 0 and means one column. A written 0 or -2 is noted and stored
    // as 0 too, so later code has one form of the default. A span past the last column is kept as
    // it is and told in ListAuthorData.
    ColSpanText = NumberAttr(E, "colspan", TNumberReading::Integer);
    ColSpan = std::clamp(AttrToInt(ColSpanText, 0), -maxSize, maxSize);
    // A cell spans one column at least (0, the default, is one).
    if (!ColSpanText.trimmed().isEmpty() && ColSpan < 1) {
        LoadNotes.push_back({QStringLiteral("colspan"), ColSpanText, QStringLiteral("is less than 1; 1 is used")});
        ColSpan = 0;
    }
    const QString border = E.attribute(QStringLiteral("border"));
    QRect r;
    bool readable = !border.isEmpty();
    if (readable) {
        try {
            r = StrToRect(border);
        } catch (const TarnwellError &) {
            // The cell keeps its place and goes without a border.
            readable = false;
            LoadNotes.push_back({QStringLiteral("border"), border,
                                 QStringLiteral("is not four whole numbers; the cell has no border")});
        }
    }
    if (readable) {
        int left, top, right, bottom;
        // getCoords gives the four numbers as left, top, right and bottom. Going through QRect's
        // width and height would shift the last two by one, since Qt counts the edge pixel in.
        r.getCoords(&left, &top, &right, &bottom);
        // One line for the four sides.
        std::vector<TLoadNote> notes;
        // The sides are clamped into a local list of notes, so a border with three sides out of
        // range gives the author one message and not three. Sides may be negative, down to -100.
        BorderLeft = clampNoted(left, maxBorder, true, "border", border, QStringLiteral("pixels"), notes);
        BorderTop = clampNoted(top, maxBorder, true, "border", border, QStringLiteral("pixels"), notes);
        BorderRight = clampNoted(right, maxBorder, true, "border", border, QStringLiteral("pixels"), notes);
        BorderBottom = clampNoted(bottom, maxBorder, true, "border", border, QStringLiteral("pixels"), notes);
        if (!notes.empty())
            LoadNotes.push_back({QStringLiteral("border"), border,
                                 QStringLiteral("is wider than %1 pixels; %1 is used").arg(maxBorder)});
    } else {
        // Both a missing and an unreadable border end here, so a cell that is loaded again does
        // not keep its former border.
        BorderLeft = BorderTop = BorderRight = BorderBottom = 0;
    }
}

void TZynAccountingCell::SaveToXML(XmlNode &E) const
{
    auto set = [&](const char *name, const QString &value) { E.setAttribute(QLatin1String(name), value); };
    const bool listCell = Type == actLookup || Type == actInputList;
    // Only values that differ from what the load assumes are written, so a new property needs the
    // same default in both methods or it changes on a save and reload.
    if (Type != actText)
        set("type", cellTypeNames.at(Type));
    if ((Type == actText || Type == actInputField) && !Text.isEmpty())
        set("text", Text);
    if (listCell && !ListName.isEmpty())
        set("list", ListName);
    // Item -1 means none and is left out, which reads back as -1.
    if (listCell && ListItem >= 0)
        set("listitem", QString::number(ListItem));
    if (listCell && !Group.trimmed().isEmpty())
        set("group", Group.trimmed());
    if (Indent > 0)
        set("indent", QString::number(Indent));
    if (ConditionalIndent)
        set("conditionalindent", boolAttr(true));
    if (Underline != acuNone)
        set("underline", underlineNames.at(Underline));
    if (Bold)
        set("bold", boolAttr(true));
    if (Italic)
        set("italic", boolAttr(true));
    if (Align != acaLeft)
        set("align", alignNames.at(Align));
    if (ShowEll)
        set("showell", boolAttr(true));
    if (!Format.isEmpty())
        set("format", Format);
    if (IsNumber)
        set("isnumber", boolAttr(true));
    if (IgnoreNegative)
        set("ignorenegative", boolAttr(true));
    if (Fill != clNone)
        set("fill", ColorToString(Fill));
    if (BorderColor != 0)
        set("bordercolor", ColorToString(BorderColor));
    if (ColSpan != 0)
        set("colspan", QString::number(ColSpan));
    if (BorderLeft || BorderTop || BorderRight || BorderBottom) {
        QRect r;
        r.setCoords(BorderLeft, BorderTop, BorderRight, BorderBottom);
        set("border", RectToStr(r));
    }
    if (!FLinks.empty()) {
        // The addresses are built from the live links and not from LinksText, so they follow cells
        // that moved when a column or row was inserted. Addresses that named no cell are gone
        // after a save.
        QStringList links;
        for (const TZynAccountingCell *c : FLinks)
            links << TZynAccountingTable::CellAddress(c->GetColIndex(), c->GetRowIndex());
        set("links", links.join(QLatin1Char(',')));
    }
    // A cell element without attributes reads back as an empty slot, so a
    // cell holding only defaults names its type: otherwise it would vanish
    // on the next read, and with it every link that leads to it.
    if (!E.hasAttributes())
        set("type", cellTypeNames.at(actText));
}

// --- The table -----------------------------------------------------------------

TZynAccountingTable::TZynAccountingTable(TZynObjectHolder *Owner) : TZynInputObject(Owner)
{
    // A new table starts with one column and one row whose slot is still empty. The column goes
    // first, as AddRow makes one slot for each column that exists.
    TypeName = QStringLiteral("acctable");
    AddColumn(-1);
    AddRow(-1);
}

TZynAccountingTable::~TZynAccountingTable()
{
    DropCells();
}

void TZynAccountingTable::DropCells()
{
    // Links point across rows: unlink everything before any cell goes.
    for (auto &row : FRows)
        for (auto &cell : row->Cells)
            if (cell) {
                cell->ClearLinks();
                cell->LinkedBy = nullptr;
            }
    // The pointer would otherwise outlive the cell it names. After this method the table has no
    // rows and no columns at all, so LoadFromXML makes sure of one of each at its end.
    InvalidCell = nullptr;
    FRows.clear();
    FColumns.clear();
}

TZynAccountingCell *TZynAccountingTable::GetCell(int Col, int Row) const
{
    // Outside the table this raises an error, while null means an empty slot inside it; callers
    // have to tell the two apart. The message names the column when that is out of range, else the
    // row.
    if (Col < 0 || Row < 0 || Col >= GetColCount() || Row >= GetRowCount())
        throw RangeError(QStringLiteral("List index out of bounds (%1)").arg(Col < 0 || Col >= GetColCount() ? Col : Row));
    return FRows[std::size_t(Row)]->Cells[std::size_t(Col)].get();
}

TZynAccountingColumn *TZynAccountingTable::GetColumn(int Index) const
{
    // A negative index turns into a huge unsigned number, so at() raises std::out_of_range for it
    // as it does for one past the end.
    return FColumns.at(std::size_t(Index)).get();
}

TZynAccountingRow *TZynAccountingTable::GetRow(int Index) const
{
    return FRows.at(std::size_t(Index)).get();
}

void TZynAccountingTable::AddColumn(int Index)
{
    // Each row gets a slot at the same place as the new column, because GetCell tests a column
    // against the column count and then indexes the row unchecked. Any index outside the present
    // columns appends.
    const bool append = Index < 0 || Index >= GetColCount();
    for (auto &row : FRows) {
        if (append)
            row->Cells.emplace_back();
        else
            row->Cells.insert(row->Cells.begin() + Index, nullptr);
    }
    auto column = std::make_unique<TZynAccountingColumn>(this);
    if (append)
        FColumns.push_back(std::move(column));
    else
        FColumns.insert(FColumns.begin() + Index, std::move(column));
}

void TZynAccountingTable::AddRow(int Index)
{
    auto row = std::make_unique<TZynAccountingRow>(this);
    // The new slots are null, which stands for an empty cell; MakeCell fills one on demand.
    row->Cells.resize(FColumns.size());
    if (Index < 0 || Index >= GetRowCount())
        FRows.push_back(std::move(row));
    else
        FRows.insert(FRows.begin() + Index, std::move(row));
}

TZynAccountingCell *TZynAccountingTable::MakeCell(int Col, int Row)
{
    // The slot below is taken without a range test, so this call has to come first: it raises the
    // error for a position outside the table.
    GetCell(Col, Row); // range check
    auto &slot = FRows[std::size_t(Row)]->Cells[std::size_t(Col)];
    if (!slot)
        slot = std::make_unique<TZynAccountingCell>(FRows[std::size_t(Row)].get());
    return slot.get();
}

TZynAccountingCell *TZynAccountingTable::GetCellByIndex(int I) const
{
    // The index counts in reading order: with 4 columns, index 6 is column 2 of row 1, both from
    // 0. A table without columns gives null and avoids a division by zero, but an index past the
    // last row raises an error.
    const int cols = GetColCount();
    return cols > 0 ? GetCell(I % cols, I / cols) : nullptr;
}

bool TZynAccountingTable::HasGradableCells() const
{
    for (const auto &row : FRows)
        for (const auto &cell : row->Cells)
            if (cell && cell->IsGradable())
                return true;
    return false;
}

int TZynAccountingTable::IndexOfColumn(const TZynAccountingColumn *Column) const
{
    for (std::size_t i = 0; i < FColumns.size(); ++i)
        if (FColumns[i].get() == Column)
            return int(i);
    return -1;
}

int TZynAccountingTable::IndexOfRow(const TZynAccountingRow *Row) const
{
    for (std::size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i].get() == Row)
            return int(i);
    return -1;
}

int TZynAccountingTable::AddList()
{
    // The first free number is used, so after List1 and List3 the new list is List2. The name test
    // ignores case, as the lookup of a cell's list does.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("List%1").arg(n);
        if (!FindList(name)) {
            FLists.push_back({name, {}});
            return int(FLists.size()) - 1;
        }
    }
}

void TZynAccountingTable::ClearLists()
{
    FLists.clear();
}

const QStringList *TZynAccountingTable::FindList(const QString &Name) const
{
    // Case does not matter, and of two lists with the same name the first one wins.
    for (const TList &l : FLists)
        if (l.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return &l.Items;
    return nullptr;
}

QString TZynAccountingTable::ExpandText(const QString &Text) const
{
    TZynProblem *problem = Problem();
    return problem ? problem->ExpandVariables(Text, 8) : Text;
}

QString TZynAccountingTable::CellAddress(int Col, int Row)
{
    // Column 2, row 4 gives C5. The column is a single letter, so columns 0 to 25 give addresses
    // that ParseCellAddress can read back. The row is widened before 1 is added, which keeps the
    // largest int from overflowing.
    return QChar(char16_t(65 + Col)) + QString::number(qint64(Row) + 1);
}

bool TZynAccountingTable::ParseCellAddress(const QString &Text, int &Col, int &Row)
{
    // There are two ways to fail: a text too short to be an address returns false, and a malformed
    // one raises ConvertError. Callers that read documents have to handle both.
    if (Text.size() < 2)
        return false;
    const QChar first = Text.at(0).toUpper();
    if (first < QLatin1Char('A') || first > QLatin1Char('Z'))
        throw ConvertError(QStringLiteral("First character of cell address must be A-Z"));
    bool ok = false;
    const int number = Text.mid(1).trimmed().toInt(&ok);
    // The smallest int is refused because taking 1 from it below would overflow. Other numbers
    // pass even when no such row exists, so b3 gives column 1, row 2, and A0 gives row -1.
    if (!ok || number == INT_MIN)
        throw ConvertError(QStringLiteral("Invalid cell row number"));
    Col = first.unicode() - 'A';
    Row = number - 1;
    return true;
}

QString TZynAccountingTable::GetAccountingTableInstructions(const std::vector<TZynNamedObject *> *List)
{
    // With a list of objects, the input cells of the tables in it are looked at together and give
    // one sentence; other objects are passed over. Drop-downs alone, outside a test, give "Choose
    // from any drop-down list (Down: list, Enter or Tab: next cell), then press Enter or click
    // Check Answer."
    bool fields = false, lists = false;
    auto look = [&](TZynAccountingTable *t) {
        if (!t)
            return;
        for (const auto &row : t->FRows)
            for (const auto &cell : row->Cells)
                if (cell) {
                    fields = fields || cell->Type == actInputField;
                    lists = lists || cell->Type == actInputList;
                }
    };
    if (List)
        for (TZynNamedObject *o : *List)
            look(dynamic_cast<TZynAccountingTable *>(o));
    else
        look(this);
    const bool test = Problem() && Problem()->TestMode;
    // The keys that move through the cells are named as a field's line
    // names the keys that move on from it; Enter checks once no other cell
    // is empty.
    const QString keys = lists ? QStringLiteral(" (Down: list, Enter or Tab: next cell)")
                               : QStringLiteral(" (Enter or Tab: next cell)");
    const QString end = keys
        + (test ? QStringLiteral(", then click \"Next Question\" or \"Previous Question.\"")
                : QStringLiteral(", then press Enter or click Check Answer."));
    if (lists && fields)
        return QStringLiteral("Choose from any list or enter any number in the input fields") + end;
    if (lists)
        return QStringLiteral("Choose from any drop-down list") + end;
    if (fields)
        return QStringLiteral("Enter any number in the edit fields") + end;
    return {};
}

int TZynAccountingTable::GetDefaultPoints()
{
    // One point goes to each gradable cell that expects an answer. Cells to be left blank earn
    // none, in line with CheckCells, which does not count them when they are right.
    int n = 0;
    for (const auto &row : FRows)
        for (const auto &cell : row->Cells)
            if (cell && cell->IsGradable() && !cell->IsCorrectBlank())
                ++n;
    return n;
}

void TZynAccountingTable::Clear()
{
    TZynInputObject::Clear();
    DropCells();
    ClearLists();
}

void TZynAccountingTable::LoadFromXML(const XmlNode &Element)
{
    // The old cells go first, and with them the starting row and column of a new table, so that
    // the counts below begin at zero.
    DropCells();
    DlgW = AttrToInt(NumberAttr(Element, "dlgw", TNumberReading::Integer), 0);
    DlgH = AttrToInt(NumberAttr(Element, "dlgh", TNumberReading::Integer), 0);
    Format = Element.attribute(QStringLiteral("format"));
    AllowDollar = AttrToBool(Element.attributeValue(u"allowdollar"), false);
    AllowNegParen = AttrToBool(Element.attributeValue(u"allownegparen"), false);
    BackColor = AttrToColor(Element.attribute(QStringLiteral("backcolor")), 0xFFFFFF);
    BorderColor = AttrToColor(Element.attribute(QStringLiteral("bordercolor")), 0xFFFFFF);
    // The notes are emptied before the first value that can add one, so a second load does not
    // repeat those of the first.
    FLoadNotes.clear();
    const QString borderWidth = NumberAttr(Element, "borderwidth", TNumberReading::Integer);
    // A negative frame draws nothing and still takes its room.
    BorderWidth = clampNoted(AttrToInt(borderWidth, 0), maxBorder, false, "borderwidth", borderWidth,
                             QStringLiteral("pixels"), FLoadNotes);
    TZynInputObject::LoadFromXML(Element);

    auto named = [](const XmlNode &n, const char *name) { return n.name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    auto warnCut = [this](const char *what, int most) {
        AddMessage(QStringLiteral("[Warning] Accounting table %1 has more than %2 %3; only the first %2 are read.")
                       .arg(Name())
                       .arg(most)
                       .arg(QLatin1String(what)));
    };
    // Columns have to stand before rows: AddRow makes as many slots as there are columns by then,
    // and cells beyond them are left out. The lists may come anywhere, because cells find them by
    // name later.
    for (const XmlNode &child : Element.childElements()) {
        if (named(child, "columns")) {
            for (const XmlNode &c : child.childElements()) {
                if (!named(c, "col"))
                    continue;
                if (GetColCount() >= MaxColumns) {
                    warnCut("columns", MaxColumns);
                    break;
                }
                AddColumn(-1);
                TZynAccountingColumn *column = FColumns.back().get();
                // A column wider than a page pushes the cells after it out of
                // sight; a negative one is drawn as none.
                std::vector<TZynAccountingCell::TLoadNote> notes;
                const QString widthText = NumberAttr(c, "width", TNumberReading::Integer);
                const int width = AttrToInt(widthText, 0);
                // A positive pixel width wins over widthm. Without it, widthm is read, and a
                // missing one gives 15.
                if (width > 0) {
                    column->WidthM = clampNoted(width, maxColumnM * pixelsPerM, false, "width", widthText,
                                                QStringLiteral("pixels"), notes)
                                   / double(pixelsPerM);
                } else {
                    const QString widthM = NumberAttr(c, "widthm", TNumberReading::Float);
                    column->WidthM = AttrToFloat(widthM, 15);
                    // NaN has to be replaced here: both comparisons below are false for it and the
                    // clamp would let it through.
                    if (!std::isfinite(column->WidthM))
                        column->WidthM = 15;
                    if (column->WidthM > maxColumnM)
                        notes.push_back({QStringLiteral("widthm"), widthM,
                                         QStringLiteral("is more than %1 widths of the letter m; %1 is used")
                                             .arg(maxColumnM)});
                    else if (column->WidthM < 0)
                        notes.push_back({QStringLiteral("widthm"), widthM, QStringLiteral("is less than 0; 0 is used")});
                    column->WidthM = std::clamp(column->WidthM, 0.0, double(maxColumnM));
                }
                for (TZynAccountingCell::TLoadNote &note : notes) {
                    // The column was already added, so the count is its number from 1: the third
                    // column's note reads "column 3 width".
                    note.Attribute.prepend(QStringLiteral("column %1 ").arg(GetColCount()));
                    FLoadNotes.push_back(std::move(note));
                }
                column->Format = c.attribute(QStringLiteral("format"));
            }
        } else if (named(child, "rows")) {
            for (const XmlNode &r : child.childElements()) {
                if (!named(r, "row"))
                    continue;
                if (GetRowCount() >= MaxRows) {
                    warnCut("rows", MaxRows);
                    break;
                }
                AddRow(-1);
                TZynAccountingRow *row = FRows.back().get();
                // This counts the cell elements and not the cells made, because an element without
                // attributes stands for an empty slot and still takes its column.
                std::size_t n = 0;
                for (const XmlNode &c : r.childElements()) {
                    if (!named(c, "cell"))
                        continue;
                    if (n < row->Cells.size() && c.hasAttributes()) {
                        // The cell is read before it is put into its slot, so its position is not
                        // known during that read. Links therefore stay as text until the end of
                        // the load.
                        auto cell = std::make_unique<TZynAccountingCell>(row);
                        cell->LoadFromXML(c);
                        row->Cells[n] = std::move(cell);
                    } else if (n >= row->Cells.size()) {
                        FLoadNotes.push_back({QStringLiteral("row %1 cell %2").arg(GetRowCount()).arg(n + 1),
                                              c.attribute(QStringLiteral("text")),
                                              QStringLiteral("stands beyond the table's %1 columns; it is left out")
                                                  .arg(GetColCount())});
                    }
                    ++n;
                }
            }
        } else if (named(child, "lists")) {
            ClearLists();
            for (const XmlNode &l : child.childElements()) {
                if (!named(l, "list"))
                    continue;
                // The generated name is a placeholder that the next line replaces with the one
                // from the document, even if that is empty.
                const int index = AddList();
                FLists[std::size_t(index)].Name = l.attribute(QStringLiteral("name"));
                for (const XmlNode &item : l.childElements())
                    if (named(item, "item"))
                        FLists[std::size_t(index)].Items << item.attribute(QStringLiteral("text"));
            }
        }
    }
    if (FColumns.empty())
        AddColumn(-1);
    if (FRows.empty())
        AddRow(-1);
    // By now the rows and columns are complete, so links forward and backward both find their
    // cells.
    for (auto &row : FRows)
        for (auto &cell : row->Cells)
            if (cell)
                cell->ResolveLinks();
}

void TZynAccountingTable::ListAuthorData(TZynAuthorData &Data)
{
    // What the load changed or left out is told as it stands.
    const auto told = [&Data](const QString &Where, const TZynAccountingCell::TLoadNote &Note) {
        Data.Item(
            Where + QLatin1Char(' ') + Note.Attribute, Note.Text, [Done = Note.Done](const QString &) { return Done; },
            {}, true);
    };
    for (const TZynAccountingCell::TLoadNote &note : FLoadNotes)
        told(Name(), note);
    for (const auto &row : FRows)
        for (const auto &cell : row->Cells) {
            if (!cell)
                continue;
            // Positions are fetched once for each cell, as each call searches the row or the
            // table.
            const int col = cell->GetColIndex(), rowIndex = cell->GetRowIndex();
            const QString where = QStringLiteral("%1 cell %2").arg(Name(), CellAddress(col, rowIndex));
            for (const TZynAccountingCell::TLoadNote &note : cell->LoadNotes)
                told(where, note);
            // In a table of 4 columns, a cell in column C has two columns left, so a colspan of 3
            // is told. The value itself is not changed.
            if (cell->ColSpan > GetColCount() - col)
                told(where, {QStringLiteral("colspan"), cell->ColSpanText,
                             QStringLiteral("spans past the table's last column; it ends there")});
            // The tests mirror those of ResolveLinks, which drops the same parts without a word; a
            // change to one must be made in the other. An address of an empty slot counts as not
            // found too.
            for (const QString &part : FromCommaText(cell->LinksText)) {
                int c = -1, r = -1;
                bool found = false;
                try {
                    found = ParseCellAddress(part, c, r) && c >= 0 && r >= 0 && c < GetColCount() && r < GetRowCount()
                            && GetCell(c, r);
                } catch (const TarnwellError &) {
                }
                if (!found)
                    told(where,
                         {QStringLiteral("links"), part, QStringLiteral("names no cell of the table; it is left out")});
            }
            // A list or item the load cannot find, or an input's answer
            // written blank, leaves the cell's answer unknown: no entry there
            // is judged.
            TZynAccountingCell *const kept = cell.get();
            // The cell is captured as a plain pointer, so these callbacks must not be called after
            // the table's cells are dropped.
            const auto unknown = [kept] { kept->AnswerUnknown = true; };
            // An expression told here is still worked out by the check (a
            // preview tells the author there); one that cannot be is said
            // to be unreadable.
            if (cell->IsNumberCell())
                Data.Expression(where + QStringLiteral(" text"), cell->Text, [kept] { kept->AnswerUnreadable = true; });
            if (cell->Type == actInputField && cell->TextWrittenBlank)
                Data.Item(
                    where + QStringLiteral(" text"), cell->Text,
                    [](const QString &) {
                        return QStringLiteral("gives no correct answer (a cell to be left blank has no text written)");
                    },
                    unknown);
            // A lookup cell shows its list's item, an input list's item is
            // the right pick: both name a list and an item of it.
            if (cell->Type != actInputList && cell->Type != actLookup)
                continue;
            const QStringList *list = cell->GetList();
            Data.Name(where + QStringLiteral(" list"), cell->ListName, QStringLiteral("list of the table"),
                      [list](const QString &) { return list != nullptr; }, unknown);
            if (cell->ListName.trimmed().isEmpty() && cell->ListItem >= 0)
                Data.Statement(where + QStringLiteral(" list"),
                               QStringLiteral("is not given: item %1 has no list to come from").arg(cell->ListItem),
                               unknown);
            // An item below 0 is none (the attribute's own default written
            // out): the list cell shows nothing, or must stay blank.
            const std::optional<int> item = TextToInt(cell->ListItemText);
            // A negative item is left out of the test, while a text that is no whole number gives
            // no value here and still goes to Data.Index.
            if (list && !(item && *item < 0))
                Data.Index(where + QStringLiteral(" listitem"), cell->ListItemText, int(list->size()), 0,
                           QStringLiteral("item of list \"%1\"").arg(cell->ListName), unknown);
        }
    ListGroupLinks(Data);
}

void TZynAccountingTable::ListGroupLinks(TZynAuthorData &Data) const
{
    // Each member of a group is compared with the group's first: a member
    // graded against another takes its amounts from the cells that member
    // links, in the same columns.
    std::vector<const TZynAccountingCell *> firsts;
    // Only the first member of each group is remembered, and group names are compared without
    // regard to case, as PairGroups compares them. A group with one member reports nothing.
    for (const auto &row : FRows)
        for (const auto &cell : row->Cells) {
            if (!cell || cell->Type != actInputList || cell->Group.isEmpty())
                continue;
            const auto first = std::find_if(firsts.begin(), firsts.end(), [&](const TZynAccountingCell *f) {
                return f->Group.compare(cell->Group, Qt::CaseInsensitive) == 0;
            });
            if (first == firsts.end()) {
                firsts.push_back(cell.get());
                continue;
            }
            if (linkPairing(**first, *cell))
                continue;
            const TZynAccountingCell &f = **first;
            const QString other = CellAddress(f.GetColIndex(), f.GetRowIndex());
            const QString otherLinks = f.LinksText;
            // The text callback captures local variables by reference, so it may be called only
            // while this method runs.
            Data.Item(
                QStringLiteral("%1 cell %2 links").arg(Name(), CellAddress(cell->GetColIndex(), cell->GetRowIndex())),
                cell->LinksText, [&](const QString &) {
                    return QStringLiteral("cannot be paired column by column with \"%1\", the links of %2 in "
                                          "group \"%3\"; the amounts are paired in the order written")
                        .arg(otherLinks, other, f.Group);
                });
        }
}

void TZynAccountingTable::SaveToXML(XmlNode &Element)
{
    // The children are written as lists, columns, rows. The load needs the columns ahead of the
    // rows, so that order has to stay.
    TZynInputObject::SaveToXML(Element);
    Element.setAttribute(QStringLiteral("dlgw"), QString::number(DlgW));
    Element.setAttribute(QStringLiteral("dlgh"), QString::number(DlgH));
    if (!Format.isEmpty())
        Element.setAttribute(QStringLiteral("format"), Format);
    if (AllowDollar)
        Element.setAttribute(QStringLiteral("allowdollar"), boolAttr(true));
    if (AllowNegParen)
        Element.setAttribute(QStringLiteral("allownegparen"), boolAttr(true));
    Element.setAttribute(QStringLiteral("backcolor"), ColorToString(BackColor));
    Element.setAttribute(QStringLiteral("bordercolor"), ColorToString(BorderColor));
    Element.setAttribute(QStringLiteral("borderwidth"), QString::number(BorderWidth));

    XmlNode lists = Element.appendElement(QStringLiteral("lists"));
    for (const TList &l : FLists) {
        XmlNode list = lists.appendElement(QStringLiteral("list"));
        list.setAttribute(QStringLiteral("name"), l.Name);
        for (const QString &item : l.Items)
            list.appendElement(QStringLiteral("item")).setAttribute(QStringLiteral("text"), item);
    }
    XmlNode columns = Element.appendElement(QStringLiteral("columns"));
    for (const auto &c : FColumns) {
        XmlNode col = columns.appendElement(QStringLiteral("col"));
        // Widths are written in widths of m even when the document gave pixels: width="220" comes
        // back as widthm="20".
        col.setAttribute(QStringLiteral("widthm"), QString::number(c->WidthM, 'g', 15));
        if (!c->Format.isEmpty())
            col.setAttribute(QStringLiteral("format"), c->Format);
    }
    XmlNode rows = Element.appendElement(QStringLiteral("rows"));
    for (const auto &r : FRows) {
        XmlNode row = rows.appendElement(QStringLiteral("row"));
        for (const auto &cell : r->Cells) {
            // An empty slot is written as an element without attributes. Leaving it out would move
            // the cells after it one column to the left on the next load.
            XmlNode c = row.appendElement(QStringLiteral("cell"));
            if (cell)
                cell->SaveToXML(c);
        }
    }
}

// --- Checking ------------------------------------------------------------------

bool TZynAccountingTable::IsEmptyCells() const
{
    // One answered gradable cell makes the table not empty. With nothing answered, it is empty as
    // soon as one cell expects an answer. A table without gradable cells leaves allBlank true and
    // so is not called empty.
    bool allBlank = true;
    for (const auto &row : FRows)
        for (const auto &cell : row->Cells) {
            if (!cell || !cell->IsGradable())
                continue;
            // The entry is not trimmed here, so a field holding only spaces counts as answered,
            // although IsEntryBlank calls it blank.
            if ((cell->Type == actInputField && !cell->Entry.isEmpty()) || (cell->Type == actInputList && cell->Choice >= 0))
                return false;
            allBlank = allBlank && cell->IsCorrectBlank();
        }
    // A table whose right answer is to leave every cell blank can be submitted.
    return !allBlank;
}

bool TZynAccountingTable::IsEmpty(TZynControlInfo &Info)
{
    TZynAccountingGrid *grid = gridOf(Info.Control);
    if (!grid)
        return false;
    // Text in an open editor counts as an answer, whatever the cells hold.
    if (grid->EditorMode() && grid->InplaceEdit() && !grid->InplaceEdit()->text().isEmpty())
        return false;
    return IsEmptyCells();
}

bool TZynAccountingTable::IsGraded(TZynControlInfo &Info)
{
    // A finished table is not graded again, and of its grids only the live one counts, not those
    // that show the correct or the student's answers.
    if (FFinished)
        return false;
    TZynAccountingGrid *grid = gridOf(Info.Control);
    return grid && !grid->IsOutput && !grid->IsResponse && HasGradableCells();
}

void TZynAccountingTable::PairGroups()
{
    // Pairings from an earlier check are cleared first, since the loop below passes over cells
    // that already have a Reference.
    std::vector<TZynAccountingCell *> cells;
    for (auto &row : FRows)
        for (auto &cell : row->Cells)
            if (cell) {
                cell->Reference = nullptr;
                cell->ClaimedBy = nullptr;
                cells.push_back(cell.get());
            }
    auto take = [](TZynAccountingCell *c, TZynAccountingCell *m) {
        // The two pointers are the two directions of one pairing: Reference leads from the
        // student's cell to the cell whose answer grades it, ClaimedBy leads back.
        // CellReferenceValue follows the second.
        c->Reference = m;
        m->ClaimedBy = c;
        // The linked amounts follow by their places; links that cannot be
        // paired so (told at the load) follow in the order written.
        const std::optional<std::vector<int>> pairs = linkPairing(*c, *m);
        // With differing numbers of links, the surplus ones stay unpaired and are not graded
        // against another cell.
        const int n = std::min(c->GetLinkCount(), m->GetLinkCount());
        for (int i = 0; i < n; ++i) {
            TZynAccountingCell *own = c->GetLink(i), *its = m->GetLink(pairs ? (*pairs)[std::size_t(i)] : i);
            own->Reference = its;
            its->ClaimedBy = own;
        }
    };
    // Each round handles one group, that of the first unpaired member. It ends because there are
    // as many answers as members, so each member gets a Reference and is skipped in the next
    // round.
    for (;;) {
        std::vector<TZynAccountingCell *> members;
        QString group;
        for (TZynAccountingCell *c : cells) {
            if (c->Type != actInputList || c->Reference || c->Group.isEmpty())
                continue;
            if (members.empty())
                group = c->Group;
            if (c->Group.compare(group, Qt::CaseInsensitive) == 0)
                members.push_back(c);
        }
        if (members.empty())
            break;
        std::vector<TZynAccountingCell *> free = members;
        std::vector<bool> done(members.size(), false);
        // Members whose choice is the right item of some free cell are paired first, so the
        // accounts may stand in any order. With right items 0, 1 and choices 1, 0, each cell takes
        // the other's answer and both are right.
        for (std::size_t i = 0; i < members.size(); ++i) {
            TZynAccountingCell *c = members[i];
            auto it = std::find_if(free.begin(), free.end(), [&](TZynAccountingCell *m) { return m->ListItem == c->Choice; });
            if (it != free.end()) {
                take(c, *it);
                free.erase(it);
                done[i] = true;
            }
        }
        // Members without a match take the leftover answers in order. This has to wait for the
        // first pass, or a wrong pick could use up the answer a later member chose correctly. With
        // right items 0, 1 and choices 1, 1, the second cell gets item 0 and is wrong.
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (done[i] || free.empty())
                continue;
            take(members[i], free.front());
            free.erase(free.begin());
        }
    }
}

int TZynAccountingTable::CheckCells(bool Empty)
{
    CheckMessage.clear();
    InvalidCell = nullptr;
    // judged counts the gradable cells with a verdict, counted those that enter the score, and
    // right the correct ones among them.
    int counted = 0, right = 0, code = 0, judged = 0;
    bool cannotJudge = false, unread = false;
    if (Empty) {
        code = 1;
    } else {
        // Check reads the pairing, so this has to be done for the whole table before the first
        // cell is checked.
        PairGroups();
        for (auto &row : FRows)
            for (auto &cell : row->Cells) {
                if (!cell)
                    continue;
                QString why;
                bool unworkable = false;
                const int k = cell->Check(&why, &unworkable);
                // A cell that cannot be judged decides nothing and counts in
                // no score: the other cells judge the table, and when they
                // are right the table is left ungraded.
                if (k == zynNotCheckable) {
                    if (!cannotJudge)
                        FNotCheckableWhy = why;
                    // Every cell's answer reads, yet some have no value for
                    // the values drawn.
                    FNotCheckableUnworkable = (FNotCheckableUnworkable || !cannotJudge) && unworkable;
                    cannotJudge = true;
                    continue;
                }
                // The first fault in reading order gives the table's code; later ones do not
                // replace it.
                if (code == 0 && k != 0)
                    code = k;
                // A cell that is no number refuses the whole check, whatever
                // a cell before it said.
                if (k == zynUnreadable)
                    unread = true;
                if (!cell->IsGradable())
                    continue;
                ++judged;
                // A blank kept blank adds nothing, but a blank wrongly filled enlarges the
                // divisor. With four amounts, three of them right, and one filled blank, counted
                // is 5 and right is 3, so 10 points give a score of 6.
                if (cell->IsCorrectBlank()) {
                    if (k != 0)
                        ++counted;
                } else {
                    ++counted;
                    if (k == 0)
                        ++right;
                }
            }
    }
    // The order of these two steps matters: an unreadable entry overrides any code, while "not
    // checkable" is used only when the other cells found no fault.
    if (unread)
        code = zynUnreadable;
    if (code == 0 && cannotJudge)
        code = zynNotCheckable;
    FCorrect = code == 0;
    // The cells that could be judged are graded; only the ones that cannot
    // be checked are left out. A table none of whose cells can be judged is
    // left ungraded whole.
    FScoredInPart = cannotJudge && judged > 0;
    // With no judged cell there is nothing to score. With some, the share is taken from the judged
    // cells alone, still out of the table's full points.
    if (code == zynNotCheckable && !FScoredInPart)
        Score = 0;
    else if (counted > 0)
        Score = double(GetPoints()) * right / counted;
    else
        // A right table with nothing to count (every answer is a blank) earns
        // its points; an empty or wrong one earns nothing.
        Score = code == 0 || code == zynNotCheckable ? GetPoints() : 0;
    return code;
}

int TZynAccountingTable::CheckAnswer(TZynControlInfo &Info)
{
    TZynInputObject::CheckAnswer(Info);
    TZynAccountingGrid *grid = gridOf(Info.Control);
    if (grid)
        grid->HideEditor(false);
    const int code = CheckCells(IsEmpty(Info));
    // Some cells not judged: said so, whatever the others decide.
    if (code == zynNotCheckable || FScoredInPart) {
        // The call is also made when the other cells decide the result; its return value is used
        // only if the table as a whole cannot be checked.
        const int unjudged = NotCheckable(FNotCheckableWhy, FNotCheckableUnworkable);
        if (code == zynNotCheckable)
            return unjudged;
    }
    // The message is set by a cell with an unreadable entry or, in a preview, a faulty answer. For
    // an ordinary wrong answer it is empty.
    Info.CheckText = CheckMessage;
    if (!FCorrect && grid && InvalidCell) {
        const int col = InvalidCell->GetColIndex(), row = InvalidCell->GetRowIndex();
        // Moving to the faulty cell is a help and not part of the grading, so an exception raised
        // on the way must not change the code that is returned.
        try {
            // The keys go back to the grid first: the click on Check Answer
            // took them, and a grid entered later starts at its first
            // input, away from the cell to correct.
            if (!grid->IsActiveControl())
                grid->setFocus(Qt::OtherFocusReason);
            if (grid->Col() != col || grid->Row() != row)
                grid->FocusCell(col, row, true);
            grid->ShowEditor();
        } catch (const std::exception &) {
        }
    }
    if (grid)
        grid->viewport()->update();
    return code;
}

// Nothing needs storing here, as the answers stand in the cells' Entry and Choice and
// SaveReviewData writes them from there.
void TZynAccountingTable::StoreResponse(TZynControlInfo &)
{
}

void TZynAccountingTable::ShowCorrectAnswer(TZynControlInfo &Info)
{
    TZynInputObject::ShowCorrectAnswer(Info);
    if (Problem())
        Problem()->NoteAnswersShown();
    if (TZynAccountingGrid *grid = gridOf(Info.Control))
        grid->viewport()->update();
}

void TZynAccountingTable::ClearResponse(TZynControlInfo &Info)
{
    TZynInputObject::ClearResponse(Info);
    TZynAccountingGrid *grid = gridOf(Info.Control);
    if (grid)
        grid->HideEditor(false);
    // The entries are cleared after the editor is closed, so anything that closing still writes
    // into a cell is removed as well.
    ClearEntries();
    if (grid)
        grid->viewport()->update();
}

void TZynAccountingTable::Reset()
{
    TZynInputObject::Reset();
    // The problem starts over: the cells are the student's answers too, and
    // a grid made for the new start shows what they hold.
    ClearEntries();
}

void TZynAccountingTable::ClearEntries()
{
    // Answers, verdicts and pairings go together, since a pairing follows from the choices made.
    // The marks for an unknown answer stay, because they come from the document and not from the
    // student.
    for (auto &row : FRows)
        for (auto &cell : row->Cells)
            if (cell) {
                cell->Right = false;
                cell->Unjudged = false;
                cell->Entry.clear();
                cell->Choice = -1;
                cell->Reference = nullptr;
                cell->ClaimedBy = nullptr;
            }
    CheckMessage.clear();
    InvalidCell = nullptr;
    FEntryFailed = false;
    FScoredInPart = false;
}

void TZynAccountingTable::Finish(TZynControlInfo &Info)
{
    TZynInputObject::Finish(Info);
    if (TZynAccountingGrid *grid = gridOf(Info.Control)) {
        // The editing options are taken away before the editor is hidden, so the grid has no
        // standing order to show it again.
        grid->SetOptions(TGridOptions(grid->Options() & ~(goEditing | goAlwaysShowEditor)));
        grid->setToolTip(QStringLiteral("Answered"));
        grid->HideEditor(true);
        grid->viewport()->update();
    }
}

// --- Controls ------------------------------------------------------------------

QWidget *TZynAccountingTable::CreateControl(QWidget *, const QStringList &, const QString &Kind)
{
    // An empty kind is the live grid. Any kind other than the three known ones gets a label, which
    // the other methods pass over because it is no grid.
    const QString kind = Kind.toLower();
    if (kind.isEmpty() || kind == QLatin1String("output") || kind == QLatin1String("response")) {
        auto *grid = new TZynAccountingGrid(nullptr);
        grid->IsOutput = kind == QLatin1String("output");
        grid->IsResponse = kind == QLatin1String("response");
        // The size is provisional; UpdateControl turns AutoSize on and the grid takes the size of
        // its cells once it has the table.
        grid->resize(1, 1);
        // Only the live grid adds the points, so showing the same table again as output or
        // response does not count them twice.
        if (kind.isEmpty() && HasGradableCells() && Problem())
            Problem()->AddTotalAnswerPoints(GetPoints(), this);
        return grid;
    }
    auto *label = new QLabel(QStringLiteral("Cannot be printed"));
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->adjustSize();
    return label;
}

void TZynAccountingTable::UpdateControl(QWidget *, QWidget *Control, int &)
{
    TZynAccountingGrid *grid = gridOf(Control);
    if (!grid)
        return;
    // AutoSize has to be set before SetTable, because the grid takes its size while the table is
    // being set.
    grid->AutoSize = true;
    grid->SetTable(this);
    if (!FFinished && !grid->IsOutput && !grid->IsResponse && HasGradableCells())
        grid->SetOptions(TGridOptions(grid->Options() | goEditing | goAlwaysShowEditor));
}

QWidget *TZynAccountingTable::GetFocusControl(TZynControlInfo &Info)
{
    QWidget *control = TZynInputObject::GetFocusControl(Info);
    // While a cell is edited the focus is in the grid's editor, so the editor is returned in place
    // of the control the base class names.
    if (TZynAccountingGrid *grid = gridOf(Info.Control))
        if (grid->InplaceEdit() && grid->InplaceEdit()->hasFocus())
            return grid->InplaceEdit();
    return control;
}

void TZynAccountingTable::GetFocusOffset(QWidget *Control, int &Y, bool &Known)
{
    // Y is the middle of the current cell within the grid: a cell from 40 to 60 gives 50. For the
    // cell editor it is half the editor's own height, as Y is relative to the control passed in.
    // For other controls Known stays false and Y means nothing.
    Y = 0;
    Known = false;
    if (TZynAccountingGrid *grid = gridOf(Control)) {
        if (grid->Col() >= 0 && grid->Row() >= 0) {
            const TRect r = grid->CellRect(grid->Col(), grid->Row());
            Y = (r.Top + r.Bottom) / 2;
            Known = true;
        }
    } else if (dynamic_cast<TKivInplaceEdit *>(Control)) {
        Y = Control->height() / 2;
        Known = true;
    }
}

Variant TZynAccountingTable::GetResponse()
{
    // The table has no single value to give. Conditions read its cells one by one through
    // CellReferenceValue.
    return Variant(QString());
}

Variant TZynAccountingTable::GetOutput()
{
    return Variant(QString());
}

// --- Review data ---------------------------------------------------------------

XmlNode TZynAccountingTable::SaveReviewData(XmlNode &Parent)
{
    XmlNode data = Parent.appendElement(QStringLiteral("data"));
    // Rows and columns are written counting from 0, unlike cell addresses, whose rows count from
    // 1. LoadReviewData reads them the same way.
    for (std::size_t r = 0; r < FRows.size(); ++r)
        for (std::size_t c = 0; c < FRows[r]->Cells.size(); ++c) {
            const TZynAccountingCell *cell = FRows[r]->Cells[c].get();
            if (!cell)
                continue;
            QString value;
            // An empty field is left out, but a list without a choice is written as -1, which
            // LoadReviewData accepts as nothing chosen.
            if (cell->Type == actInputField && !cell->Entry.isEmpty())
                value = cell->Entry;
            else if (cell->Type == actInputList)
                value = QString::number(cell->Choice);
            else
                continue;
            XmlNode e = data.appendElement(QStringLiteral("cell"));
            e.setAttribute(QStringLiteral("value"), value);
            e.setAttribute(QStringLiteral("row"), QString::number(r));
            e.setAttribute(QStringLiteral("col"), QString::number(c));
        }
    return data;
}

void TZynAccountingTable::LoadReviewData(const XmlNode &Element)
{
    // Review data come from outside: a cell that is none of the table's
    // inputs, or a choice its list does not have, is told and left out; the
    // other cells are still read.
    auto warn = [this](const QString &Text) {
        if (TZynProblem *problem = Problem())
            problem->Messages.append(QStringLiteral("[Warning] ") + Text);
    };
    // A missing attribute gives -1 and an unreadable one -2. For a position both are out of range;
    // for a choice, -1 is valid and -2 is reported.
    auto number = [](const XmlNode &E, const char16_t *Attribute) {
        try {
            return AttrToInt(E.attributeValue(Attribute), -1);
        } catch (const std::exception &) {
            return -2;
        }
    };
    for (const XmlNode &e : Element.childElements()) {
        if (e.name().compare(QLatin1String("cell"), Qt::CaseInsensitive) != 0)
            continue;
        const int row = number(e, u"row"), col = number(e, u"col");
        TZynAccountingCell *cell =
            row >= 0 && col >= 0 && row < GetRowCount() && col < GetColCount() ? GetCell(col, row) : nullptr;
        if (!cell || (cell->Type != actInputField && cell->Type != actInputList)) {
            warn(QStringLiteral("The review data of accounting table %1 hold a cell at row \"%2\", column \"%3\", "
                                "which is not an input cell of the table; it is left out.")
                     .arg(Name(), e.attribute(QStringLiteral("row")).left(100), e.attribute(QStringLiteral("col")).left(100)));
            continue;
        }
        // The entry is taken over unparsed, so even a text that is no number is restored as the
        // student left it.
        if (cell->Type == actInputField) {
            cell->Entry = e.attribute(QStringLiteral("value"));
            continue;
        }
        // A choice that names no item of the list is no choice; -1 is the
        // list left without one.
        const int choice = number(e, u"value");
        const QStringList *list = cell->GetList();
        // Without a list, a choice from 0 up cannot be confirmed and is refused as well.
        if (choice == -1 || (list && choice >= 0 && choice < list->size())) {
            cell->Choice = choice;
        } else {
            warn(QStringLiteral("The review data of accounting table %1 choose item \"%2\" of the list at row %3, "
                                "column %4, which it does not have; nothing is chosen.")
                     .arg(Name(), e.attribute(QStringLiteral("value")).left(100))
                     .arg(row)
                     .arg(col));
            cell->Choice = -1;
        }
    }
}

// --- Cell references in message conditions --------------------------------------

std::unique_ptr<TZynMessage> TZynAccountingTable::CreateMessage()
{
    // Two handlers are set: the first fetches a cell's value, the second only tests the property
    // name and needs no table, so it captures nothing.
    std::unique_ptr<TZynMessage> message = TZynInputObject::CreateMessage();
    // The table owns its messages: they never outlive it.
    message->SetObjectHandlers(
        [this](const TZynExprObject &, const QString &Name, const QString &Prop, const Variant &) {
            return CellReferenceValue(Name, Prop);
        },
        [](const TZynExprObject &, const QString &Name, const QString &Prop, int) { CheckCellReference(Name, Prop); });
    // The flag is read and cleared in one step, so one unreadable entry accounts for one failure
    // and does not excuse a later one.
    message->FailedQuietly = [this] { return std::exchange(FEntryFailed, false); };
    return message;
}

void TZynAccountingTable::CheckCellReference(const QString &Name, const QString &Prop)
{
    // No property at all is allowed and means the cell's value. Only the property is tested here;
    // a bad address shows up when the value is fetched.
    const QString p = Prop.toLower();
    if (!p.isEmpty() && p != QLatin1String("abs") && p != QLatin1String("iswrong") && p != QLatin1String("iscorrect"))
        throw TarnwellError(QStringLiteral("Invalid property <%1> for <%2>.").arg(Prop, Name));
}

Variant TZynAccountingTable::CellReferenceValue(const QString &Name, const QString &Prop)
{
    // The leading @ is optional. A name too short to be an address gives an empty text, while a
    // malformed one or a position outside the table raises an error.
    const QString address = Name.startsWith(QLatin1Char('@')) ? Name.mid(1) : Name;
    const QString prop = Prop.toLower();
    int col = -1, row = -1;
    if (!ParseCellAddress(address, col, row))
        return Variant(QString());
    TZynAccountingCell *cell = GetCell(col, row); // raises outside the table
    if (!cell)
        return Variant(QString());
    // After the pairing, an address stands for the answer and not the place: if B2 was graded
    // against B4, a reference to B4 reads B2. The property abs reads B4 itself.
    TZynAccountingCell *target = cell->ClaimedBy && prop != QLatin1String("abs") ? cell->ClaimedBy : cell;
    if (prop == QLatin1String("iscorrect"))
        return Variant(target->IsRight());
    if (prop == QLatin1String("iswrong"))
        return Variant(!target->IsRight());
    switch (cell->Type) {
    case actInputField: {
        // A blank field counts as 0 with an empty text, so a condition that calculates with it
        // does not fail.
        if (target->IsEntryBlank())
            return VarZynDataCreateInt(0, QString());
        try {
            return VarZynDataCreate(target->Entry, target->ParseEntry());
        } catch (const TarnwellError &) {
            // The flag is set before the error goes on, so that the message's FailedQuietly can
            // tell an unreadable entry from other failures.
            FEntryFailed = true;
            throw;
        }
    }
    case actInputList: return Variant(target->GetResponseText());
    default: return Variant(target->GetShownText());
    }
}
