// Lines written member by member must be the very bytes Qt's writer makes
// of the same object: readers of the script channel compare them, and the
// channel's replies were always Qt's.
#include "utils/JsonLine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

QByteArray byQt(const QJsonObject &Object)
{
    return QJsonDocument(Object).toJson(QJsonDocument::Compact);
}

QString units(std::initializer_list<char16_t> Units)
{
    QString s;
    for (char16_t u : Units)
        s.append(QChar(u));
    return s;
}

} // namespace

TEST(JsonLine, StringsAreEscapedAsQtEscapesThem)
{
    QString controls;
    for (char16_t u = 0; u < 0x20; ++u)
        controls.append(QChar(u));
    const QString cases[] = {
        QString(),
        QStringLiteral("plain text / with a slash"),
        QStringLiteral("say \"hi\" \\ bye"),
        controls,
        units({0x7f, 0x80, 0x7ff, 0x800, 0xffff, 0xfffe}),
        QStringLiteral("é € 😀"),
        units({'a', 0xd83d}),              // a first half at the end
        units({0xd83d, 'a'}),              // a first half before a character
        units({0xde00, 'b'}),              // a second half alone
        units({0xd83d, 0xd83d, 0xde00}),   // a first half, then a whole pair
        units({0xdbff, 0xdfff, 0xd800, 0xdc00}),
    };
    for (const QString &s : cases) {
        SCOPED_TRACE(s.toUtf8().toHex().toStdString());
        EXPECT_EQ(JsonLine().Key("v").String(s).Take(), byQt(QJsonObject{{"v", s}}));
    }
}

TEST(JsonLine, ValuesOfEveryKindAsQtWritesThem)
{
    // Numbers as Qt writes them: a whole one by its digits, however it was
    // written ("1e2", "100.0"), any other by its shortest form ("1e+20").
    QList<QJsonValue> values{QJsonValue::Null, true, false, QStringLiteral("x\ty"), 0, -7, 300, 100.0, 1.5, -0.0,
                             qint64(1) << 60, std::numeric_limits<qint64>::min(), 1e300, 0.1, 123456789.0,
                             QJsonArray{1, QStringLiteral("a"), QJsonObject{{"k", 2.5}}},
                             QJsonObject{{"z", 1}, {"a", QJsonArray{}}}};
    for (const char *text : {"100", "100.0", "1e2", "-0", "9007199254740993", "18446744073709551616", "1.25e-7",
                             "1e20", "-12", "[1,[2,{}]]", "{\"b\":null,\"a\":\"\\u0001\"}"}) {
        const QJsonDocument d = QJsonDocument::fromJson(QByteArray("{\"v\":") + text + "}");
        ASSERT_TRUE(d.isObject()) << text;
        values.append(d.object().value(QLatin1String("v")));
    }
    for (const QJsonValue &v : values) {
        const QByteArray want = byQt(QJsonObject{{"v", v}});
        SCOPED_TRACE(want.toStdString());
        EXPECT_EQ(JsonLine().Key("v").Value(v).Take(), want);
    }
}

TEST(JsonLine, MembersAndArraysMakeTheWholeLine)
{
    EXPECT_EQ(JsonLine().Take(), byQt(QJsonObject{}));
    EXPECT_EQ(JsonLine()
                  .Key("args")
                  .BeginArray()
                  .Int(65)
                  .Null()
                  .String(u"é")
                  .Bool(true)
                  .EndArray()
                  .Key("dispid")
                  .Int(-602)
                  .Key("empty")
                  .BeginArray()
                  .EndArray()
                  .Key("event")
                  .String(u"OnKeyPress")
                  .Take(),
              byQt(QJsonObject{{"event", "OnKeyPress"},
                               {"dispid", -602},
                               {"empty", QJsonArray{}},
                               {"args", QJsonArray{65, QJsonValue::Null, QStringLiteral("é"), true}}}));
}
