// Math-server replies: the response header text and the body (split at the
// first empty line) as the math client judges them, as text and as picture.
#include "player/MathClient.h"

#include <QGuiApplication>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf("\r\n\r\n");
    TMathClient client;
    client.ResponseHeaders = QString::fromLatin1(split < 0 ? input : input.left(split + 2));
    const QByteArray body = split < 0 ? QByteArray() : input.mid(split + 4);
    client.TextAnswer(0, body);
    client.ImageAnswer(0, body);
    client.GetResponseHeader(QStringLiteral("Content-Type"));
    return 0;
}
