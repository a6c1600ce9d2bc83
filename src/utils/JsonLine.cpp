/*
 * Builds a compact JSON line by appending to one buffer, with two flags deciding where commas go.
 * The buffer starts with the opening brace; a key or value first calls separate, then adds its
 * text, and Take closes the object and gives the buffer away. Value passes simple types to their
 * own methods and leaves the rest to Qt's writer. Strings go through AppendJsonString, which
 * converts UTF-16 to UTF-8 and escapes in one pass. The order of calls is not checked: the caller
 * must follow a key with its value and close its arrays.
 */
#include "utils/JsonLine.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

char hexDigit(unsigned U)
{
    return char(U < 10 ? '0' + U : 'a' + U - 10);
}

char *escapedUnit(char *Out, char16_t U)
{
    *Out++ = '\\';
    *Out++ = 'u';
    *Out++ = hexDigit(U >> 12);
    *Out++ = hexDigit((U >> 8) & 0xf);
    *Out++ = hexDigit((U >> 4) & 0xf);
    *Out++ = hexDigit(U & 0xf);
    return Out;
}

} // namespace

void AppendJsonString(QByteArray &Out, QStringView Text)
{
    // Room for the worst case (every unit escaped as \uXXXX), written
    // through a pointer and cut back after: a call into QByteArray per
    // character cost more than the character.
    const qsizetype start = Out.size();
    Out.resize(start + 2 + 6 * Text.size());
    // This pointer stays good through the loop because Out is not resized again before the final
    // cut.
    char *o = Out.data() + start;
    *o++ = '"';
    const char16_t *p = Text.utf16();
    const char16_t *const end = p + Text.size();
    while (p != end) {
        const char16_t u = *p++;
        if (u < 0x80) {
            if (u >= 0x20 && u != '"' && u != '\\') {
                *o++ = char(u);
                continue;
            }
            char c = 0;
            switch (u) {
            case '"': c = '"'; break;
            case '\\': c = '\\'; break;
            case '\b': c = 'b'; break;
            case '\f': c = 'f'; break;
            case '\n': c = 'n'; break;
            case '\r': c = 'r'; break;
            case '\t': c = 't'; break;
            // The continue goes on to the next character, past the two-byte escape written below
            // the switch.
            default: o = escapedUnit(o, u); continue;
            }
            *o++ = '\\';
            *o++ = c;
        } else if (u < 0x800) {
            *o++ = char(0xc0 | (u >> 6));
            *o++ = char(0x80 | (u & 0x3f));
        } else if (u < 0xd800 || u > 0xdfff) {
            *o++ = char(0xe0 | (u >> 12));
            *o++ = char(0x80 | ((u >> 6) & 0x3f));
            *o++ = char(0x80 | (u & 0x3f));
        } else if (u < 0xdc00 && p != end && *p >= 0xdc00 && *p <= 0xdfff) {
            // Each half carries ten bits: 0xd83d and 0xde00 give 0x10000 + 0xf400 + 0x200 =
            // 0x1f600, which takes four bytes.
            const char32_t c = 0x10000 + ((char32_t(u) - 0xd800) << 10) + (char32_t(*p++) - 0xdc00);
            *o++ = char(0xf0 | (c >> 18));
            *o++ = char(0x80 | ((c >> 12) & 0x3f));
            *o++ = char(0x80 | ((c >> 6) & 0x3f));
            *o++ = char(0x80 | (c & 0x3f));
        } else {
            // Half a surrogate pair is no character: UTF-8 cannot carry it.
            o = escapedUnit(o, u);
        }
    }
    *o++ = '"';
    Out.truncate(o - Out.constData());
}

void JsonLine::separate()
{
    // A value right after its key takes no comma, as the key has already written the one due:
    // Key("a"), Int(1), Key("b") gives {"a":1,"b": so far.
    if (FAfterKey)
        FAfterKey = false;
    else if (!FFirst)
        FBytes.append(',');
    FFirst = false;
}

JsonLine &JsonLine::Key(const char *Name)
{
    separate();
    FBytes.append('"').append(Name).append("\":", 2);
    FAfterKey = true;
    return *this;
}

JsonLine &JsonLine::String(QStringView Text)
{
    separate();
    AppendJsonString(FBytes, Text);
    return *this;
}

JsonLine &JsonLine::Int(qint64 Value)
{
    separate();
    char digits[24];
    char *p = digits + sizeof digits;
    // Negating as unsigned also works for the lowest qint64, whose positive counterpart does not
    // fit the signed type. Digits are then filled in from the end of the buffer, and the do loop
    // gives zero its one digit.
    quint64 v = Value < 0 ? 0 - quint64(Value) : quint64(Value);
    do
        *--p = char('0' + v % 10);
    while ((v /= 10) != 0);
    if (Value < 0)
        *--p = '-';
    FBytes.append(p, digits + sizeof digits - p);
    return *this;
}

JsonLine &JsonLine::Bool(bool Value)
{
    separate();
    FBytes.append(Value ? QByteArrayView("true") : QByteArrayView("false"));
    return *this;
}

JsonLine &JsonLine::Null()
{
    separate();
    FBytes.append("null", 4);
    return *this;
}

JsonLine &JsonLine::Value(const QJsonValue &Value)
{
    // The methods called here run separate themselves. Running it before the switch as well would
    // use up FAfterKey and put a comma between key and value.
    switch (Value.type()) {
    case QJsonValue::Null: return Null();
    case QJsonValue::Bool: return Bool(Value.toBool());
    case QJsonValue::String: return String(Value.toString());
    case QJsonValue::Double: {
        // A whole number (Qt keeps one as such, however it was written) by
        // its digits; any other as Qt writes a double.
        const QCborValue c = QCborValue::fromJsonValue(Value);
        if (c.isInteger())
            return Int(c.toInteger());
        break;
    }
    case QJsonValue::Array:
        separate();
        FBytes.append(QJsonDocument(Value.toArray()).toJson(QJsonDocument::Compact));
        return *this;
    case QJsonValue::Object:
        separate();
        FBytes.append(QJsonDocument(Value.toObject()).toJson(QJsonDocument::Compact));
        return *this;
    case QJsonValue::Undefined: break;
    }
    separate();
    // QJsonDocument holds an array or an object, so a bare value is wrapped and the brackets cut
    // off again: "[2.5]" becomes "2.5".
    const QByteArray inArray = QJsonDocument(QJsonArray{Value}).toJson(QJsonDocument::Compact);
    FBytes.append(QByteArrayView(inArray).sliced(1, inArray.size() - 2));
    return *this;
}

JsonLine &JsonLine::BeginArray()
{
    separate();
    FBytes.append('[');
    FFirst = true;
    return *this;
}

JsonLine &JsonLine::EndArray()
{
    FBytes.append(']');
    // The closed array is an item of the level around it, so what follows needs a comma, also when
    // the array was empty and FFirst is still set.
    FFirst = false;
    return *this;
}

QByteArray JsonLine::Take()
{
    // The bytes move out, opening brace included, so a JsonLine serves for one line. With nothing
    // added the result is "{}".
    FBytes.append('}');
    return std::move(FBytes);
}
