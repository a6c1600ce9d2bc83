// Helpers of the tests of a problem's run and review data: a graded object
// of a test kind whose live control is a line edit, and a problem of a few
// steps shown on a host panel with such objects in its steps.
#pragma once

#include "FlowTestSupport.h"
#include "ObjectTestSupport.h"
#include "engine/XMLFormat.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynStep.h"

#include <QLineEdit>
#include <QRegularExpression>

// A blank the student fills in: right when it holds the expected text.
class Blank : public TZynNamedObject {
public:
    explicit Blank(TZynObjectHolder *Owner, QString expected = QStringLiteral("4"))
        : TZynNamedObject(Owner), Expected(std::move(expected))
    {
        TypeName = QStringLiteral("blank");
    }

    QWidget *CreateControl(QWidget *, const QStringList &, const QString &Kind) override
    {
        auto *edit = new QLineEdit;
        edit->setText(Kind.isEmpty() ? Response : Expected);
        edit->setReadOnly(Finished || !Kind.isEmpty());
        // As every answer control does: a changed answer is told.
        QObject::connect(edit, &QLineEdit::textChanged, edit, [this] {
            if (TZynProblem *p = Problem())
                p->AnswerChanged();
        });
        return edit;
    }
    bool IsGraded(TZynControlInfo &Info) override { return Info.Kind.isEmpty(); }
    bool IsEmpty(TZynControlInfo &Info) override { return text(Info).isEmpty(); }
    int CheckAnswer(TZynControlInfo &Info) override
    {
        ++checks;
        Response = text(Info);
        Score = 0;
        if (Response.isEmpty())
            return zynNothingEntered;
        Correct = Response == Expected;
        Score = Correct ? 1 : 0;
        return Correct ? zynRight : zynWrong;
    }
    void StoreResponse(TZynControlInfo &Info) override { Response = text(Info); }
    void Finish(TZynControlInfo &Info) override
    {
        Finished = true;
        if (auto *edit = qobject_cast<QLineEdit *>(Info.Control.data()))
            edit->setReadOnly(true);
    }
    void ShowCorrectAnswer(TZynControlInfo &Info) override { Finish(Info); }
    void ClearResponse(TZynControlInfo &Info) override
    {
        Response.clear();
        Finished = false;
        if (auto *edit = qobject_cast<QLineEdit *>(Info.Control.data())) {
            edit->clear();
            edit->setReadOnly(false);
        }
    }
    // Unlocked, keeping the answer.
    void ClearMarks(TZynControlInfo &Info) override
    {
        Finished = false;
        if (auto *edit = qobject_cast<QLineEdit *>(Info.Control.data()))
            edit->setReadOnly(false);
    }
    void ResetAttempt() override { Finished = false; }
    // A problem started over asks every blank again, as every answer kind does.
    void Reset() override
    {
        Finished = false;
        Correct = false;
    }
    bool IsCorrect() override { return Correct; }
    bool IsFinished() override { return Finished; }
    int GetMaxTries() override { return MaxTries > 0 ? MaxTries : GetDefaultMaxTries(); }
    QString GetOutputMarkup() override { return QStringLiteral("<text>") + Expected + QStringLiteral("</text>"); }
    QString GetResponseMarkup() override { return QStringLiteral("<text>") + Response + QStringLiteral("</text>"); }
    XmlNode SaveReviewData(XmlNode &Parent) override
    {
        XmlNode data = Parent.appendElement(QStringLiteral("data"));
        data.setAttribute(QStringLiteral("value"), Response);
        return data;
    }
    void LoadReviewData(const XmlNode &Element) override
    {
        if (Element.attribute(QStringLiteral("value")) == QLatin1String("!"))
            throw TarnwellError(QStringLiteral("not an answer"));
        Response = Element.attribute(QStringLiteral("value"));
    }

    static QString text(TZynControlInfo &Info)
    {
        auto *edit = qobject_cast<QLineEdit *>(Info.Control.data());
        return edit ? edit->text() : QString();
    }

    QString Expected;
    QString Response;
    bool Correct = false;
    bool Finished = false;
    int MaxTries = 0;
    int checks = 0;
};

// A step holding a blank after its name.
inline QByteArray blankStep(const QByteArray &name, const QByteArray &blank, const QByteArray &attributes = "",
                            const QByteArray &children = "")
{
    return "<step name=\"" + name + "\" newline=\"nextline\"" + attributes + ">" + children
         + "<rvxml><document><text>" + name + "</text><control br=\"0\">" + blank
         + "</control></document></rvxml></step>";
}

// Intro, then Q1..Q3 each with its blank A1..A3, then End; one frame.
inline QByteArray threeQuestions(const QByteArray &type = "exercise", const QByteArray &rootAttributes = "",
                                 const QByteArray &meta = "")
{
    return flowDocument(type,
                        "<window name=\"main\">" + namedStep("Intro") + blankStep("Q1", "A1") + blankStep("Q2", "A2")
                            + blankStep("Q3", "A3") + namedStep("End", " pause=\"1\"") + "</window>",
                        "<layout type=\"full\"><frame window=\"main\"/></layout>" + meta,
                        "<display step=\"Intro\"/><display step=\"Q1\"/><display step=\"Q2\"/>"
                        "<display step=\"Q3\"/><display step=\"End\"/>",
                        rootAttributes);
}

// Loads a flow whose blanks the test adds afterwards: the lines in which
// the load said the steps place objects it does not have are dropped.
inline void loadFlow(TZynProblem &problem, const QByteArray &text)
{
    loadProblem(problem, text);
    static const QRegularExpression missingBlank(
        QStringLiteral("^\\[Error\\] Step \\S+ control: \"A\\d\" names no object of the problem$"));
    problem.Messages.removeIf([](const QString &Line) { return missingBlank.match(Line).hasMatch(); });
}

inline void loadReview(TZynProblem &problem, const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    problem.LoadReviewData(buffer);
}

// The live control of type C of an object on the page: the control of a
// record of the object's own input (no kind).
template <class C>
C *liveControl(TZynProblem &problem, const QString &name)
{
    TZynObjectManager &m = *problem.ObjectManager;
    for (int i = 0; i < m.GetControlInfoCount(); ++i) {
        TZynControlInfo *info = m.GetControlInfo(i);
        if (info->Object && info->Object->Name() == name && info->Kind.isEmpty())
            if (auto *control = dynamic_cast<C *>(info->Control.data()))
                return control;
    }
    return nullptr;
}

// A problem on a host panel with a blank per name, ready to be displayed.
class RunFixture {
public:
    RunFixture()
    {
        shown.problem.OnRecord = [this](TZynProblem *, int code) {
            codes.push_back(code);
            return recordOk;
        };
    }
    void load(const QByteArray &text, const QStringList &blanks = {"A1", "A2", "A3"})
    {
        loadFlow(problem(), text);
        for (const QString &name : blanks)
            addObject<Blank>(problem(), name);
    }
    TZynProblem &problem() { return shown.problem; }
    Blank &blank(const QString &name) { return *static_cast<Blank *>(problem().FindObject(name)); }
    void display() { problem().Display(&shown.host); }
    // Homework resumed from review data: loaded, the data read, displayed.
    void resume(const QByteArray &text, const QByteArray &review)
    {
        problem().HomeworkMode = true;
        load(text);
        loadReview(problem(), review);
        display();
    }
    // The live edit of a blank on the page.
    QLineEdit *edit(const QString &name) { return liveControl<QLineEdit>(problem(), name); }
    void type(const QString &name, const QString &text)
    {
        QLineEdit *e = edit(name);
        ASSERT_NE(e, nullptr) << name.toStdString();
        // Typed anew, also when it is what the blank held.
        e->clear();
        e->setText(text);
    }
    QString current() const { return shown.problem.Run().CurrentStep ? shown.problem.Run().CurrentStep->Name() : QString(); }

    ShownProblem shown;
    // The codes the record callback was given (a vector: QList<int> compares
    // two empty lists through memcmp with a null pointer).
    std::vector<int> codes;
    bool recordOk = true;
};

// The writer the host gives the problem for review data.
inline TXMLFormat reviewDataFormat()
{
    TXMLFormat format;
    SetReviewDataRules(format);
    return format;
}

// Review data with its time stamp replaced by "T".
inline QString withoutTime(const QString &data)
{
    QString text = data;
    text.replace(QRegularExpression(QStringLiteral(" time=\"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\"")),
                 QStringLiteral(" time=\"T\""));
    return text;
}

