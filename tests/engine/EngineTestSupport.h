// Helpers shared by the engine tests: loading a problem from text, writing it
// back, a host style sheet and a prompt that records instead of asking.
#pragma once

#include "engine/ZynObjectRegistry.h"

#include "engine/ZynProblem.h"
#include "platform/PagePrinter.h"
#include "platform/Prompt.h"
#include "platform/RichStyleSheet.h"
#include "platform/XmlDocument.h"
#include "support/TestSupport.h"
#include "engine/ZynProblem.h"

#include <QBuffer>
#include <functional>
#include <QFile>

inline void loadProblem(TZynProblem &problem, const QByteArray &text)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    problem.LoadFromStream(buffer);
}

// The problem written as a document of its own, as the plain serializer writes it.
inline QByteArray saveProblem(TZynProblem &problem)
{
    XmlDocument doc;
    XmlNode root = doc.createDocumentElement(QStringLiteral("zyn"));
    problem.SaveToXML(root);
    return doc.toXml();
}

// A host style sheet: text styles "Normal" (Arial) and "Symbols" (Symbol),
// paragraph styles "Normal" and "Center".
inline RichStyleSheet hostStyleSheet()
{
    RichStyleSheet sheet;
    sheet.TextStyles.clear();
    sheet.ParaStyles.clear();
    RichTextStyle normal;
    normal.StyleName = QStringLiteral("Normal");
    normal.FontName = QStringLiteral("Arial");
    RichTextStyle symbols;
    symbols.StyleName = QStringLiteral("Symbols");
    symbols.FontName = QStringLiteral("Symbol");
    sheet.TextStyles = {normal, symbols};
    RichParaStyle para;
    para.StyleName = QStringLiteral("Normal");
    RichParaStyle center;
    center.StyleName = QStringLiteral("Center");
    center.Alignment = RichAlignment::Center;
    sheet.ParaStyles = {para, center};
    return sheet;
}

inline QString examplePath(const QString &name)
{
    return QStringLiteral(TARNWELL_SOURCE_DIR "/examples/") + name;
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A prompt that answers without a person: it records every box and window it
// is asked to show; questions get the queued answers (Cancel when none is
// queued), and modal windows are answered by AnswerModal (by default the
// window's Enter key: its default button, until it closes).
class RecordingPrompt : public Prompt {
public:
    void ShowMessage(PromptKind kind, const QString &text) override
    {
        kinds.append(kind);
        texts.append(text);
    }
    PromptAnswer Ask(PromptKind kind, const QString &text, PromptButtons) override
    {
        kinds.append(kind);
        texts.append(text);
        return answers.isEmpty() ? PromptAnswer::Cancel : answers.takeFirst();
    }
    int RunModal(PromptWindow &window) override
    {
        windows.append(window.Kind() + QStringLiteral(" modal"));
        if (AnswerModal)
            return AnswerModal(window);
        // A window that keeps asking is answered a bounded number of times.
        for (int i = 0; i < 100 && window.IsOpen(); ++i)
            window.Trigger(window.Default());
        return window.Result();
    }
    void ShowModeless(PromptWindow &window) override
    {
        windows.append(window.Kind() + QStringLiteral(" modeless"));
        if (OnModeless)
            OnModeless(window);
    }

    // Answers a save-file request with the next path of savePaths (none:
    // cancelled) and the next filter of saveFilters, and keeps the request.
    QString AskSaveFileName(const SaveFileRequest &request) override
    {
        saveRequests.append(request);
        if (request.ChosenFilter && !saveFilters.isEmpty())
            *request.ChosenFilter = saveFilters.takeFirst();
        return savePaths.isEmpty() ? QString() : savePaths.takeFirst();
    }

    // Answers a printer question with a PDF printer writing to printFile
    // (none: cancelled).
    bool ChoosePrinter(PagePrinter &printer, PrinterQuestion) override
    {
        if (printFile.isEmpty())
            return false;
        printer.SetPdfOutput(printFile);
        return true;
    }

    QList<PromptKind> kinds;
    QStringList texts;
    QString printFile;
    QStringList savePaths;
    // The filters chosen for the next save requests (1 for the first).
    QList<int> saveFilters;
    QList<SaveFileRequest> saveRequests;
    QList<PromptAnswer> answers;
    QStringList windows;
    std::function<int(PromptWindow &)> AnswerModal;
    std::function<void(PromptWindow &)> OnModeless;
};

// Starts the run of a problem at the point a test looks at: its run state as
// it stands, changed by Change.
template <class F> void runFrom(TZynProblem &Problem, F Change)
{
    TZynRunState state = Problem.Run();
    Change(state);
    Problem.RestoreRun(state);
}

// The element name of a kind that no class is built for, registered on first
// use: its objects are placeholders that keep their element as read, which
// is what a problem does with a kind it does not know how to play.
inline const char *KeptKind()
{
    static const bool registered = [] {
        TZynObjectRegistry::Register({"keptkind", "keptkind", "KK", false, false, true, nullptr});
        return true;
    }();
    (void)registered;
    return "keptkind";
}
