// The services the problem offers its elements and objects: variable
// expansion, math values as equation markup, number formatting, the debug
// log, reports of unrecognised XML, and small questions about the run.
#include "engine/ZynProblem.h"
#include "platform/TextExcerpt.h"

#include "answer/MathServerClient.h"
#include "answer/ZynModelManager.h"
#include "answer/Variant.h"
#include "engine/ZynAnswerLanguage.h"
#include "engine/ZynGraphToolWindows.h"
#include "engine/ZynMathText.h"
#include "engine/ZynNamedObject.h"
#include "engine/ZynObjectHolder.h"
#include "engine/ZynObjectAccess.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynVariableExpander.h"
#include "platform/XmlDocument.h"
#include "utils/RandomSource.h"

#include <QScopedValueRollback>
#include <QTime>
#include <utility>

QString TZynProblem::ExpandText(const QString &Text)
{
    return ExpandVariables(Text, 0);
}

// The expander gets a callback for math text and the shared FExpansion, whose depth and self
// reference outlive this call. That is how an expansion started from inside another one knows it
// is nested, and how it passes a self reference outward.
QString TZynProblem::ExpandVariables(const QString &Text, unsigned Flags)
{
    TZynVariableExpander expander(
        Objects(), [this](const QString &text) { return ExpressionToMarkup(text); }, NewMarkup, FExpansion.get());
    // Read before the depth is raised below: the outermost call finds 0 here, and a call nested in
    // it finds 1 or more.
    const bool outermost = FExpansion->Depth == 0;
    // A reference back to itself found by an expansion nested in this one is
    // reported once the outermost expansion ends: objects in between may
    // have caught the error and shown their text as written.
    const auto raiseSelfReference = [&] {
        if (!outermost || FExpansion->SelfReference.isEmpty())
            return;
        // Taking the name also empties it, so the next outermost expansion does not report it
        // again. For a reference named total the message is "~total refers to itself."
        const QString message =
            QStringLiteral("~%1 refers to itself.").arg(std::exchange(FExpansion->SelfReference, QString()));
        ReportError(message);
        throw SelfReferenceError(message);
    };
    QString result;
    try {
        // The depth must come back down when Expand throws too: left raised, later top-level calls
        // would count as nested and their self references would go unreported.
        const QScopedValueRollback<int> nesting(FExpansion->Depth, FExpansion->Depth + 1);
        result = expander.Expand(Text, Flags);
    } catch (const TarnwellError &) {
        // In the outermost call a noted self reference replaces the error caught here; otherwise
        // that error goes on unchanged.
        raiseSelfReference();
        throw;
    }
    // Expand can also return normally after a self reference was noted; the text is then dropped
    // and the error thrown instead.
    raiseSelfReference();
    return result;
}

QString TZynProblem::ExpressionToMarkup(const QString &Text)
{
    const QString expression = MathTextToExpression(Text, FEquationNotation);
    if (!FAnswerLanguage)
        throw TarnwellError(
            QStringLiteral("There is no answer language to write \"%1\" as equation markup.").arg(expression));
    return RelationsToEntities(FAnswerLanguage->MathTextToMarkup(*this, expression));
}

QString TZynProblem::VariableToMarkup(const QString &Name)
{
    // Until a property text is read, the error below quotes the reference itself; after that it
    // quotes the text that could not be turned into markup.
    QString text = Name;
    try {
        // Name, or name "." property, as the object manager reads references.
        const qsizetype dot = Name.indexOf(QLatin1Char('.'));
        // Only the first dot splits: "a.b.c" gives object "a" and property "b.c". A name without a
        // dot, or one that starts with a dot, stays whole and the property is empty.
        const QString objectName = dot > 0 ? Name.left(dot) : Name;
        const QString property = dot > 0 ? Name.mid(dot + 1) : QString();
        const std::optional<QString> object = Objects().FindObjectName(objectName);
        std::optional<QString> propertyText;
        if (object)
            propertyText = Objects().GetPropertyText(*object, property);
        // An object that is not found and a property that yields no text both end here, and the
        // message names the object alone.
        if (!propertyText)
            throw TarnwellError(QStringLiteral("Variable <%1> does not exist.").arg(objectName));
        text = *propertyText;
        if (!FAnswerLanguage)
            throw TarnwellError(QStringLiteral("There is no answer language to read the expression."));
        return FAnswerLanguage->ExpressionToMarkup(*this, text);
    } catch (const TarnwellError &e) {
        // The errors thrown inside the try are wrapped too, so a caller sees one form of message
        // for each failure.
        throw TarnwellError(QStringLiteral("Error parsing: %1\r\n%2").arg(ErrorExcerpt(text), e.message()));
    }
}

void TZynProblem::VariableValueEvent(QObject *, const QString &Name, QString &Text)
{
    Text = GetVariableValue(Name).ToString();
}

void TZynProblem::FormatNumberEvent(QObject *, const QString &Mask, QString &Result, double X) const
{
    Result = FormatNumber(Mask, X);
}

QString TZynProblem::FormatNumber(const QString &Mask, double X) const
{
    return FormatNumberRec(ParseNumberMask(Mask), X);
}

QString TZynProblem::FormatNumberRec(const TNumberMask &Mask, double X) const
{
    // The caller's mask stays as it is. The copy takes its three SI comma settings from the
    // problem, whatever the parsed mask held.
    TNumberMask mask = Mask;
    mask.SIComma = SICommaFormatting;
    mask.SICommaChar = SICommaChar;
    mask.SICommaDecimal = SICommaDecimal;
    // The leading :: is needed: this member has the same name and would hide the free function.
    return ::FormatNumberRec(mask, CurrencyType, X);
}

double TZynProblem::ParseNumber(const QString &Text) const
{
    return ParseNumberText(Text, CurrencyType);
}

QString TZynProblem::GetListSeparator() const
{
    return SICommaFormatting ? QString(SICommaChar) : QStringLiteral(",");
}

void TZynProblem::DebugLog(const QString &Message, bool BlankFirst)
{
    if (BlankFirst)
        FLog.append(QString());
    // An empty message becomes a bare line without a time, so together with BlankFirst it adds two
    // empty lines.
    if (Message.isEmpty())
        FLog.append(QString());
    else
        FLog.append(QTime::currentTime().toString(QStringLiteral("h:mm:ss AP")) + QLatin1Char('\t') + Message);
}

void TZynProblem::ReportError(const QString &Text)
{
    const QString line = QStringLiteral("[Error] ") + Text;
    // The same error is listed once in Messages, but the debug log gets a timed line for each
    // report.
    if (!Messages.contains(line))
        Messages.append(line);
    DebugLog(line);
}

void TZynProblem::ReportUnknownNode(const XmlNode &Node)
{
    switch (Node.kind()) {
    case XmlNodeKind::Comment:
    case XmlNodeKind::Text:
    case XmlNodeKind::CData:
        return;
    case XmlNodeKind::Element:
        // An element adds two entries, the heading and then the excerpt; the line number is given
        // only when it is above zero.
        Messages.append(Node.line() > 0 ? QStringLiteral("[Unknown Element] line %1").arg(Node.line())
                                        : QStringLiteral("[Unknown Element]"));
        // An element may hold a whole document: only its start is quoted.
        Messages.append(ErrorExcerpt(Node.toXml()));
        return;
    default:
        Messages.append(QStringLiteral("[Unknown Node] ") + LineOf(Node.line()) + ErrorExcerpt(Node.toXml()));
    }
}

bool TZynProblem::CanTakeInput() const
{
    if (ReviewMode)
        return false;
    // Redisplay sets FRefreshing while it replays homework, and input is refused for that time.
    // Outside homework a refresh does not block input.
    return !(FRefreshing && HomeworkMode);
}

void TZynProblem::AnswerChanged()
{
    if (Printing)
        return;
    // Answered is only ever raised here: emptying the answers again does not lower it.
    if (!FRun.Answered && Objects().AnyAnswered())
        FRun.Answered = true;
    DoChange();
}

void TZynProblem::AddTotalAnswerPoints(int N, TZynNamedObject *From)
{
    if (Printing)
        return;
    // One object is one answer wherever it is placed (a field asked in one
    // step and shown again in the next, or twice in one text): its points
    // count once, as its score does.
    if (From && From->PointsInTotal() > 0)
        return;
    // An object worth 5 placed twice adds 5; two calls of 5 with no object add 10, since there is
    // nothing to mark as counted.
    FTotalAnswerPoints += N;
    if (From)
        From->SetPointsInTotal(N);
}

void TZynProblem::ClearTotalAnswerPoints()
{
    if (Printing)
        return;
    FTotalAnswerPoints = 0;
    // The marks must go with the total: an object still marked would be skipped by
    // AddTotalAnswerPoints, and the new total would lack its points.
    for (TZynNamedObject *object : GetObjects())
        object->SetPointsInTotal(0);
}

double TZynProblem::GetEarnedPoints() const
{
    return Objects().GetEarnedPoints();
}

TRandomSource &TZynProblem::RandomSource()
{
    return FRandom ? *FRandom : DefaultRandomSource();
}

int TZynProblem::GetInitialValueIndex(int Count)
{
    // No sets to choose from: nothing is chosen, and a later call with sets
    // still chooses.
    if (InitialValueIndex == -1 && Count > 0) {
        // The index is drawn once and kept: after a first call with 4 sets, a call with 2 returns
        // the same index without drawing again.
        InitialValueIndex = RandomSource().Random(Count);
    }
    return InitialValueIndex;
}

void TZynProblem::ShowGraphInteractions(TZynNamedObject *Graph, QWidget *Control)
{
    ShowToolWindow(TZynToolWindowKind::GraphInteractions, Graph, Control);
}

void TZynProblem::ShowDataGrapher(TZynNamedObject *Graph, QWidget *Control)
{
    ShowToolWindow(TZynToolWindowKind::DataGrapher, Graph, Control);
}

void TZynProblem::ShowToolWindow(TZynToolWindowKind kind, TZynNamedObject *Graph, QWidget *Control)
{
    // One tool window is held at a time. One of the other kind is freed first, while one of the
    // same kind is kept and only given the new graph.
    if (FToolWindow && FToolWindow->Kind() != kind)
        FreeToolWindow();
    if (!FToolWindow) {
        if (!FGraphToolWindows)
            throw TarnwellError(QStringLiteral("The graph tool windows are not available."));
        FToolWindow = FGraphToolWindows->Create(kind);
        if (!FToolWindow)
            throw TarnwellError(QStringLiteral("The graph tool window could not be made."));
    }
    FToolWindow->SetGraph(Graph, Control);
    FToolWindow->Show();
}

TZynNamedObject *TZynProblem::FindObject(const QString &Name) const
{
    return ObjectManager->FindObject(Name);
}

QWidget *TZynProblem::GetActiveGraphControl() const
{
    // This can be asked while there is no object manager; the answer is then null.
    return ObjectManager ? ObjectManager->GetActiveGraphControl() : nullptr;
}

TZynNamedObject *TZynProblem::CopyObject(const QString &Name)
{
    return ObjectManager->CopyObject(Name);
}

Variant TZynProblem::GetVariableValue(const QString &Name, bool Raw)
{
    return ObjectManager->GetReferenceValue(Name, Raw);
}

Variant TZynProblem::GetVariableVariant(const QString &Name)
{
    return ObjectManager->GetReferenceVariant(Name);
}

uint8_t TZynProblem::AnswerFieldKind(const QString &ObjectName)
{
    const TZynNamedObject *object = ObjectManager->Holder().FindComponent(ObjectName);
    // A name that finds no object gives 0 rather than an error.
    return object ? object->AnswerFieldKind() : 0;
}

int TZynProblem::GetModelArity(const QString &Name)
{
    return Models().GetModelArgCount(Name);
}

Variant TZynProblem::CallModel(const QString &Name, const Variant &Args)
{
    return Models().CallModel(Name, Args);
}

std::unique_ptr<MathServerClient> TZynProblem::CreateMathClient()
{
    // The result is null when no maker is set, so a caller has to test it before use.
    return FMathClientMaker ? FMathClientMaker(*this) : nullptr;
}
