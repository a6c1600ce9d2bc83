// Helpers of the named-object tests: objects of test kinds added to a
// problem's manager, a stand-in markup writer, and a prompt that records the
// feedback popups it was asked to show.
#pragma once

#include "EngineTestSupport.h"
#include "answer/Variant.h"
#include "engine/ZynAnswerLanguage.h"
#include "engine/ZynMessage.h"
#include "engine/ZynNamedObject.h"
#include "engine/ZynObjectHolder.h"
#include "engine/ZynObjectManager.h"
#include "engine/frmPopupMsg.h"
#include "platform/XmlParser.h"


// An object of a test kind, owned by the problem's manager, with its problem
// and name.
template <class T, class... Args>
T *addObject(TZynProblem &problem, const QString &name, Args &&...args)
{
    TZynObjectHolder &holder = problem.ObjectManager->Holder();
    auto object = std::make_unique<T>(&holder, std::forward<Args>(args)...);
    T *raw = object.get();
    holder.Insert(std::move(object));
    raw->SetProblem(&problem);
    raw->SetName(name);
    return raw;
}

// Writes the texts it is given in braces, as a stand-in for the markup writer.
class BraceAnswerLanguage : public TZynAnswerLanguage {
public:
    QString MathTextToMarkup(TZynProblem &, const QString &Text) override { return QStringLiteral("{") + Text + QStringLiteral("}"); }
    QString ExpressionToMarkup(TZynProblem &, const QString &Text) override { return QStringLiteral("{") + Text + QStringLiteral("}"); }
};

// Records each feedback popup of a message (its steps, and whether modal) and
// answers modal ones with a fixed result.
class RecordingPopups : public RecordingPrompt {
public:
    RecordingPopups()
    {
        AnswerModal = [this](PromptWindow &window) {
            shown.append(steps(window) + QStringLiteral(" modal"));
            return result;
        };
        OnModeless = [this](PromptWindow &window) { shown.append(steps(window) + QStringLiteral(" modeless")); };
    }
    QStringList shown;
    int result = 1;

private:
    static QString steps(PromptWindow &window)
    {
        const auto *popup = dynamic_cast<TfrmPopupMsg *>(&window);
        return popup && popup->Message() ? popup->Message()->GetStepsCommaText() : window.Kind();
    }
};

// The first child element of a parsed text's root.
inline XmlDocument parseXml(const QByteArray &text)
{
    return XmlParser().parse(text);
}

// What an object writes as its element, with the name the manager would give it.
inline QString writtenElement(TZynNamedObject &object)
{
    XmlDocument doc;
    XmlNode e = doc.createDocumentElement(object.ElementName());
    e.setAttribute(QStringLiteral("name"), object.Name());
    object.SaveToXML(e);
    return e.toXml();
}
