// One JSON object written straight into the bytes of a compact line, exactly
// as QJsonDocument::toJson(QJsonDocument::Compact) writes the same object,
// without building the QJsonObject (and its copies) first. Lines that go out
// by the thousand (replies, events, prompts) are mostly a few short strings
// and numbers; a QJsonObject made each of them a dozen heap blocks.
//
// Members must be added in the order QJsonObject keeps them: keys sorted.
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QStringView>

class JsonLine {
public:
    JsonLine() { FBytes.reserve(512); }
    // A member's key: plain ASCII without quotes or backslashes.
    JsonLine &Key(const char *Name);
    JsonLine &String(QStringView Text);
    JsonLine &Int(qint64 Value);
    JsonLine &Bool(bool Value);
    JsonLine &Null();
    // Any value: what is not a string, boolean, null or whole number is
    // written by Qt itself.
    JsonLine &Value(const QJsonValue &Value);
    // Arrays of values, as written by Value.
    JsonLine &BeginArray();
    JsonLine &EndArray();
    // The line: the object closed.
    QByteArray Take();

private:
    void separate();
    QByteArray FBytes = QByteArray("{", 1);
    // Nothing written yet at this level: no comma before the next item.
    bool FFirst = true;
    bool FAfterKey = false;
};

// Text as a JSON string (quotes included), escaped as Qt's writer escapes it.
void AppendJsonString(QByteArray &Out, QStringView Text);
