// Helpers shared by the engine tests: loading a problem from text, writing it
// back, a host style sheet and a prompt that records instead of asking.
#pragma once

#include "engine/ZynProblem.h"
#include "platform/Prompt.h"
#include "platform/RichStyleSheet.h"
#include "platform/XmlDocument.h"
#include "support/TestSupport.h"

#include <QBuffer>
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

class RecordingPrompt : public Prompt {
public:
    void ShowMessage(PromptKind kind, const QString &text) override
    {
        kinds.append(kind);
        texts.append(text);
    }
    QList<PromptKind> kinds;
    QStringList texts;
};
