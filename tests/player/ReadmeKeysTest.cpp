// The README's keys of an answer field, held to a played example: each Ctrl
// key of its table types the letter or sign the table gives, written as
// the answer language writes it, and an answer holding one is checked as
// it stands.
#include "DocTables.h"
#include "HostedExample.h"

#include <gtest/gtest.h>

TEST(ReadmeKeys, EachCtrlKeyTypesWhatTheReadmeSays)
{
    const QList<QStringList> rows = DocTableRows(QStringLiteral("../README.md"),
                                                 {QStringLiteral("Ctrl and"), QStringLiteral("types"),
                                                  QStringLiteral("in the answer language")});
    ASSERT_GE(rows.size(), 9) << "the README has no table of the Ctrl keys";
    HostedExample e(QStringLiteral("sale-price.xml"), 1);
    e.p.Display(&e.host);
    auto *editor = liveControl<TZynEqEditorField>(e.p, QStringLiteral("SALE"));
    ASSERT_NE(editor, nullptr);
    e.host.show();
    for (const QStringList &row : rows) {
        ASSERT_EQ(row.size(), 3) << row.join('|').toStdString();
        const QString key = DocCode(row[0]);
        SCOPED_TRACE(key.toStdString());
        ASSERT_EQ(key.size(), 1);
        editor->SetText(QString());
        editor->setFocus();
        QTest::keyClick(editor, key[0].toLatin1(), Qt::ControlModifier);
        EXPECT_EQ(editor->GetText(), DocCode(row[2]));
    }
}

// Ctrl+A is no "select all": typed in a number it stays in the answer,
// which is checked as any other answer is.
TEST(ReadmeKeys, AnAnswerWithCtrlAInItIsChecked)
{
    HostedExample e(QStringLiteral("sale-price.xml"), 1);
    e.p.Display(&e.host);
    auto *editor = liveControl<TZynEqEditorField>(e.p, QStringLiteral("SALE"));
    ASSERT_NE(editor, nullptr);
    e.host.show();
    e.typeInto(QStringLiteral("SALE"), QStringLiteral("3."));
    QTest::keyClick(editor, 'A', Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("17"));
    EXPECT_EQ(editor->GetText(), QStringLiteral("3.&alpha;17"));
    e.check();
    EXPECT_EQ(e.p.Run().Tries, 1) << e.feedback.join('\n').toStdString();
}
