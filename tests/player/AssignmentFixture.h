// The example assignments on the local test server and the control that
// plays them as a page sets it up: what the assignment and posting tests
// share.
#pragma once

#include "engine/EngineTestSupport.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "objects/ZynEqEditorField.h"
#include "player/TarnwellInterface.h"
#include "player/TarnwellX.h"
#include "player/ZynProblemPanel.h"
#include "support/TestServer.h"
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString Trouble = QStringLiteral("Trouble with your connection is preventing communication with the server at "
                                       "this time. Please check your Internet connection, and then click Retry to try "
                                       "again.");
const QString TroubleFinal =
    QStringLiteral("Trouble with your connection is preventing communication with the server at this time, so your "
                   "answer to this exercise and its values have not been saved.   Please report this error to your "
                   "instructor and complete this assignment at a later time.");
const QString TestIncomplete = QStringLiteral(
    "You have not completed all parts of this exercise.\r\n\r\nDo you want to complete this exercise now?");
const QString HomeworkIncomplete = QStringLiteral(
    "Warning! You will not receive credit for this exercise until you have:\r\n\r\n             1. Answered all "
    "parts\r\n             2. Clicked Check Answer for each part (or pressed Enter)\r\n\r\nDo you want to complete this exercise now?");

class RecordingSink : public ITarnwellEvents {
public:
    void Invoke(int DispId, QVariantList &Args) override
    {
        const TDispEvent *e = TarnwellInterface::FindEvent(DispId);
        events.append(e ? e->Name : QString::number(DispId));
        args.append(Args);
    }
    QStringList events;
    QList<QVariantList> args;
};

// The example assignments on the local server; lists go in per test.
struct Site {
    Site()
    {
        const QDir examples(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/assignments"));
        for (const QString &f : examples.entryList({QStringLiteral("*.xml")}, QDir::Files))
            QFile::copy(examples.filePath(f), QDir(dir.path()).filePath(f));
    }
    void Write(const QString &Name, const QByteArray &Text)
    {
        QFile f(QDir(dir.path()).filePath(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
    }
    QTemporaryDir dir;
};

struct Assignment {
    // Time: the control's clock (the system's when none).
    explicit Assignment(const QByteArray &List, Clock *Time = nullptr)
        : server((site.Write(QStringLiteral("list.xml"), List), site.dir.path()))
    {
        for (int i = 1; i <= 3; ++i) {
            server.Route(QStringLiteral("/t/item"), QJsonObject{{"item", QString::number(i)}},
                         QJsonArray{QJsonObject{{"body_file", QStringLiteral("test%1.xml").arg(i)}}});
            server.Route(QStringLiteral("/h/item"), QJsonObject{{"item", QString::number(i)}},
                         QJsonArray{QJsonObject{{"body_file", QStringLiteral("hw%1.xml").arg(i)}}});
        }
        for (const char *id : {"101", "102", "103"})
            server.Route(QStringLiteral("/x/item"), QJsonObject{{"exerciseId", id}},
                         QJsonArray{QJsonObject{{"body_file", QStringLiteral("hw%1.xml").arg(id[2])}}});
        for (const char *r : {"/t/results", "/h/results"})
            server.Route(QLatin1String(r), QJsonArray{QJsonObject{{"body", ""}}});
        page.resize(1024, 768);
        page.show();
        control = new TTarnwellX(&page, Time);
        control->SetPrompt(&prompt);
        control->GetNavigationListURL = server.Url(QStringLiteral("/list.xml"));
    }
    ~Assignment()
    {
        delete control;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void Test(const QString &Params = QString())
    {
        control->GetExerciseURL = server.Url(QStringLiteral("/t/item") + Params);
        control->GetResultsURL = server.Url(QStringLiteral("/t/results"));
    }
    void Homework()
    {
        control->GetExerciseURL = server.Url(QStringLiteral("/h/item"));
        control->GetResultsURL = server.Url(QStringLiteral("/h/results"));
    }
    void Start() { control->InitPlayer(); }
    // To the item of that index (from 0), as the page's CurQuestion put does.
    void go(int Index) { control->TPlayerActiveForm::SetCurQuestion(Index); }
    TZynProblemPanel &panel() { return *static_cast<TZynProblemPanel *>(control->Panel()); }
    QVariant get(const char *Name)
    {
        return TarnwellInterface::GetProperty(*control, *TarnwellInterface::FindMember(QLatin1String(Name)));
    }
    void put(const char *Name, const QVariant &V)
    {
        TarnwellInterface::PutProperty(*control, *TarnwellInterface::FindMember(QLatin1String(Name)), V);
    }
    QVariant call(const char *Name, const QVariantList &Args = {})
    {
        return TarnwellInterface::CallMethod(*control, *TarnwellInterface::FindMember(QLatin1String(Name)), Args);
    }
    // The answer fields of the current problem, in order.
    QList<TZynEqEditorField *> fields()
    {
        QList<TZynEqEditorField *> result;
        TZynProblem *p = control->Problem();
        for (int i = 0; p && i < p->ObjectManager->GetControlInfoCount(); ++i)
            if (auto *e = dynamic_cast<TZynEqEditorField *>(p->ObjectManager->GetControlInfo(i)->Control.data()))
                result.append(e);
        return result;
    }
    // The control the page shows for the object Name itself (none: null).
    QWidget *controlOf(const char *Name)
    {
        TZynProblem *p = control->Problem();
        for (int i = 0; p && i < p->ObjectManager->GetControlInfoCount(); ++i) {
            TZynControlInfo *info = p->ObjectManager->GetControlInfo(i);
            if (info->Object && info->Kind.isEmpty() && info->Object->Name() == QLatin1String(Name))
                return info->Control.data();
        }
        return nullptr;
    }
    void type(int Field, const QString &Text)
    {
        const QList<TZynEqEditorField *> f = fields();
        ASSERT_GT(f.size(), Field);
        QTest::keyClicks(f[Field], Text);
    }
    // Requests of the items of a path, as "item=N" (or the query) in order.
    QStringList queries(const QString &Path)
    {
        QStringList q;
        for (const QJsonObject &r : server.Requests(Path))
            q.append(r.value("query").toString());
        return q;
    }
    // The form text of every record posted to Path, in order (a test's
    // scrambled bodies as the server unscrambled them).
    QStringList postedBodies(const QString &Path = QStringLiteral("/submit"))
    {
        QStringList bodies;
        for (const QJsonObject &p : server.Requests(Path))
            bodies.append(p.value("plain").toString().isEmpty() ? p.value("body").toString()
                                                                : p.value("plain").toString());
        return bodies;
    }
    QString title() { return control->Problem() ? control->Problem()->MetaValue(QStringLiteral("title")) : QString(); }
    bool loadError() { return panel().ProblemArea()->findChild<QWidget *>(QStringLiteral("pnlLoadError")) != nullptr; }

    Site site;
    TestServer server;
    RecordingPrompt prompt;
    QWidget page;
    TTarnwellX *control = nullptr;
};

// An item whose steps are shown one after the other, each with its text.
inline QByteArray Steps(const QByteArray &Objects, const QList<QByteArray> &Texts)
{
    QByteArray steps, display;
    for (qsizetype i = 0; i < Texts.size(); ++i) {
        const QByteArray name = "S" + QByteArray::number(i + 1);
        steps += "<step name=\"" + name + "\"><rvxml><document>" + Texts[i] + "</document></rvxml></step>";
        display += "<display step=\"" + name + "\"/>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE zyn SYSTEM \"zyn.dtd\">\n<zyn version=\"1.0\">"
           "<meta name=\"problemtype\" value=\"exercise\"/><meta name=\"title\" value=\"Scored\"/><objects>"
           + Objects + "</objects><windows><window name=\"Main\">" + steps
           + "</window></windows><layout type=\"full\"><frame window=\"Main\"/></layout><controller>" + display
           + "</controller></zyn>";
}

const QByteArray TestList = "<testresults partialcredit='1'><ex id='1' exerciseid='201' chapterid='4' sectionid='2' "
                            "points='2'/><ex id='2' exerciseid='202' points='2'/><ex id='3' points='1'/></testresults>";
const QByteArray HomeworkList = "<HomeworkResults><ex id='101' points='2' title='Unit prices'/><ex id='102' "
                                "points='2'/><ex id='103' points='1'/></HomeworkResults>";

} // namespace
