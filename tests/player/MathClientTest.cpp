// The math-server client against the local test server: the request URLs,
// the cache, the text and picture answers and their failures.
#include "player/MathClient.h"
#include "support/TestServer.h"

#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

QByteArray fixture(const char *name)
{
    QFile f(fixturePath(QStringLiteral("mathserver/")) + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString MathPath = QStringLiteral("/mathserver/MathServ");

} // namespace

TEST(MathClient, RequestURLs)
{
    TMathClient c;
    EXPECT_EQ(c.ServerURL(), QStringLiteral("http://127.0.0.1/mathserver/MathServ"));
    EXPECT_EQ(c.FontSize, 14);
    c.SetServerURL(QStringLiteral("http://m/s"));
    struct Case {
        bool evaluate, plot;
        int width, height;
        const char *source;
        const char *text, *image;
    };
    const Case cases[] = {
        {false, false, 0, 0, "", "http://m/s?expr=a%2Bb%20c&form=input", "http://m/s?expr=a%2Bb%20c&fontsize=14&ivar=no"},
        {true, false, 0, 0, "  ", "http://m/s?expr=a%2Bb%20c&evaluate=yes&form=input",
         "http://m/s?expr=a%2Bb%20c&fontsize=14&ivar=no&evaluate=yes"},
        {false, true, 300, 0, "Book 1: P2", "http://m/s?expr=a%2Bb%20c&form=input&srcid=Book%201%3A%20P2",
         "http://m/s?plot=a%2Bb%20c&width=300&fontsize=14&ivar=no&srcid=Book%201%3A%20P2"},
        {true, true, 0, 200, "", "http://m/s?expr=a%2Bb%20c&evaluate=yes&form=input",
         "http://m/s?plot=a%2Bb%20c&height=200&fontsize=14&ivar=no&evaluate=yes"},
    };
    for (const Case &k : cases) {
        c.SetEvaluate(k.evaluate);
        c.SetPlot(k.plot);
        c.SetPlotWidth(k.width);
        c.SetPlotHeight(k.height);
        c.SourceId = QString::fromLatin1(k.source);
        EXPECT_EQ(c.TextURL(QStringLiteral("a+b c")), QLatin1String(k.text));
        EXPECT_EQ(c.ImageURL(QStringLiteral("a+b c")), QLatin1String(k.image));
    }
}

TEST(MathClient, CachesTheLastTextAnswerPerSetting)
{
    TestServer server;
    TMathClient c;
    c.SetServerURL(server.MathServer());
    const QString expr = QStringLiteral("Factor[x^2 - 1]");
    EXPECT_EQ(c.GetText(expr), QStringLiteral("(-1 + x)*(1 + x)"));
    EXPECT_EQ(c.GetText(expr), QStringLiteral("(-1 + x)*(1 + x)"));
    EXPECT_EQ(server.Requests(MathPath).size(), 1);
    c.SetEvaluate(true);
    c.GetText(expr);
    EXPECT_EQ(server.Requests(MathPath).size(), 2);
    EXPECT_EQ(server.Requests(MathPath).last().value("query").toString(),
              QStringLiteral("expr=Factor%5Bx%5E2%20-%201%5D&evaluate=yes&form=input"));
    // The same setting again changes nothing; another address empties the cache.
    c.SetEvaluate(true);
    c.GetText(expr);
    EXPECT_EQ(server.Requests(MathPath).size(), 2);
    c.SetServerURL(server.MathServer() + QStringLiteral("?"));
    c.SetServerURL(server.MathServer());
    c.GetText(expr);
    EXPECT_EQ(server.Requests(MathPath).size(), 3);

    EXPECT_EQ(c.GetText(QStringLiteral("1500000.")), QStringLiteral("1.5*10^6"));
    EXPECT_FALSE(c.LastError);
    EXPECT_EQ(c.ResponseCode, 200u);
    EXPECT_EQ(c.GetResponseHeader(QStringLiteral("Content-Type")), QStringLiteral("text/plain"));
    EXPECT_EQ(c.GetResponseHeader(QStringLiteral("content-type")), QString());
    EXPECT_EQ(c.GetResponseHeader(QStringLiteral("X-None")), QString());
    EXPECT_EQ(ExpandExponentMarker(QStringLiteral("2*^3+4*^-5")), QStringLiteral("2*10^3+4*10^-5"));
}

TEST(MathClient, ErrorAnswersAreCachedLikeGoodOnes)
{
    TestServer server;
    const QString notText = QStringLiteral("Error: Math Server did not return text.");
    struct Case {
        const char *name;
        QJsonObject reply;
    };
    const Case cases[] = {
        {"charset", QJsonObject{{"status", 200}, {"body", "x"}, {"content_type", "text/plain; charset=utf-8"}}},
        {"html", QJsonObject{{"status", 200}, {"body", "x"}, {"content_type", "text/html"}}},
        {"no type", QJsonObject{{"status", 200}, {"body", "x"}}},
        {"500", QJsonObject{{"status", 500}, {"body", "x"}, {"content_type", "text/plain"}}},
        {"reset", QJsonObject{{"status", 200}, {"body", "abcdef"}, {"content_type", "text/plain"}, {"reset", true}, {"partial", 2}}},
        {"truncated", QJsonObject{{"status", 200}, {"body", "abcdef"}, {"content_type", "text/plain"}, {"truncate", 3}}},
    };
    for (const Case &k : cases) {
        server.Route(MathPath, QJsonArray{k.reply});
        TMathClient c;
        c.SetServerURL(server.MathServer());
        EXPECT_EQ(c.GetText(QStringLiteral("x")), notText) << k.name;
        EXPECT_TRUE(c.LastError) << k.name;
        const qsizetype before = server.Requests(MathPath).size();
        EXPECT_EQ(c.GetText(QStringLiteral("x")), notText);
        EXPECT_EQ(server.Requests(MathPath).size(), before) << k.name;
        // A new expression clears the flag when it succeeds.
        server.Route(MathPath, QJsonArray{QJsonObject{{"status", 200}, {"body", "y"}, {"content_type", "text/plain"}}});
        EXPECT_EQ(c.GetText(QStringLiteral("y")), QStringLiteral("y"));
        EXPECT_FALSE(c.LastError);
    }
    // A server that is not http is never asked.
    TMathClient c;
    c.SetServerURL(QStringLiteral("file:///etc/hostname"));
    EXPECT_EQ(c.GetText(QStringLiteral("x")), notText);
    EXPECT_EQ(c.ResponseCode, 0u);
}

TEST(MathClient, PicturesWithWhiteMadeTransparent)
{
    TestServer server;
    TMathClient c;
    c.SetServerURL(server.MathServer());
    EXPECT_EQ(c.GetImage(QStringLiteral("   ")), nullptr);
    EXPECT_TRUE(server.Requests().isEmpty());

    const QImage *formula = c.GetImage(QStringLiteral("x^2"));
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(formula->size(), QSize(40, 20));
    EXPECT_EQ(qAlpha(formula->pixel(1, 5)), 0);         // white
    EXPECT_EQ(qAlpha(formula->pixel(1, 0)), 255);       // near white stays
    EXPECT_EQ(formula->pixel(10, 10) & 0xFFFFFFu, 0u);  // black
    EXPECT_EQ(qAlpha(formula->pixel(10, 10)), 255);
    EXPECT_EQ(c.GetImage(QStringLiteral("x^2")), formula);
    EXPECT_EQ(server.Requests(MathPath).size(), 1);
    EXPECT_EQ(server.Requests(MathPath).last().value("query").toString(),
              QStringLiteral("expr=x%5E2&fontsize=14&ivar=no"));

    // A plot without pure white loses its lightest colour.
    c.SetPlot(true);
    c.SetPlotWidth(60);
    const QImage *plot = c.GetImage(QStringLiteral("Sin[x]"));
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(qAlpha(plot->pixel(59, 39)), 0);
    EXPECT_EQ(server.Requests(MathPath).last().value("query").toString(),
              QStringLiteral("plot=Sin%5Bx%5D&width=60&fontsize=14&ivar=no"));

    // Not a GIF, or not called one: no picture, and none is asked for again.
    const QJsonObject wrong[] = {
        QJsonObject{{"status", 200}, {"body", "GIF89a broken"}, {"content_type", "image/gif"}},
        QJsonObject{{"status", 200}, {"body_file", "formula.gif"}, {"content_type", "image/png"}},
        QJsonObject{{"status", 200}, {"body_file", "formula.gif"}, {"content_type", "image/gif"}, {"truncate", 40}},
    };
    c.SetPlot(false);
    int n = 0;
    for (const QJsonObject &r : wrong) {
        server.Route(MathPath, QJsonArray{r});
        const QString expr = QStringLiteral("e%1").arg(++n);
        EXPECT_EQ(c.GetImage(expr), nullptr) << n;
        const qsizetype before = server.Requests(MathPath).size();
        EXPECT_EQ(c.GetImage(expr), nullptr);
        EXPECT_EQ(server.Requests(MathPath).size(), before);
    }
}

TEST(MathClient, ReadsOnlyGifs)
{
    EXPECT_TRUE(ReadMathGif(fixture("fraction.gif")).has_value());
    EXPECT_FALSE(ReadMathGif(QByteArray()).has_value());
    EXPECT_FALSE(ReadMathGif(fixture("answers.json")).has_value());
    // A header that claims a huge picture is not decoded.
    QByteArray huge = fixture("fraction.gif");
    huge[6] = char(0xFF);
    huge[7] = char(0xFF);
    huge[8] = char(0xFF);
    huge[9] = char(0xFF);
    EXPECT_FALSE(ReadMathGif(huge).has_value());
    // Nor is one whose sides pass but whose area would take over a hundred
    // megabytes (7737 x 4096, in 49 bytes).
    EXPECT_FALSE(ReadMathGif(fixture("wide-screen.gif")).has_value());
    // Nor one whose header claims a small picture and whose frame data then
    // grows it past a hundred megabytes (seconds of decoding, in 51 bytes).
    EXPECT_FALSE(ReadMathGif(fixture("frames-past-screen.gif")).has_value());
    // Nor one whose screen is 0 wide and 8192 high with a frame 3038 wide,
    // which would be drawn on a screen of 3038 x 8192 (47 bytes).
    const QByteArray zeroWide = QByteArray::fromHex("47494638396100000020800000f0f0f00000c82c00000000de0b4b0000"
                                                    "0000000000000ea8a7a7a7b609eac6383861");
    EXPECT_FALSE(ReadMathGif(zeroWide).has_value());
}

namespace {

// A GIF whose logical screen is Width x Height with one white pixel drawn
// at its corner on a black background; or, with WhiteBackground, a black
// pixel on white.
QByteArray screenGif(int Width, int Height, bool WhiteBackground = false)
{
    QByteArray gif("GIF89a");
    const auto word = [&gif](int v) {
        gif.append(char(v & 0xFF));
        gif.append(char(v >> 8));
    };
    word(Width);
    word(Height);
    gif.append(QByteArray::fromHex("800000"));                        // two colours, the background the first
    gif.append(QByteArray::fromHex(WhiteBackground ? "ffffff" "000000" : "000000" "ffffff"));
    gif.append(QByteArray::fromHex("2c" "00000000" "01000100" "00")); // a frame of one pixel at 0,0
    gif.append(QByteArray::fromHex("02" "024c01" "00" "3b"));        // its pixel: colour 1
    return gif;
}

} // namespace

TEST(MathClient, ReadsPicturesUpToTwoMillionPixels)
{
    // A plot of a full screen's size, and the largest square, are read; the
    // colour nearest white (the drawn pixel) becomes transparent.
    for (const QSize side : {QSize(1920, 1080), QSize(1448, 1448), QSize(8192, 256)}) {
        const std::optional<QImage> image = ReadMathGif(screenGif(side.width(), side.height()));
        ASSERT_TRUE(image.has_value()) << side.width() << "x" << side.height();
        EXPECT_EQ(image->size(), side);
        EXPECT_EQ(qAlpha(image->pixel(0, 0)), 0);
        EXPECT_EQ(image->pixel(side.width() - 1, side.height() - 1), qRgb(0, 0, 0));
    }
    // One pixel more than two million, or a side over 8192, is not read.
    EXPECT_FALSE(ReadMathGif(screenGif(1449, 1448)).has_value());
    EXPECT_FALSE(ReadMathGif(screenGif(2048, 1025)).has_value());
    EXPECT_FALSE(ReadMathGif(screenGif(8193, 1)).has_value());
    // A caller's own limit holds for the screen as for the default.
    EXPECT_TRUE(ReadMathGif(screenGif(256, 256), 256 * 256).has_value());
    EXPECT_FALSE(ReadMathGif(screenGif(256, 257), 256 * 256).has_value());
}

TEST(MathClient, WhiteBackgroundGoesOnEveryLine)
{
    // Lines repeat the one above (the background under the drawn pixel's
    // line): the white goes on each of them, the black pixel stays.
    for (const QSize side : {QSize(1, 3), QSize(300, 200), QSize(8192, 4)}) {
        const std::optional<QImage> image = ReadMathGif(screenGif(side.width(), side.height(), true));
        ASSERT_TRUE(image.has_value()) << side.width() << "x" << side.height();
        ASSERT_EQ(image->size(), side);
        EXPECT_EQ(image->pixel(0, 0), qRgb(0, 0, 0));
        int opaque = 0;
        for (int y = 0; y < side.height(); ++y)
            for (int x = 0; x < side.width(); ++x)
                opaque += qAlpha(image->pixel(x, y)) != 0;
        EXPECT_EQ(opaque, 1) << side.width() << "x" << side.height();
    }
}
