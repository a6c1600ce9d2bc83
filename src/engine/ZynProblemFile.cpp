// Reading and writing the problem document: the root "zyn", its attributes,
// meta data and tool buttons, and the hand-over of the sections to the
// managers. The styles are in ZynProblemStyles.cpp.
#include "engine/ZynProblem.h"

#include "engine/ZynAttrReaders.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynCommaText.h"
#include "engine/ZynController.h"
#include "engine/ZynDetour.h"
#include "engine/ZynFeedbackObject.h"
#include "engine/ZynMessage.h"
#include "engine/ZynLayoutManager.h"
#include "engine/ZynNamedObject.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynSocraticHint.h"
#include "engine/ZynStep.h"
#include "engine/ZynStepSocratic.h"
#include "engine/ZynWindow.h"
#include "engine/ZynWindowManager.h"
#include "platform/DataFolder.h"
#include "platform/DtdResolver.h"
#include "platform/StreamRead.h"
#include "platform/XmlParser.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QSet>
#include <algorithm>

namespace {

// The socratic steps whose navto closes a loop of the chain: of every loop,
// the step that leads to the loop's first step in the document.
QSet<const TZynStep *> socraticLoops(const TZynProblem &Problem)
{
    // Each step has one navto at most: every step is walked once, and a walk
    // that meets a step of its own has found a loop.
    const auto next = [&Problem](const TZynStep *Step) {
        const QString &name = Step->Socratic().NavTo;
        return name.isEmpty() ? nullptr : Problem.FindStep(name);
    };
    QHash<const TZynStep *, int> order, walk;
    std::vector<const TZynStep *> steps;
    for (int w = 0; w < Problem.WindowManager->GetWindowCount(); ++w) {
        const TZynWindow *window = Problem.WindowManager->GetWindow(w);
        for (int s = 0; s < window->GetStepCount(); ++s) {
            order.insert(window->GetStep(s), int(steps.size()));
            steps.push_back(window->GetStep(s));
        }
    }
    QSet<const TZynStep *> closing;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::vector<const TZynStep *> path;
        for (const TZynStep *step = steps[i]; step && !walk.contains(step);
             step = next(step)) {
            walk.insert(step, int(i));
            path.push_back(step);
        }
        const TZynStep *met = path.empty() ? nullptr : next(path.back());
        if (!met || walk.value(met) != int(i))
            continue;
        // The loop is the path from the step met on; it is told at the step
        // that leads to its first step in the document.
        const auto from = std::find(path.begin(), path.end(), met);
        const TZynStep *first = *std::min_element(from, path.end(), [&order](const TZynStep *A, const TZynStep *B) {
            return order.value(A) < order.value(B);
        });
        for (auto it = from; it != path.end(); ++it)
            if (next(*it) == first)
                closing.insert(*it);
    }
    return closing;
}

} // namespace

void TZynProblem::LoadFromFile(const QString &FileName)
{
    FRun.ReviewLoaded = false;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TarnwellError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    FDocumentFolder = QFileInfo(FileName).absolutePath();
    LoadFromStream(file);
}

void TZynProblem::LoadFromFileApart(const QString &FileName)
{
    FRun.ReviewLoaded = false;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TarnwellError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    FDocumentFolder.clear();
    LoadFromStream(file);
}

void TZynProblem::StartLoad()
{
    Clear();
    FRun.ReviewLoaded = false;
    FUsingInitialValues = zynRandomValues;
    Messages.clear();
    FReportedDtds.clear();
}

void TZynProblem::LoadDocument(const XmlDocument &Document)
{
    const XmlNode root = Document.documentElement();
    if (root && root.nameIs("zyn"))
        LoadFromXML(root);
    else
        AddError(QStringLiteral("ZYN is not a valid format"));
}

void TZynProblem::LoadFromDocument(const XmlDocument &Document)
{
    StartLoad();
    LoadDocument(Document);
}

void TZynProblem::LoadFromStream(QIODevice &Stream)
{
    StartLoad();

    QByteArray data = ReadAtMost(Stream, MaxDocumentSize);
    if (data.size() > MaxDocumentSize)
        AddError(QStringLiteral("The problem document is larger than %1 MB.").arg(MaxDocumentSize / (1024 * 1024)));

    XmlParser parser;
    parser.setValidating(true);
    parser.setResolver([this](const QString &systemId, QByteArray &content) { return ResolveDtd(systemId, content); });
    // A broken document can raise an issue per element: the first ones are
    // listed, then one line says that more were left out.
    int issues = 0;
    parser.setIssueHandler([this, &issues](const XmlParseIssue &issue) {
        if (++issues <= MaxListedIssues)
            ValidationError(issue);
        else if (issues == MaxListedIssues + 1)
            Messages.append(QStringLiteral("[Warning] More problems of the document were found; only the first %1 "
                                           "are listed.")
                                .arg(MaxListedIssues));
    });
    // The problem keeps what it reads, not the tree: the tree and the bytes
    // go as soon as the problem holds what it needs.
    XmlDocument document;
    try {
        document = parser.parse(data);
    } catch (const XmlParseError &e) {
        // A DTD that could not be opened may be the one that declares what
        // the document then fails on (an entity): what the load told of it
        // goes with the reason the document is refused, a line each.
        QStringList lines;
        for (const QString &line : std::as_const(Messages))
            if (line.startsWith(QLatin1String("[Error] Error opening DTD file: ")))
                lines.append(line.mid(8));
        if (lines.isEmpty())
            throw;
        lines.append(e.message());
        throw XmlParseError(lines.join(QLatin1Char('\n')));
    }
    data = QByteArray();
    LoadDocument(document);
}

bool TZynProblem::ResolveDtd(const QString &SystemId, QByteArray &Content)
{
    // An author's own DTD lies beside the document; the player's is in its
    // data folder. A file of that name that is there but cannot be read ends
    // the search: another folder's file of that name is not what the
    // document means.
    QStringList folders;
    if (!FDocumentFolder.isEmpty())
        folders.append(FDocumentFolder);
    folders.append(DataFolder());
    QStringList tried;
    QString error;
    for (const QString &folder : folders) {
        QString path;
        if (DtdResolver(folder).resolve(SystemId, Content, path, error))
            return true;
        tried.append(path);
        if (!path.startsWith(folder + QLatin1Char('/')) || QFileInfo(path).isFile())
            break;
    }
    if (!FReportedDtds.contains(SystemId)) {
        FReportedDtds.append(SystemId);
        Messages.append(QStringLiteral("[Error] Error opening DTD file: %1: %2")
                            .arg(tried.join(QStringLiteral(" or ")), error));
    }
    return false;
}

void TZynProblem::LoadFromXML(const XmlNode &Root)
{
    Version = Root.attribute(QStringLiteral("version"));
    CurrencyType = TCurrencyType(AttrToIndex(Root.attributeValue(u"currency"), CurrencyNames(), currDollar));
    Unroll = AttrToBool(Root.attributeValue(u"unroll"), false);

    // A number that does not read is taken as not given: the author hears
    // of each, by object and attribute.
    const TUnreadNumbers unread;
    for (XmlNode n = Root.firstChild(); n; n = n.nextSibling()) {
        if (n.nameIs("windows"))
            WindowManager->LoadFromXML(n);
        else if (n.nameIs("layout"))
            LayoutManager->LoadFromXML(n);
        else if (n.nameIs("controller"))
            Controller->LoadFromXML(n);
        else if (n.nameIs("objects"))
            ObjectManager->LoadFromXML(n);
        else if (n.nameIs("meta"))
            LoadMeta(n);
        else if (n.nameIs("toolbuttons"))
            LoadToolButtons(n);
        else if (n.nameIs("styles"))
            LoadStyles(n);
        else
            ReportUnknownNode(n);
    }
    for (const TUnreadNumbers::TItem &item : unread.Items())
        Messages.append(QStringLiteral("[Warning] %1: ").arg(item.Where) + NumberNotRead(item.Text, item.Text));
    // The windows follow the controller's order; steps of detours leave it.
    WindowManager->ReorderSteps();
    CheckStaticInitialValueIndex();
    TryAuthorData();
}

void TZynProblem::TryAuthorData()
{
    TZynAuthorData data(*this);
    for (int i = 0; i < ObjectManager->GetObjectCount(); ++i) {
        TZynNamedObject *object = ObjectManager->GetObject(i);
        object->ListCountAuthorData(data);
        object->ListAuthorData(data);
        if (auto *feedback = dynamic_cast<TZynFeedbackObject *>(object))
            feedback->ListMessageAuthorData(data);
    }
    // The steps the controller shows and a detour takes, the objects the
    // steps place, the conditions of their messages. A step a guided
    // solution imports shows its exercise's text, whose load tried it.
    const auto isStep = [this](const QString &Name) { return FindStep(Name) != nullptr; };
    const auto isObject = [this](const QString &Reference) {
        QString object, kind;
        TZynObjectManager::SplitControlReference(Reference, object, kind);
        return FindObject(object) != nullptr;
    };
    QStringList shown;
    Controller->GetStepNames(shown);
    for (const QString &name : std::as_const(shown))
        data.Name(QStringLiteral("Controller display"), name, QStringLiteral("step of the problem"), isStep);
    if (ProblemType == zynSocraticEx)
        ListSocraticStart(data);
    const QSet<const TZynStep *> loops = ProblemType == zynSocraticEx ? socraticLoops(*this) : QSet<const TZynStep *>();
    for (int w = 0; w < WindowManager->GetWindowCount(); ++w) {
        const TZynWindow *window = WindowManager->GetWindow(w);
        for (int s = 0; s < window->GetStepCount(); ++s) {
            TZynStep *step = window->GetStep(s);
            // Where an item of the step stands, written out only for a line.
            const auto where = [step](const char *What) {
                return [step, What] { return QStringLiteral("Step %1 %2").arg(step->Name(), QLatin1String(What)); };
            };
            if (TZynDetour *detour = step->Detour())
                for (int d = 0; d < detour->GetStepCount();) {
                    // A guided step's detour naming the step itself would put
                    // the step in place of its own question, and one naming a
                    // step whose detours lead back here would send the
                    // student round: it is left out.
                    if (step->HasDetour() && detour->LeadsBack(d)) {
                        const bool itself = detour->NamesOwner(d);
                        data.Item(where("detour"), detour->GetStep(d)->Name, [itself](const QString &) {
                            return itself ? QStringLiteral("names the step itself: it is left out")
                                          : QStringLiteral("is a step whose detour leads back to this one: it is left out");
                        });
                        detour->DeleteStep(d);
                        continue;
                    }
                    // A step that is not there is no way on: a detour of no
                    // step left offers no help.
                    const QString &name = detour->GetStep(d)->Name;
                    data.Name(where("detour"), name, QStringLiteral("step of the problem"), isStep);
                    if (step->HasDetour() && !isStep(name.trimmed()))
                        detour->DeleteStep(d);
                    else
                        ++d;
                }
            if (!step->Import)
                for (const QString &name : step->ControlNames)
                    data.Name(where("control"), name, QStringLiteral("object of the problem"), isObject);
            if (ProblemType == zynSocraticEx) {
                ListSocraticAuthorData(data, *step);
                if (IsSocraticQuestion(*step))
                    ListSocraticWays(data, *step);
                // A chain that names its own step, or comes round to a step
                // it showed, ends there.
                const TZynStepSocratic &socratic = step->Socratic();
                if (!socratic.SolnPtsNegative.isEmpty())
                    data.Item(where("solnpts"), socratic.SolnPtsNegative, [](const QString &) {
                        return QStringLiteral("is less than 0; %1 is used").arg(TZynSocraticHint::DefaultSolutionPoints);
                    }, {}, true);
                if (!socratic.NavToItself.isEmpty())
                    data.Item(where("navto"), socratic.NavToItself,
                              [](const QString &) { return QStringLiteral("names the step itself: the chain ends there"); });
                if (loops.contains(step))
                    data.Item(where("navto"), socratic.NavTo, [](const QString &) {
                        return QStringLiteral("leads round to a step the chain has shown: the chain ends there");
                    });
            }
            // What only another type of problem reads is no part of this one.
            else if (step->HasSocraticContent())
                data.Statement(where("socratic"), QStringLiteral("is read only in a socratic problem; it is left out"),
                               {}, true);
            if (step->DetourLeftOut)
                data.Statement(where("detour"), QStringLiteral("is read only in a guided problem; it is left out"), {},
                               true);
            const auto failed = [step] { step->AuthorDataFailed = true; };
            for (int m = 0; m < step->GetMsgWrongCount(); ++m)
                data.Expression([step, m] { return QStringLiteral("Step %1 msgwrong %2 expr").arg(step->Name()).arg(m + 1); },
                                step->GetMsgWrong(m)->Condition(), failed);
            if (step->HasMsgFinal())
                data.Expression(where("msgfinal expr"), step->GetMsgFinal()->Condition(), failed);
            if (step->HasMsgCorrect())
                data.Expression(where("msgcorrect expr"), step->GetMsgCorrect()->Condition(), failed);
        }
    }
    data.Finish();
}

void TZynProblem::CheckStaticInitialValueIndex()
{
    if (FUsingInitialValues != zynCustomInitialValues || FStaticInitialValueIndex < 0)
        return;
    // Every variable would fail on its first drawing; the meta line stays
    // as written.
    for (int i = 0; i < ObjectManager->GetObjectCount(); ++i) {
        const TZynNamedObject *object = ObjectManager->GetObject(i);
        const int count = object->GetInitialValueCount();
        if (count > 0 && FStaticInitialValueIndex >= count) {
            AddWarning(QStringLiteral("Meta data \"useiv\" is not a set of initial values: %1 (variable <%2> has %3). "
                                      "The first set is used.")
                           .arg(FStaticInitialValueIndex)
                           .arg(object->Name())
                           .arg(count));
            FStaticInitialValueIndex = -1;
            FUsingInitialValues = zynDefaultInitialValues;
            return;
        }
    }
}

void TZynProblem::LoadMeta(const XmlNode &Element)
{
    const QString name = Element.attribute(QStringLiteral("name"));
    const QString value = Element.attribute(QStringLiteral("value"));
    if (name.isEmpty() || value.isEmpty())
        return;
    auto is = [&name](const char *word) { return name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };

    if (is("problemtype")) {
        ProblemType = TZynProblemType(AttrToIndex(value, ProblemTypeNames(), zynExercise));
        return;
    }
    SetMetaValue(name, value);
    if (is("atversion")) {
        AtVersion = ParseVersion(value);
        NewMarkup = CompareVersions(AtVersion, TVersion{4, 0, 0, 0}) >= 0;
    } else if (is("qtype")) {
        SetQuestionTypeText(value);
    } else if (is("useiv")) {
        // The line stays as written; only a usable index is put to use.
        const std::optional<int> index = TextToInt(value);
        if (!index) {
            AddWarning(QStringLiteral("Meta data \"useiv\" is not an integer: \"%1\". It is not used.").arg(value));
        } else if (*index < 0) {
            AddWarning(QStringLiteral("Meta data \"useiv\" is not a set of initial values: %1. It is not used.").arg(*index));
        } else {
            FStaticInitialValueIndex = *index;
            FUsingInitialValues = zynCustomInitialValues;
        }
    }
}

void TZynProblem::LoadToolButtons(const XmlNode &Element)
{
    // "show" is read by nobody: the host decides whether the buttons show.
    if (Element.hasAttribute(QStringLiteral("names")))
        FToolButtonList = FromCommaText(Element.attribute(QStringLiteral("names")));
}

void TZynProblem::SaveToXML(XmlNode &Root)
{
    Root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    if (CurrencyType != currDollar)
        Root.setAttribute(QStringLiteral("currency"), CurrencyNames().value(CurrencyType));
    if (Unroll)
        Root.setAttribute(QStringLiteral("unroll"), QStringLiteral("1"));

    SaveMeta(Root);

    XmlNode toolButtons = Root.appendElement(QStringLiteral("toolbuttons"));
    toolButtons.setAttribute(QStringLiteral("names"), ToCommaText(FToolButtonList));
    XmlNode styles = Root.appendElement(QStringLiteral("styles"));
    SaveStyles(styles);
    XmlNode objects = Root.appendElement(QStringLiteral("objects"));
    ObjectManager->SaveToXML(objects);
    XmlNode windows = Root.appendElement(QStringLiteral("windows"));
    WindowManager->SaveToXML(windows);
    XmlNode layout = Root.appendElement(QStringLiteral("layout"));
    LayoutManager->SaveToXML(layout);
    XmlNode controller = Root.appendElement(QStringLiteral("controller"));
    Controller->SaveToXML(controller);
}

void TZynProblem::SaveMeta(XmlNode &Root)
{
    // Popup steps write their "url." lines again when asked below.
    for (qsizetype i = FMetaData.size() - 1; i >= 0; --i) {
        const QString &line = FMetaData[i];
        if (line.contains(QLatin1Char('=')) && line.left(4).compare(QLatin1String("url."), Qt::CaseInsensitive) == 0)
            FMetaData.removeAt(i);
    }
    SetMetaValue(QStringLiteral("problemtype"), ProblemTypeNames().value(ProblemType));
    if (ProblemType == zynSocraticEx)
        SetMetaValue(QStringLiteral("notest"), QStringLiteral("yes"));
    SetMetaValue(QStringLiteral("objects"), ToCommaText(GetObjectKinds()));
    SetMetaValue(QStringLiteral("currency"), CurrencyNames().value(CurrencyType));
    SetMetaValue(QStringLiteral("qtype"), GetQuestionTypeText());
    Objects().UpdateMetaAll();

    for (const QString &line : std::as_const(FMetaData)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        QString value = eq < 0 ? QString() : line.mid(eq + 1);
        value.remove(QLatin1Char('\r'));
        XmlNode meta = Root.appendElement(QStringLiteral("meta"));
        meta.setAttribute(QStringLiteral("name"), eq < 0 ? line : line.left(eq));
        meta.setAttribute(QStringLiteral("value"), value);
    }
}
