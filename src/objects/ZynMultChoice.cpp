#include "objects/ZynMultChoice.h"
#include "objects/ZynCollection.h"

#include "answer/Variant.h"
#include "engine/RVUtils.h"
#include "engine/RVXMLBase.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynCommaText.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynMessage.h"
#include "engine/ZynProblem.h"
#include "engine/ZynRVControlItemInfo.h"
#include "engine/ZynObjectManager.h"
#include "equation/KivEqDocument.h"
#include "objects/ZynEqControls.h"
#include "objects/ZynMCControl.h"
#include "objects/ZynMultChoiceHint.h"
#include "objects/ZynObjectPlaces.h"
#include "platform/RichControlItem.h"
#include "platform/RichDocument.h"
#include "platform/RichView.h"
#include "platform/XmlDocument.h"
#include "platform/XmlParser.h"
#include "utils/Error.h"
#include "utils/ScopedCount.h"
#include "utils/RandomSource.h"
#include "utils/Win1252.h"

#include <algorithm>

namespace {

const QStringList &distractorNames()
{
    static const QStringList names{QStringLiteral("none"), QStringLiteral("letter"), QStringLiteral("number")};
    return names;
}

const QString NothingDocument = QStringLiteral("<rvxml><document><text>nothing</text></document></rvxml>");

// A text element that continues the current line.
QString inlineText(const QString &Text)
{
    return QStringLiteral("<text br=\"0\">") + EscapeRichXmlText(Text) + QStringLiteral("</text>");
}

bool isChecked(const TZynMCAnswer &Answer) { return Answer.FChecked; }
bool isCorrect(const TZynMCAnswer &Answer) { return Answer.FCorrect; }


} // namespace

// --- TZynMCAnswer -------------------------------------------------------------

TZynMCAnswer::TZynMCAnswer(TZynMultChoice *Choice)
    : FChoice(Choice), FMsg(std::make_unique<TZynMessage>(Choice ? Choice->Problem() : nullptr))
{
}

TZynMCAnswer::~TZynMCAnswer() = default;

// --- TZynMultChoice -----------------------------------------------------------

TZynMultChoice::TZynMultChoice(TZynObjectHolder *Owner)
    : TZynNamedObject(Owner), FDefMsg(std::make_unique<TZynMessage>(nullptr))
{
    TypeName = QStringLiteral("multchoice");
    GetMsgRight();
    for (int i = 0; i < 4; ++i)
        AddAnswer();
}

TZynMultChoice::~TZynMultChoice() = default;

TZynMCAnswer &TZynMultChoice::AddAnswer(int Index)
{
    auto answer = std::make_unique<TZynMCAnswer>(this);
    TZynMCAnswer &added = *answer;
    if (Index < 0 || Index >= AnswerCount())
        FAnswers.push_back(std::move(answer));
    else
        FAnswers.insert(FAnswers.begin() + Index, std::move(answer));
    if (AnswerCount() == 1)
        added.FCorrect = true;
    return added;
}

TZynMessage *TZynMultChoice::GetMsgRight()
{
    if (!FMsgRight) {
        FMsgRight = std::make_unique<TZynMessage>(Problem());
        FMsgRight->CorrectKind = true;
    }
    return FMsgRight.get();
}

void TZynMultChoice::SetProblem(TZynProblem *Problem)
{
    TZynNamedObject::SetProblem(Problem);
    FDefMsg->SetProblem(Problem);
    GetMsgRight()->SetProblem(Problem);
    for (const auto &answer : FAnswers)
        answer->FMsg->SetProblem(Problem);
}

void TZynMultChoice::Warn(const QString &Text)
{
    if (TZynProblem *problem = Problem())
        problem->Messages.append(QStringLiteral("[Warning] ") + Text);
}

// --- Order and labels -----------------------------------------------------------

void TZynMultChoice::BuildOrder()
{
    const int n = AnswerCount();
    if (int(FOrder.size()) == n)
        return;
    FOrder.assign(std::size_t(n), -1);
    std::vector<int> pool;
    for (int i = 0; i < n; ++i) {
        if (FAnswers[std::size_t(i)]->FFixed)
            FOrder[std::size_t(i)] = i;
        else
            pool.push_back(i);
    }
    TRandomSource &random = Problem() ? Problem()->RandomSource() : DefaultRandomSource();
    for (int p = 0; p < n; ++p) {
        if (FOrder[std::size_t(p)] >= 0)
            continue;
        const int k = random.Random(int(pool.size()));
        FOrder[std::size_t(p)] = pool[std::size_t(k)];
        pool.erase(pool.begin() + k);
    }
}

int TZynMultChoice::DisplayPosition(int Answer)
{
    BuildOrder();
    const auto it = std::find(FOrder.begin(), FOrder.end(), Answer);
    return it == FOrder.end() ? -1 : int(it - FOrder.begin());
}

// The letter of a display position: codes from 65 on in the 8-bit code page.
static QString letterOf(int Position)
{
    const int code = 65 + Position;
    if (Position >= int(TZynMultChoice::MaxLetterAnswers))
        throw RangeError(QStringLiteral("Answer %1 has no letter: the labels end at code 255.").arg(Position + 1));
    return QString(win1252::toUnicode(static_cast<unsigned char>(code)));
}

QString TZynMultChoice::AnswerLabel(int Answer)
{
    const int p = DisplayPosition(Answer);
    if (p < 0)
        return {};
    switch (FDistractor) {
    case distLetter: return letterOf(p);
    case distNumber: return QString::number(p + 1);
    default: break;
    }
    static const char *const words[] = {"first", "second", "third",   "fourth", "fifth",
                                        "sixth", "seventh", "eigth", "nineth"};
    if (p < 9)
        return QStringLiteral("the ") + QLatin1String(words[p]) + QStringLiteral(" choice");
    return QStringLiteral("the ") + QString::number(p + 1) + QStringLiteral("th choice");
}

QString TZynMultChoice::PositionLabel(int Position) const
{
    switch (FDistractor) {
    case distLetter: return letterOf(Position) + QLatin1Char('.');
    case distNumber: return QString::number(Position + 1) + QLatin1Char('.');
    default: return {};
    }
}

int TZynMultChoice::LastCorrectIndex() const
{
    for (int i = AnswerCount() - 1; i >= 0; --i)
        if (FAnswers[std::size_t(i)]->FCorrect)
            return i;
    return 0;
}

QString TZynMultChoice::AnswerBody(int Answer) const
{
    if (Answer < 0 || Answer >= AnswerCount())
        return {};
    TXMLTree tree(QStringLiteral("UTF-8"));
    try {
        tree.Parse(FAnswers[std::size_t(Answer)]->FRvxml);
    } catch (const TarnwellError &) {
        return {};
    }
    if (tree.Items.Count() == 0)
        return {};
    TXMLTag *root = tree.Items.GetItem(0);
    if (root->Name != QLatin1String("rvxml") || root->Items.Count() == 0)
        return {};
    TXMLTag *document = root->Items.GetItem(0);
    if (document->Name != QLatin1String("document"))
        return {};
    QStringList lines;
    for (int i = 0; i < document->Items.Count(); ++i) {
        TXMLTag *child = document->Items.GetItem(i);
        if (i == 0) {
            if (TXMLAttr *br = child->Attributes.Find(QStringLiteral("br")))
                br->Value = QStringLiteral("0");
            else
                child->Attributes.Add(QStringLiteral("br"), QStringLiteral("0"));
        }
        child->WriteTo(lines, false);
    }
    return lines.join(QStringLiteral("\r\n"));
}

QString TZynMultChoice::JoinedLabels(bool (*Test)(const TZynMCAnswer &))
{
    BuildOrder();
    QStringList labels;
    for (const int index : std::vector<int>(FOrder))
        if (index >= 0 && index < AnswerCount() && Test(*FAnswers[std::size_t(index)]))
            labels.append(AnswerLabel(index));
    return labels.join(QStringLiteral(", "));
}

QString TZynMultChoice::AnswerTable()
{
    if (!FFinished)
        return NothingDocument;
    BuildOrder();
    std::vector<int> positions;
    if (FMultiAnswers) {
        for (int p = 0; p < int(FOrder.size()); ++p)
            if (FOrder[std::size_t(p)] >= 0 && FOrder[std::size_t(p)] < AnswerCount()
                && FAnswers[std::size_t(FOrder[std::size_t(p)])]->FChecked)
                positions.push_back(p);
    } else if (FSelected >= 0) {
        const int p = DisplayPosition(FSelected);
        if (p >= 0)
            positions.push_back(p);
    }
    if (positions.empty())
        return NothingDocument;
    QString rows;
    for (const int p : positions) {
        const QString label = PositionLabel(p);
        rows += QStringLiteral("<row><cell width=\"16\">")
              + (label.isEmpty() ? QString() : QStringLiteral("<text>") + EscapeRichXmlText(label) + QStringLiteral("</text>"))
              + QStringLiteral("</cell><cell>") + AnswerBody(FOrder[std::size_t(p)]) + QStringLiteral("</cell></row>");
    }
    return QStringLiteral("<rvxml><document><table rows=\"%1\" cols=\"2\" color=\"$00BBFFFF\">").arg(positions.size())
         + rows + QStringLiteral("</table></document></rvxml>");
}

// --- Values -------------------------------------------------------------------------

QString TZynMultChoice::ResponseText()
{
    if (FMultiAnswers)
        return JoinedLabels(isChecked);
    if (FSelected < 0)
        return {};
    if (FDistractor == distLetter)
        return letterOf(FSelected);
    return QString::number(FSelected + 1);
}

QString TZynMultChoice::OutputText()
{
    if (FMultiAnswers)
        return JoinedLabels(isCorrect);
    return AnswerLabel(LastCorrectIndex());
}

QString TZynMultChoice::GetValueText()
{
    QString text = ResponseText();
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

bool TZynMultChoice::HasProperty(const QString &Name)
{
    static const QStringList names{QString(), QStringLiteral("response"), QStringLiteral("output"),
                                   QStringLiteral("correct"), QStringLiteral("incorrect")};
    return std::any_of(names.begin(), names.end(),
                       [&](const QString &n) { return Name.compare(n, Qt::CaseInsensitive) == 0; });
}

Variant TZynMultChoice::GetProperty(const QString &Name)
{
    if (Name.isEmpty() || Name.compare(QLatin1String("response"), Qt::CaseInsensitive) == 0)
        return Variant(ResponseText());
    if (Name.compare(QLatin1String("output"), Qt::CaseInsensitive) == 0)
        return Variant(OutputText());
    if (Name.compare(QLatin1String("correct"), Qt::CaseInsensitive) == 0)
        return Variant(FCorrect);
    if (Name.compare(QLatin1String("incorrect"), Qt::CaseInsensitive) == 0)
        return Variant(!FCorrect);
    RaiseNotAProperty(Name);
}

QString TZynMultChoice::GetPropertyText(const QString &Name)
{
    if (Name.isEmpty())
        return OutputText();
    return GetProperty(Name).ToString();
}

QString TZynMultChoice::GetOutputMarkup()
{
    if (FMultiAnswers) {
        const QString labels = JoinedLabels(isCorrect);
        return inlineText(labels.isEmpty() ? QStringLiteral("<select no choices>") : labels);
    }
    if (FDistractor != distNone)
        return inlineText(AnswerLabel(LastCorrectIndex()));
    return AnswerBody(LastCorrectIndex());
}

QString TZynMultChoice::GetResponseMarkup()
{
    if (!FMultiAnswers && FDistractor == distNone && FSelected >= 0)
        return AnswerBody(FSelected);
    QString text;
    if (FMultiAnswers)
        text = JoinedLabels(isChecked);
    else if (FSelected >= 0)
        text = AnswerLabel(FSelected);
    return inlineText(text.isEmpty() ? QStringLiteral("empty") : text);
}

bool TZynMultChoice::ShowFinalWrongMessage()
{
    QString correct, answered;
    if (FMultiAnswers) {
        correct = JoinedLabels(isCorrect);
        if (correct.isEmpty())
            correct = QStringLiteral("<select no choices>");
        answered = JoinedLabels(isChecked);
    } else {
        correct = AnswerLabel(LastCorrectIndex());
        if (FSelected >= 0)
            answered = AnswerLabel(FSelected);
    }
    if (answered.isEmpty())
        answered = QStringLiteral("empty");
    const QStringList lines{QStringLiteral("<text>Sorry, this is still not correct.  The correct answer is "),
                            EscapeRichXmlText(correct), QStringLiteral(".  Your answer was "),
                            EscapeRichXmlText(answered), QStringLiteral(".</text>")};
    if (TZynProblem *problem = Problem())
        problem->ShowMessage(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), true, 0);
    return true;
}

QString TZynMultChoice::FinishedHintText()
{
    if (FDistractor == distNone)
        return {};
    if (FMultiAnswers) {
        const QString labels = JoinedLabels(isChecked);
        return labels.isEmpty() ? QStringLiteral("You answered nothing")
                                : QStringLiteral("You answered ") + labels + QLatin1Char('.');
    }
    if (FSelected < 0)
        return QStringLiteral("You answered nothing.");
    return QStringLiteral("You answered ") + AnswerLabel(FSelected) + QLatin1Char('.');
}

// --- The element ------------------------------------------------------------------

void TZynMultChoice::LoadFromXML(const XmlNode &Element)
{
    TZynNamedObject::LoadFromXML(Element);
    FAnswers.clear();
    FOrder.clear();
    FCorrectUnknown = false;
    FNoneCorrect = false;
    FEveryCorrect = false;
    // A question needs at least one column.
    FColumns = std::max(1, AttrToInt(NumberAttr(Element, "columns", TNumberReading::Integer), 1));
    FDistractor = uint8_t(AttrToIndex(Element.attributeValue(u"distractor"), distractorNames(), distLetter));
    FMaxTries = AttrToInt(NumberAttr(Element, "maxtries", TNumberReading::Integer, true), 0);
    FDistPosTop = Element.attribute(QStringLiteral("distpos")).compare(QLatin1String("top"), Qt::CaseInsensitive) == 0;
    FCenterLeft = Element.attribute(QStringLiteral("distalignment"))
                      .compare(QLatin1String("centerleft"), Qt::CaseInsensitive)
               == 0;
    FMultiAnswers = AttrToBool(Element.attributeValue(u"multianswers"), false);

    for (const XmlNode &child : Element.childElements()) {
        const QString name = child.name().toLower();
        if (name == QLatin1String("answer")) {
            TZynMCAnswer &answer = AddAnswer();
            answer.FMsg->SetProblem(Problem());
            answer.FCorrectText = child.attribute(QStringLiteral("correct"));
            answer.FCorrect = AttrToBool(answer.FCorrectText, false);
            answer.FFixed = AttrToBool(child.attributeValue(u"fixed"), false);
            for (const XmlNode &part : child.childElements()) {
                if (part.name().compare(QLatin1String("rvxml"), Qt::CaseInsensitive) == 0) {
                    answer.FRvxml = part.toXml();
                    answer.FControls = ControlNamesUnder(part);
                }
                else if (part.name().compare(QLatin1String("msg"), Qt::CaseInsensitive) == 0)
                    answer.FMsg->LoadFromXML(part);
            }
        } else if (name == QLatin1String("msgright")) {
            GetMsgRight()->LoadFromXML(child);
        } else if (name == QLatin1String("defmsg")) {
            FDefMsg->LoadFromXML(child);
        }
    }
}

bool TZynMultChoice::rightAnswerLoops() const
{
    return std::any_of(FAnswers.begin(), FAnswers.end(), [](const auto &A) { return A->FLoops && A->FCorrect; });
}

void TZynMultChoice::ListAuthorData(TZynAuthorData &Data)
{
    ListShowingLoops(*this, Data);
    // Letters run out after the 191st answer: past it the answers are
    // numbered, as distractor="number" numbers them.
    if (FDistractor == distLetter && FAnswers.size() > MaxLetterAnswers)
        Data.Statement(QStringLiteral("%1 distractor").arg(Name()),
                       QStringLiteral("%1 answers are more than the %2 that letters can label: the answers are "
                                      "numbered")
                           .arg(FAnswers.size())
                           .arg(MaxLetterAnswers),
                       [this] { FDistractor = distNumber; });

    for (std::size_t i = 0; i < FAnswers.size(); ++i)
        Data.Flag(QStringLiteral("%1 answer %2 correct").arg(Name()).arg(i + 1), FAnswers[i]->FCorrectText,
                  [this] { FCorrectUnknown = true; });
    // A question with no right answer marks every pick wrong, and its final
    // feedback would name a right answer it does not have. (A mark that
    // cannot be read is told above.)
    const auto marked = [](const auto &Answer) {
        return Answer->FCorrect || !TZynAuthorData::IsFlag(Answer->FCorrectText);
    };
    if (FAnswers.empty())
        Data.Statement(QStringLiteral("%1 answer").arg(Name()),
                       QStringLiteral("none is given: nothing can be picked, and the question is left out of the "
                                      "score"),
                       [this] { FNoneCorrect = true; });
    else if (std::none_of(FAnswers.begin(), FAnswers.end(), marked))
        Data.Statement(Name(), QStringLiteral("no answer is marked correct"), [this] { FNoneCorrect = true; });
    // Ticks of a question whose every answer is right can only be all
    // right or too few: the author most likely meant fewer answers marked.
    if (FMultiAnswers && FAnswers.size() > 1
        && std::all_of(FAnswers.begin(), FAnswers.end(), [](const auto &Answer) { return Answer->FCorrect; }))
        Data.Statement(Name(), QStringLiteral("every answer is marked correct and multianswers is set: only all of "
                                              "them ticked can be checked"),
                       [this] { FEveryCorrect = true; });
    // The steps its messages show. Ticks have no one answer picked: a wrong
    // check shows the defmsg, a right one the last correct answer's msg, and
    // no other answer's msg is ever shown.
    for (std::size_t i = 0; i < FAnswers.size(); ++i) {
        const auto where = [this, i] { return QStringLiteral("%1 answer %2 msg").arg(Name()).arg(i + 1); };
        if (FMultiAnswers && int(i) != LastCorrectIndex() && FAnswers[i]->FMsg->GetStepCount() > 0)
            Data.Statement(where,
                           QStringLiteral("is never shown where multianswers is set (a wrong answer shows the "
                                          "defmsg); it is left out"),
                           {}, true);
        else
            Data.MessageSteps(where, *FAnswers[i]->FMsg);
    }
    if (FMsgRight)
        Data.MessageSteps(Name() + QStringLiteral(" msgright"), *FMsgRight);
    if (FDefMsg)
        Data.MessageSteps(Name() + QStringLiteral(" defmsg"), *FDefMsg);
}

void TZynMultChoice::SaveToXML(XmlNode &Element)
{
    TZynNamedObject::SaveToXML(Element);
    if (FColumns != 1)
        Element.setAttribute(QStringLiteral("columns"), QString::number(FColumns));
    if (FDistractor != distLetter && FDistractor < distractorNames().size())
        Element.setAttribute(QStringLiteral("distractor"), distractorNames().at(FDistractor));
    if (FMaxTries > 0)
        Element.setAttribute(QStringLiteral("maxtries"), QString::number(FMaxTries));
    if (FDistPosTop)
        Element.setAttribute(QStringLiteral("distpos"), QStringLiteral("top"));
    if (FCenterLeft)
        Element.setAttribute(QStringLiteral("distalignment"), QStringLiteral("centerleft"));
    if (FMultiAnswers)
        Element.setAttribute(QStringLiteral("multianswers"), QStringLiteral("1"));

    auto writeMessage = [](XmlNode &Parent, const char *Name, const TZynMessage &Message) {
        if (Message.GetStepCount() > 0) {
            XmlNode node = Parent.appendElement(QLatin1String(Name));
            Message.SaveToXML(node);
        }
    };
    writeMessage(Element, "defmsg", *FDefMsg);
    writeMessage(Element, "msgright", *GetMsgRight());
    for (const auto &answer : FAnswers) {
        XmlNode node = Element.appendElement(QStringLiteral("answer"));
        if (answer->FCorrect)
            node.setAttribute(QStringLiteral("correct"), QStringLiteral("1"));
        if (answer->FFixed)
            node.setAttribute(QStringLiteral("fixed"), QStringLiteral("1"));
        if (!answer->FRvxml.isEmpty()) {
            try {
                const XmlDocument content = XmlParser().parseText(answer->FRvxml);
                node.appendCopy(content.documentElement());
            } catch (const std::exception &) {
                // Content read from an element always parses; text set
                // otherwise that does not is left out rather than written
                // broken.
                Warn(QStringLiteral("An answer of %1 is not rich text and was not written.").arg(Name()));
            }
        }
        writeMessage(node, "msg", *answer->FMsg);
    }
}

void TZynMultChoice::ClearValue()
{
    if (!FRestored)
        FOrder.clear();
}

void TZynMultChoice::ResetRandom()
{
    FOrder.clear();
    FRestored = false;
}

void TZynMultChoice::Clear()
{
    TZynNamedObject::Clear();
    FAnswers.clear();
    FOrder.clear();
}

void TZynMultChoice::Reset()
{
    FSelected = -1;
    FFinished = false;
    FCorrect = false;
    for (const auto &answer : FAnswers)
        answer->FChecked = false;
}

// --- Controls -----------------------------------------------------------------------

TZynMCControl *TZynMultChoice::ControlOf(TZynControlInfo &Info)
{
    return dynamic_cast<TZynMCControl *>(Info.Control.data());
}

QWidget *TZynMultChoice::CreateControl(QWidget *View, const QStringList &, const QString &Kind)
{
    // Inside its own answers the question would show itself again and again.
    if (FFilling > 0)
        throw TarnwellError(QStringLiteral("An answer of %1 shows the question itself.").arg(Name()));
    TZynProblem *problem = Problem();
    if (problem && problem->ReviewMode)
        FFinished = true;
    BuildOrder();

    if (Kind.isEmpty()) {
        if (problem)
            problem->AddTotalAnswerPoints(GetPoints(), this);
        auto *control = new TZynMCControl(this);
        control->resize(1, 1);
        control->OnChange = [this, control, problem] {
            // The question placed again on the page is one answer.
            for (QWidget *place : ObjectPlaces(*this))
                if (auto *other = dynamic_cast<TZynMCControl *>(place))
                    other->ShowChoiceOf(*control);
            if (problem)
                problem->AnswerChanged();
        };
        control->SetupGlyphs();
        return control;
    }
    if (Kind.compare(QLatin1String("hint"), Qt::CaseInsensitive) == 0) {
        auto *panel = new TZynRichViewPanel(nullptr, problem);
        panel->SetColour(Qt::white);
        panel->setEnabled(false);
        return panel;
    }
    auto *label = new TZynEqLabel();
    label->Kind = Kind;
    ApplyProblemSettings(label->EqDocument(), problem);
    label->setEnabled(false);
    label->SetTransparent(true);
    label->SetEqFont(ViewTextFont(View));
    label->SetAutoSize(false);
    label->resize(1, 1);
    return label;
}

void TZynMultChoice::SetupItem(QWidget *View, RichControlItem &Item)
{
    QWidget *widget = Item.Control ? Item.Control->widget() : nullptr;
    TZynProblem *problem = Problem();
    if (auto *control = dynamic_cast<TZynMCControl *>(widget)) {
        Item.WidthPercent = 100;
        {
            const ScopedCount guard(FFilling);
            control->Fill();
        }
        if ((problem && problem->Printing && FFinished) || (problem && problem->ReviewMode))
            control->ShowMarks();
        return;
    }
    if (auto *panel = dynamic_cast<TZynRichViewPanel *>(widget)) {
        Item.WidthPercent = 100;
        {
            const ScopedCount guard(FFilling);
            panel->SetContent(AnswerTable());
        }
        panel->SetWrap(true);
        // Measured at the text width the view will give it.
        if (auto *view = qobject_cast<RichView *>(View)) {
            const RichDocumentProperties &margins = view->document().Properties;
            panel->resize(std::max(1, view->viewport()->width() - margins.LeftMargin - margins.RightMargin
                                          - 2 * Item.Spacing),
                          panel->height());
        }
        panel->AdjustToContent();
        // The table hangs below the line it stands in.
        Item.VAlign = RichVAlign::Baseline;
        Item.VShift = -(panel->height() + 2 * Item.Spacing);
        Item.VShiftAbs = true;
        return;
    }
    if (auto *label = dynamic_cast<TZynEqLabel *>(widget)) {
        QString text;
        if (label->Kind.compare(QLatin1String("response"), Qt::CaseInsensitive) == 0) {
            if (FMultiAnswers)
                text = JoinedLabels(isChecked);
            else if (FSelected >= 0)
                text = AnswerLabel(FSelected);
            if (text.isEmpty())
                text = QStringLiteral("nothing");
        } else if (label->Kind.compare(QLatin1String("output"), Qt::CaseInsensitive) == 0) {
            text = OutputText();
        } else {
            text = Name() + QLatin1Char('.') + label->Kind;
        }
        label->EqDocument().SetInterpretFunctions(false);
        try {
            label->SetText(text);
        } catch (const TarnwellError &) {
            label->SetErrorText(QStringLiteral("!ERROR"));
        }
        if (!label->GetText().isEmpty()) {
            label->SetAutoSize(true);
            label->FitContent();
        } else {
            label->SetAutoSize(false);
            label->resize(0, 0);
        }
    }
}

int TZynMultChoice::GetMaxTries()
{
    if (FMaxTries > 0)
        return FMaxTries;
    // The question's own table: three tries in a socratic exercise too.
    static constexpr int tries[] = {3, 2, 3, 3};
    const int type = Problem() ? int(Problem()->ProblemType) : int(zynExercise);
    const int byType = type >= 0 && type < 4 ? tries[type] : tries[zynExercise];
    return std::max(1, std::min(byType, AnswerCount() - 1));
}

bool TZynMultChoice::IsGraded(TZynControlInfo &Info)
{
    // Only the live control takes an answer: a label or the answer table of
    // the question placed in the same step is no answer to check.
    return ControlOf(Info) != nullptr;
}

bool TZynMultChoice::IsEmpty(TZynControlInfo &Info)
{
    TZynMCControl *control = ControlOf(Info);
    if (!control)
        return true;
    if (!FMultiAnswers)
        return control->SelectedPos() < 0;
    for (int p = 0; p < control->PanelCount(); ++p)
        if (control->Ticked(p))
            return false;
    return true;
}

void TZynMultChoice::TakeTicks(TZynMCControl &Control)
{
    for (int p = 0; p < Control.PanelCount() && p < int(FOrder.size()); ++p) {
        const int index = FOrder[std::size_t(p)];
        if (index >= 0 && index < AnswerCount())
            FAnswers[std::size_t(index)]->FChecked = Control.Ticked(p);
    }
}

void TZynMultChoice::StoreResponse(TZynControlInfo &Info)
{
    TZynMCControl *control = ControlOf(Info);
    if (!control)
        return;
    BuildOrder();
    if (FMultiAnswers) {
        TakeTicks(*control);
        return;
    }
    const int s = control->SelectedPos();
    FSelected = s >= 0 && s < int(FOrder.size()) ? FOrder[std::size_t(s)] : -1;
}

int TZynMultChoice::CheckAnswer(TZynControlInfo &Info)
{
    TZynMCControl *control = ControlOf(Info);
    if (!control)
        return zynWrong;
    BuildOrder();
    int result = zynNothingEntered;
    if (FMultiAnswers) {
        TakeTicks(*control);
        bool any = false, mismatch = false;
        for (int p = 0; p < control->PanelCount() && p < int(FOrder.size()); ++p) {
            any = any || control->Ticked(p);
            mismatch = mismatch || control->Ticked(p) != FAnswers[std::size_t(FOrder[std::size_t(p)])]->FCorrect;
        }
        result = !any ? zynNothingEntered : mismatch ? zynWrong : zynRight;
    } else {
        const int s = control->SelectedPos();
        if (s < 0 || s >= int(FOrder.size())) {
            FSelected = -1;
        } else {
            FSelected = FOrder[std::size_t(s)];
            result = FAnswers[std::size_t(FSelected)]->FCorrect ? zynRight : zynWrong;
        }
    }
    // An answer that leads round to the question shows !ERROR: picked, or
    // being the right one, it leaves the pick unjudged.
    bool loopPicked = false;
    if (FMultiAnswers) {
        for (int p = 0; p < control->PanelCount() && p < int(FOrder.size()); ++p)
            loopPicked = loopPicked || (control->Ticked(p) && FAnswers[std::size_t(FOrder[std::size_t(p)])]->FLoops);
    } else {
        loopPicked = FSelected >= 0 && FAnswers[std::size_t(FSelected)]->FLoops;
    }
    const bool loops = loopPicked || rightAnswerLoops();
    if ((FCorrectUnknown || FNoneCorrect || loops || (FEveryCorrect && result == zynWrong))
        && result != zynNothingEntered) {
        FCorrect = false;
        Score = 0;
        return NotCheckable(FCorrectUnknown ? QStringLiteral("the \"correct\" of an answer is neither 1 nor 0")
                            : FNoneCorrect  ? QStringLiteral("no answer is marked correct")
                            : loops         ? QStringLiteral("an answer shows the question itself")
                                            : QStringLiteral("every answer is marked correct"));
    }
    FCorrect = result == zynRight;
    Score = FCorrect ? GetPoints() : 0;
    return result;
}

bool TZynMultChoice::ShowWrongMessage(TZynControlInfo &Info, bool Final, int &Result)
{
    Result = 0;
    if (TZynMCControl *control = ControlOf(Info)) {
        const int s = control->SelectedPos();
        if (s >= 0 && s < int(FOrder.size())) {
            TZynMessage &message = *FAnswers[std::size_t(FOrder[std::size_t(s)])]->FMsg;
            if (message.GetStepCount() > 0) {
                Result = message.Show(Final);
                return true;
            }
        }
    }
    if (FDefMsg->GetStepCount() > 0) {
        Result = FDefMsg->Show(Final);
        return true;
    }
    return false;
}

bool TZynMultChoice::ShowRightMessage(TZynControlInfo &)
{
    if (AnswerCount() > 0) {
        TZynMessage &message = *FAnswers[std::size_t(LastCorrectIndex())]->FMsg;
        if (message.GetStepCount() > 0) {
            message.ShowAsRight();
            return true;
        }
    }
    if (GetMsgRight()->GetStepCount() > 0) {
        FMsgRight->Show(true);
        return true;
    }
    return false;
}

void TZynMultChoice::Finish(TZynControlInfo &Info)
{
    FFinished = true;
    if (TZynMCControl *control = ControlOf(Info)) {
        control->ShowMarks();
        control->SetHintText(FinishedHintText());
    }
}

void TZynMultChoice::ShowCorrectAnswer(TZynControlInfo &Info)
{
    FCorrect = false;
    FFinished = true;
    if (TZynMCControl *control = ControlOf(Info))
        control->ShowMarks();
}

void TZynMultChoice::ClearResponse(TZynControlInfo &Info)
{
    FCorrect = false;
    FFinished = false;
    FSelected = -1;
    for (const auto &answer : FAnswers)
        answer->FChecked = false;
    if (TZynMCControl *control = ControlOf(Info)) {
        control->SetupGlyphs();
        control->Unlock();
        control->ClearSelection();
    }
}

void TZynMultChoice::ClearMarks(TZynControlInfo &Info)
{
    FCorrect = false;
    FFinished = false;
    if (TZynMCControl *control = ControlOf(Info)) {
        control->SetupGlyphs();
        control->Unlock();
    }
}

void TZynMultChoice::ClosePopups(TZynControlInfo &Info)
{
    if (TZynMCControl *control = ControlOf(Info))
        control->HideAnswerPopup();
}

void TZynMultChoice::GetFocusOffset(QWidget *, int &, bool &Known)
{
    Known = false;
}

// --- Review data --------------------------------------------------------------------

XmlNode TZynMultChoice::SaveReviewData(XmlNode &Parent)
{
    XmlNode data = Parent.appendElement(QStringLiteral("data"));
    QStringList order;
    for (const int index : FOrder)
        order.append(QString::number(index));
    data.setAttribute(QStringLiteral("order"), order.join(QLatin1Char(',')));
    if (FMultiAnswers) {
        QStringList ticked;
        for (int i = 0; i < AnswerCount(); ++i)
            if (FAnswers[std::size_t(i)]->FChecked)
                ticked.append(QString::number(i));
        data.setAttribute(QStringLiteral("multiresponses"), ticked.join(QLatin1Char(',')));
    } else {
        data.setAttribute(QStringLiteral("value"), QString::number(FSelected));
    }
    return data;
}

void TZynMultChoice::RestoreOrder(const QString &Text)
{
    // Review data comes from outside: an order is taken only when it names
    // every answer exactly once.
    const QStringList items = FromCommaText(Text);
    std::vector<int> order;
    std::vector<bool> seen(std::size_t(AnswerCount()), false);
    bool valid = int(items.size()) == AnswerCount();
    for (const QString &item : items) {
        if (!valid)
            break;
        bool ok = false;
        const int index = item.trimmed().toInt(&ok);
        valid = ok && index >= 0 && index < AnswerCount() && !seen[std::size_t(index)];
        if (valid) {
            seen[std::size_t(index)] = true;
            order.push_back(index);
        }
    }
    if (valid) {
        FOrder = std::move(order);
        return;
    }
    Warn(QStringLiteral("The review data of %1 hold the answer order \"%2\", which is not an order of its %3 answers; "
                        "the answers are shuffled again.")
             .arg(Name(), Text.left(200))
             .arg(AnswerCount()));
    FOrder.clear();
}

void TZynMultChoice::LoadReviewData(const XmlNode &Element)
{
    FRestored = true;
    const QString order = Element.attribute(QStringLiteral("order"));
    if (!order.isEmpty())
        RestoreOrder(order);
    if (FMultiAnswers) {
        for (const QString &item : FromCommaText(Element.attribute(QStringLiteral("multiresponses")))) {
            bool ok = false;
            const int index = item.trimmed().toInt(&ok);
            if (ok && index >= 0 && index < AnswerCount())
                FAnswers[std::size_t(index)]->FChecked = true;
        }
        return;
    }
    const QString value = Element.attribute(QStringLiteral("value"));
    FSelected = AttrToInt(value, -1);
    if (FSelected < -1 || FSelected >= AnswerCount()) {
        Warn(QStringLiteral("The review data of %1 choose answer \"%2\", which it does not have; nothing is chosen.")
                 .arg(Name(), value.left(200)));
        FSelected = -1;
    }
}

// --- Renaming -----------------------------------------------------------------------

void TZynMultChoice::RenameStepReferences(const QString &OldName, const QString &NewName)
{
    GetMsgRight()->RenameStep(OldName, NewName);
    FDefMsg->RenameStep(OldName, NewName);
    for (const auto &answer : FAnswers)
        answer->FMsg->RenameStep(OldName, NewName);
}

void TZynMultChoice::RenameObjectReferences(const QString &OldName, const QString &NewName)
{
    TZynProblem *problem = Problem();
    if (!problem)
        return;
    const ScopedCount guard(FFilling);
    for (const auto &answer : FAnswers) {
        if (!answer->FRvxml.contains(OldName, Qt::CaseInsensitive))
            continue;
        RichView view(problem->SharedStyleSheet());
        problem->LoadRichText(view, answer->FRvxml);
        TRVControlRenamer(OldName, NewName).Iterate(view.document());
        answer->FRvxml = problem->SaveRichText(view);
    }
}
