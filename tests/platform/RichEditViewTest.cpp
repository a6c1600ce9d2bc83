// The editable rich view and the editing of its document: edits on the model
// (typing, paragraph breaks, deletion across paragraphs and control items),
// undo and redo that give back exactly the same items, typed words grouped,
// controls taken out and made again through the hooks; then the widget
// driven by synthetic keys and clicks with the fixed fake font (a 10-point
// character is 5 pixels wide, a line 12 pixels high).
#include "platform/FontMetrics.h"
#include "platform/RichControlItem.h"
#include "platform/RichDocument.h"
#include "platform/RichDocumentEditor.h"
#include "platform/RichEditView.h"
#include "platform/RichLayout.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichTextItem.h"
#include "platform/RichWidgetControl.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The document as text: paragraphs split by "|", line starts by "/", text
// items in [style:text], other items by their name in {}.
QString dump(const RichItemList &list)
{
    QString out;
    for (int i = 0; i < list.count(); ++i) {
        const RichItem &item = *list.item(i);
        if (i > 0 && !item.SameAsPrev)
            out += item.BR ? QStringLiteral("/") : QStringLiteral("|");
        if (auto *text = dynamic_cast<const RichTextItem *>(&item))
            out += QStringLiteral("[%1:%2]").arg(text->TextStyleNo).arg(text->Text);
        else
            out += QStringLiteral("{%1}").arg(item.Text);
        if (item.ParaNo != 0)
            out += QStringLiteral("p%1").arg(item.ParaNo);
    }
    return out;
}

// A control item with a label whose text stands for the control's state.
std::unique_ptr<RichControlItem> labelItem(const QString &name, const QString &state, QPointer<QLabel> *made = nullptr)
{
    auto item = std::make_unique<RichControlItem>();
    item->Text = name;
    auto *label = new QLabel(state);
    if (made)
        *made = label;
    item->Control = std::make_unique<RichWidgetControl>(label);
    return item;
}

QString labelText(const RichItem *item)
{
    auto *control = dynamic_cast<const RichControlItem *>(item);
    auto *label = control && control->Control ? qobject_cast<QLabel *>(control->Control->widget()) : nullptr;
    return label ? label->text() : QStringLiteral("<none>");
}

class DocumentEditing : public ::testing::Test {
protected:
    DocumentEditing() : doc(std::make_shared<RichStyleSheet>()), editor(doc)
    {
        RichTextStyle bold = doc.styleSheet()->TextStyles.at(0);
        bold.Bold = true;
        doc.styleSheet()->TextStyles.push_back(bold);
        editor.Hooks.SaveControl = [](const RichControlItem &item) { return labelText(&item); };
        editor.Hooks.RestoreControl = [](const RichControlItem &, const QString &data) -> std::unique_ptr<RichControl> {
            return std::make_unique<RichWidgetControl>(new QLabel(data));
        };
    }
    RichDocument doc;
    RichDocumentEditor editor;
};

} // namespace

TEST_F(DocumentEditing, EditsAsTable)
{
    // Each case starts from "Hello world" | bold "Second" and applies one edit.
    struct Case {
        const char *what;
        std::function<int(RichDocumentEditor &)> edit;
        const char *after;
        int caret;
    };
    const Case cases[] = {
        {"typing goes in the style of the place", [](RichDocumentEditor &e) { return e.insertText(5, QStringLiteral(",")); },
         "[0:Hello, world]|[1:Second]", 6},
        {"typing in the second paragraph is bold", [](RichDocumentEditor &e) { return e.insertText(18, QStringLiteral("!")); },
         "[0:Hello world]|[1:Second!]", 19},
        {"Enter splits a paragraph", [](RichDocumentEditor &e) { return e.insertParagraphBreak(5); },
         "[0:Hello]|[0: world]|[1:Second]", 6},
        {"Enter at the end leaves an empty paragraph of the style", [](RichDocumentEditor &e) { return e.insertParagraphBreak(18); },
         "[0:Hello world]|[1:Second]|[1:]", 19},
        {"deleting the break joins the paragraphs", [](RichDocumentEditor &e) { return e.remove(11, 12); },
         "[0:Hello world][1:Second]", 11},
        {"deleting across paragraphs", [](RichDocumentEditor &e) { return e.remove(14, 6); },
         "[0:Hello ][1:cond]", 6},
        {"deleting everything leaves one empty paragraph", [](RichDocumentEditor &e) { return e.remove(0, e.length()); },
         "[0:]", 0},
        {"a selection is replaced", [](RichDocumentEditor &e) { return e.replaceText(6, 11, QStringLiteral("there\nnew")); },
         "[0:Hello there]|[0:new]|[1:Second]", 15},
        {"an item is one place", [](RichDocumentEditor &e) { return e.insertItem(6, labelItem(QStringLiteral("$EQ"), QStringLiteral("x"))); },
         "[0:Hello ]{$EQ}[0:world]|[1:Second]", 7},
    };
    for (const Case &c : cases) {
        doc.clear();
        doc.addText(QStringLiteral("Hello world"), 0, 0);
        doc.addText(QStringLiteral("Second"), 1, 0);
        editor.clearUndo();
        ASSERT_EQ(editor.length(), 18);
        const QString before = dump(doc);
        const int caret = c.edit(editor);
        EXPECT_EQ(dump(doc), QLatin1String(c.after)) << c.what;
        EXPECT_EQ(caret, c.caret) << c.what;
        // Undo gives back exactly what was there; redo the edit again.
        ASSERT_TRUE(editor.canUndo()) << c.what;
        editor.undo();
        EXPECT_EQ(dump(doc), before) << c.what;
        EXPECT_EQ(editor.redo(), c.caret) << c.what;
        EXPECT_EQ(dump(doc), QLatin1String(c.after)) << c.what;
    }
}

TEST_F(DocumentEditing, ControlItemsAreOneCharacterAndComeBackWithTheirState)
{
    doc.addText(QStringLiteral("a"), 0, 0);
    QPointer<QLabel> first, second;
    editor.insertItem(1, labelItem(QStringLiteral("$EQ"), QStringLiteral("x^2"), &first));
    editor.insertText(2, QStringLiteral("b\nc"));
    editor.insertItem(5, labelItem(QStringLiteral("$EQ"), QStringLiteral("y"), &second));
    ASSERT_EQ(dump(doc), QStringLiteral("[0:a]{$EQ}[0:b]|[0:c]{$EQ}"));
    EXPECT_EQ(editor.plainText(0, editor.length()), QStringLiteral("ab\nc"));
    // An edit next to a control moves it with its widget, never remakes it.
    editor.insertText(0, QStringLiteral("z"));
    EXPECT_TRUE(first && second);
    EXPECT_EQ(labelText(doc.item(1)), QStringLiteral("x^2"));
    // Its state changes after it was put in (the student types into it).
    first->setText(QStringLiteral("x^3"));

    // Deleting across the first control and the paragraph break frees both widgets of the range.
    const QString full = dump(doc);
    editor.remove(2, 6);
    EXPECT_EQ(dump(doc), QStringLiteral("[0:za]{$EQ}"));
    EXPECT_TRUE(first.isNull()) << "the deleted control's widget is gone";
    EXPECT_FALSE(second.isNull());
    // Undo makes the control again with the state it had when it went.
    editor.undo();
    EXPECT_EQ(dump(doc), full);
    EXPECT_EQ(labelText(doc.item(1)), QStringLiteral("x^3"));
    editor.redo();
    editor.undo();
    EXPECT_EQ(labelText(doc.item(1)), QStringLiteral("x^3"));
    EXPECT_EQ(labelText(doc.item(doc.count() - 1)), QStringLiteral("y"));
}

TEST_F(DocumentEditing, TypedWordsAreOneStepEach)
{
    int caret = 0;
    for (const QChar c : QStringLiteral("ab cd  ef"))
        caret = editor.insertText(caret, QString(c), true);
    EXPECT_EQ(dump(doc), QStringLiteral("[0:ab cd  ef]"));
    EXPECT_EQ(editor.undoCount(), 3);
    EXPECT_EQ(editor.undo(), 7);
    EXPECT_EQ(dump(doc), QStringLiteral("[0:ab cd  ]"));
    editor.undo();
    EXPECT_EQ(dump(doc), QStringLiteral("[0:ab ]"));
    // A move of the caret ends the word: typing on starts a new step.
    editor.closeGroup();
    caret = editor.insertText(3, QStringLiteral("x"), true);
    editor.insertText(caret, QStringLiteral("y"), true);
    EXPECT_FALSE(editor.canRedo()) << "a new edit drops what could be redone";
    editor.undo();
    EXPECT_EQ(dump(doc), QStringLiteral("[0:ab ]"));
    editor.undo();
    editor.undo();
    EXPECT_EQ(dump(doc), QString()) << "back to the empty document";
    EXPECT_FALSE(editor.canUndo());
    // A document changed by someone else forgets the history.
    editor.redo();
    doc.addText(QStringLiteral("loaded"), 0, 0);
    EXPECT_FALSE(editor.canRedo());
    EXPECT_EQ(editor.undo(), -1);
}

TEST_F(DocumentEditing, PlacesBetweenItemsPreferText)
{
    doc.addText(QStringLiteral("ab"), 1, 0);
    editor.insertItem(2, labelItem(QStringLiteral("c"), QString()));
    editor.insertText(3, QStringLiteral("d"));
    // "ab", the control, "d": the place after the control is in "d".
    EXPECT_EQ(editor.position(3).ItemNo, 2);
    EXPECT_EQ(editor.position(3).Offset, 0);
    EXPECT_EQ(editor.position(2).ItemNo, 0);
    EXPECT_EQ(editor.position(2).Offset, 2);
    EXPECT_EQ(editor.placeOf(2, 1), 4);
    EXPECT_EQ(editor.textStyleAt(3), 1) << "typing after the control keeps the bold";
}

// ---- the widget ----

namespace {

class EditView : public ::testing::Test {
protected:
    EditView() : view(std::make_shared<RichStyleSheet>())
    {
        view.setLayoutMetrics(&metrics);
        auto &p = view.document().Properties;
        p.LeftMargin = p.TopMargin = p.RightMargin = p.BottomMargin = 0;
        view.resize(300, 200);
        view.show();
        view.activateWindow();
        view.setFocus();
        QApplication::processEvents();
    }
    QString text() { return view.editor().plainText(0, view.editor().length()); }

    FakeFontMetrics metrics;
    RichEditView view;
};

} // namespace

TEST_F(EditView, TypingArrowsEnterAndUndoByKeys)
{
    QSignalSpy changed(&view, &RichEditView::contentChanged);
    QTest::keyClicks(&view, QStringLiteral("one two"));
    EXPECT_EQ(text(), QStringLiteral("one two"));
    EXPECT_EQ(view.caret(), 7);
    EXPECT_EQ(changed.count(), 7) << "every edit is announced";
    // The caret stands after "one two": 7 characters of 5 pixels.
    EXPECT_EQ(view.caretRect(), QRect(35, 0, 1, 12));
    QTest::keyClick(&view, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(view.caret(), 4);
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClicks(&view, QStringLiteral("x"));
    EXPECT_EQ(text(), QStringLiteral("one \nxtwo"));
    EXPECT_EQ(view.caretRect(), QRect(5, 12, 1, 12)) << "on the second line";
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(view.caret(), 1);
    QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(view.anchor(), 1);
    EXPECT_EQ(view.caret(), 4);
    EXPECT_TRUE(view.hasSelection());
    QTest::keyClicks(&view, QStringLiteral("N"));
    EXPECT_EQ(text(), QStringLiteral("oN\nxtwo"));
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Delete);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_EQ(text(), QStringLiteral("N\nxtw"));

    // Ctrl+Z back to the start, Ctrl+Y and Ctrl+Shift+Z forth again.
    while (view.editor().canUndo())
        QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), QString());
    QTest::keyClick(&view, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(text(), QStringLiteral("one "));
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text(), QStringLiteral("one two"));
}

TEST_F(EditView, ClicksPlaceTheCaretWhichBlinks)
{
    QTest::keyClicks(&view, QStringLiteral("abcdef"));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(11, 5));
    EXPECT_EQ(view.caret(), 2);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(26, 5));
    EXPECT_EQ(view.anchor(), 2);
    EXPECT_EQ(view.caret(), 5);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(200, 100));
    EXPECT_EQ(view.caret(), 6) << "below the text: its end";
    // The caret is drawn in the view and blinks.
    view.repaint();
    EXPECT_TRUE(view.caretVisible());
    QTest::qWait(600);
    view.repaint();
    EXPECT_FALSE(view.caretVisible());
}

TEST_F(EditView, ReadOnlyTakesNoInputAndPasteTakesPlainTextOnly)
{
    QTest::keyClicks(&view, QStringLiteral("ab"));
    view.setReadOnly(true);
    QTest::keyClicks(&view, QStringLiteral("cd"));
    QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_EQ(text(), QStringLiteral("ab"));
    EXPECT_EQ(view.insertItemAtCaret(labelItem(QStringLiteral("x"), QString())), nullptr);
    view.setReadOnly(false);

    auto offer = [](QMimeData *data) { QApplication::clipboard()->setMimeData(data); };
    auto *files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/secret.txt"))});
    files->setText(QStringLiteral("/tmp/secret.txt"));
    offer(files);
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), QStringLiteral("ab")) << "files are refused";
    auto *picture = new QMimeData;
    picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
    offer(picture);
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), QStringLiteral("ab")) << "pictures are refused";
    auto *rich = new QMimeData;
    rich->setHtml(QStringLiteral("<b>bold</b>"));
    rich->setText(QStringLiteral("x\r\ny\tz\x01"));
    offer(rich);
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), QStringLiteral("abx\ny z")) << "the text form, lines as paragraphs";

    // Cut and copy give plain text with CR LF between paragraphs.
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("abx\r\ny z"));
    EXPECT_EQ(text(), QString());
}
