// docs/page-reference.md, the page author's reference, is held to the
// player's own interface table both ways: every property, method and event
// the player has is in the reference, with its dispid, its type or its
// arguments, and every row of the reference names one the player has. The
// defaults it gives are what a fresh player reads, and the scrambling byte
// it names is the one the posts use.
#include "DocTables.h"
#include "engine/EngineTestSupport.h"
#include "player/ServerReply.h"
#include "player/TarnwellInterface.h"
#include "player/TarnwellX.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QString reference()
{
    QFile f(QStringLiteral(TARNWELL_SOURCE_DIR "/docs/page-reference.md"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

// The rows of every table whose header starts with First.
QList<QStringList> rowsOf(const QString &First)
{
    QList<QStringList> rows;
    for (const DocTable &t : DocTables(QStringLiteral("page-reference.md")))
        if (t.Header.value(0) == First)
            rows += t.Rows;
    return rows;
}

QString code(const QString &Cell)
{
    return DocCode(Cell);
}

// `0x1f` or `-514`.
int dispId(const QString &Cell)
{
    const QString text = code(Cell);
    bool ok = false;
    const int id = text.startsWith(QLatin1String("0x")) ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok);
    EXPECT_TRUE(ok) << Cell.toStdString();
    return id;
}

// The reference's words for a type: "text (an address)" is a text the page's
// address resolves.
QString typeWord(TDispType Type, bool IsURL = false)
{
    switch (Type) {
    case TDispType::BSTR: return IsURL ? QStringLiteral("text (an address)") : QStringLiteral("text");
    case TDispType::BOOL: return QStringLiteral("switch");
    case TDispType::I4: return QStringLiteral("whole number");
    case TDispType::Void: break;
    }
    return QStringLiteral("none");
}

// "`url` (text), `title` (text)", or "none".
QString argumentsWritten(const QList<TDispParam> &Params)
{
    if (Params.isEmpty())
        return QStringLiteral("none");
    QStringList parts;
    for (const TDispParam &p : Params)
        parts << QStringLiteral("`%1` (%2)").arg(QLatin1String(p.Name), typeWord(p.Type));
    return parts.join(QStringLiteral(", "));
}

void expectSame(QStringList Listed, QStringList Has, const char *What)
{
    EXPECT_EQ(Listed.size(), QSet<QString>(Listed.begin(), Listed.end()).size()) << What << " listed twice";
    Listed.sort();
    Has.sort();
    EXPECT_EQ(Listed, Has) << What << "\nreference: " << Listed.join(' ').toStdString()
                           << "\nplayer:    " << Has.join(' ').toStdString();
}

} // namespace

TEST(PageReference, EveryPropertyWithItsDispIdTypeAccessAndDefault)
{
    const QList<QStringList> rows = rowsOf(QStringLiteral("property"));
    ASSERT_FALSE(rows.isEmpty()) << "the reference has no table of properties";
    QWidget page;
    auto *control = new TTarnwellX(&page);
    RecordingPrompt prompt;
    control->SetPrompt(&prompt);
    QStringList listed, has;
    for (const TDispMember &m : TarnwellInterface::Members())
        if (m.Kind == TDispKind::Property)
            has << m.Name;
    for (const QStringList &row : rows) {
        ASSERT_EQ(row.size(), 6) << row.join('|').toStdString();
        const QString name = code(row[0]);
        SCOPED_TRACE(name.toStdString());
        listed << name;
        const TDispMember *m = TarnwellInterface::FindMember(name);
        ASSERT_NE(m, nullptr) << "the player has no property " << name.toStdString();
        EXPECT_EQ(m->Name, name) << "spelt as the player spells it";
        EXPECT_EQ(m->Kind, TDispKind::Property);
        EXPECT_EQ(dispId(row[1]), m->DispId);
        EXPECT_EQ(row[2], typeWord(m->Type, m->IsURL));
        EXPECT_EQ(row[3], m->Put ? QStringLiteral("get, put") : QStringLiteral("read"));
        // A default written as a value is what a player reads before any
        // page or problem; the others say in words what they read.
        if (!row[4].startsWith(QLatin1Char('`')))
            continue;
        const QString written = code(row[4]);
        const QVariant value = TarnwellInterface::GetProperty(*control, *m);
        if (m->Type == TDispType::BSTR)
            EXPECT_EQ(QLatin1Char('"') + value.toString() + QLatin1Char('"'), written);
        else if (m->Type == TDispType::BOOL)
            EXPECT_EQ(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"), written);
        else
            EXPECT_EQ(QString::number(value.toInt()), written);
    }
    expectSame(listed, has, "properties");
    delete control;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(PageReference, EveryMethodWithItsDispIdArgumentsAndResult)
{
    const QList<QStringList> rows = rowsOf(QStringLiteral("method"));
    ASSERT_FALSE(rows.isEmpty()) << "the reference has no table of methods";
    QStringList listed, has;
    for (const TDispMember &m : TarnwellInterface::Members())
        if (m.Kind == TDispKind::Method)
            has << m.Name;
    for (const QStringList &row : rows) {
        ASSERT_EQ(row.size(), 5) << row.join('|').toStdString();
        const QString name = code(row[0]);
        SCOPED_TRACE(name.toStdString());
        listed << name;
        const TDispMember *m = TarnwellInterface::FindMember(name);
        ASSERT_NE(m, nullptr) << "the player has no method " << name.toStdString();
        EXPECT_EQ(m->Name, name);
        EXPECT_EQ(m->Kind, TDispKind::Method);
        EXPECT_EQ(dispId(row[1]), m->DispId);
        EXPECT_EQ(row[2], argumentsWritten(m->Params));
        EXPECT_EQ(row[3], typeWord(m->Type));
    }
    expectSame(listed, has, "methods");
}

TEST(PageReference, EveryEventWithItsDispIdAndArguments)
{
    const QList<QStringList> rows = rowsOf(QStringLiteral("event"));
    ASSERT_FALSE(rows.isEmpty()) << "the reference has no table of events";
    QStringList listed, has;
    for (const TDispEvent &e : TarnwellInterface::Events())
        has << e.Name;
    for (const QStringList &row : rows) {
        ASSERT_EQ(row.size(), 4) << row.join('|').toStdString();
        const QString name = code(row[0]);
        SCOPED_TRACE(name.toStdString());
        listed << name;
        const TDispEvent *e = TarnwellInterface::FindEvent(name);
        ASSERT_NE(e, nullptr) << "the player has no event " << name.toStdString();
        EXPECT_EQ(e->Name, name);
        EXPECT_EQ(dispId(row[1]), e->DispId);
        // The key of OnKeyPress is the one argument that is no text.
        QStringList args;
        for (const QString &a : e->Args)
            args << QStringLiteral("`%1`").arg(a)
                        + (e->DispId == TarnwellInterface::Event::OnKeyPress ? QStringLiteral(" (whole number)")
                                                                             : QString());
        EXPECT_EQ(row[2], args.isEmpty() ? QStringLiteral("none") : args.join(QStringLiteral(", ")));
    }
    expectSame(listed, has, "events");
}

// The byte the reference gives is the byte a test's posts are scrambled
// with.
TEST(PageReference, TheScrambleKeyIsTheOnePostsUse)
{
    static const QRegularExpression named(QStringLiteral("`ResultScrambleKey`, `0x([0-9A-Fa-f]{2})`"));
    const QRegularExpressionMatch m = named.match(reference());
    ASSERT_TRUE(m.hasMatch()) << "the reference names no scramble key";
    const unsigned char key = static_cast<unsigned char>(m.captured(1).toInt(nullptr, 16));
    EXPECT_EQ(key, ResultScrambleKey);
    // Every byte of the body XORed with it, as the reference says.
    QByteArray scrambled("a=1");
    for (char &c : scrambled)
        c = char(c ^ key);
    EXPECT_EQ(ScrambleBody("a=1", ResultScrambleKey), scrambled);
}
