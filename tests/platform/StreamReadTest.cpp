#include "platform/StreamRead.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// A device that hands out its text a piece at a time and cannot tell its
// size, as a pipe or a socket does.
class Trickle : public QIODevice {
public:
    explicit Trickle(QByteArray Text) : FText(std::move(Text)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *Data, qint64 Max) override
    {
        const qint64 n = std::min<qint64>({Max, 4000, FText.size() - FAt});
        if (n <= 0)
            return -1;
        std::memcpy(Data, FText.constData() + FAt, size_t(n));
        FAt += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray FText;
    qint64 FAt = 0;
};

} // namespace

TEST(StreamRead, TheRestOfAStreamUpToOneByteOverTheLimit)
{
    const QByteArray text = QByteArray("0123456789").repeated(20000); // 200 000 bytes: several chunks
    struct Case {
        qint64 limit;
        qsizetype expected;
    } cases[] = {{1'000'000, text.size()}, {qint64(text.size()), text.size()}, {1000, 1001}, {0, 1}};
    for (const Case &c : cases) {
        QBuffer buffer;
        buffer.setData(text);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(0);
        EXPECT_EQ(ReadAtMost(buffer, c.limit), text.left(c.expected)) << c.limit;
        Trickle trickle(text);
        EXPECT_EQ(ReadAtMost(trickle, c.limit), text.left(c.expected)) << "sequential, " << c.limit;
    }

    // From where the stream stands, files too; an empty rest is empty.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("text")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    file.seek(10);
    EXPECT_EQ(ReadAtMost(file, 1'000'000), text.mid(10));
    EXPECT_TRUE(ReadAtMost(file, 1'000'000).isEmpty());
}

TEST(StreamRead, ABufferReadWholeLendsItsBytesAndEndsAtItsEnd)
{
    const QByteArray text = QByteArray("line\r\n").repeated(1000);
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray read = ReadAtMost(buffer, 1'000'000);
    EXPECT_EQ(read, text);
    EXPECT_EQ(read.constData(), buffer.data().constData()) << "shared, not copied";
    EXPECT_TRUE(buffer.atEnd());
    EXPECT_TRUE(ReadAtMost(buffer, 1'000'000).isEmpty());

    // Past its start, over the limit or in text mode (line ends translated)
    // it is read as any device.
    buffer.seek(6);
    EXPECT_EQ(ReadAtMost(buffer, 1'000'000), text.mid(6));
    buffer.seek(0);
    EXPECT_EQ(ReadAtMost(buffer, 10), text.left(11));
    QBuffer textMode;
    textMode.setData(text);
    textMode.open(QIODevice::ReadOnly | QIODevice::Text);
    EXPECT_EQ(ReadAtMost(textMode, 1'000'000), QByteArray("line\n").repeated(1000));
}
