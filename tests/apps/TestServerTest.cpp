// The local test server as the tests drive it: it answers however much it
// has logged while nobody reads it, and a request it holds is named.
#include "support/TestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A connection to the server on 127.0.0.1 (a plain socket: what the server
// sees is the bytes written).
class Connection {
public:
    explicit Connection(const TestServer &Server)
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(quint16(Server.Port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        FConnected = FSocket >= 0 && ::connect(FSocket, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    }
    ~Connection()
    {
        if (FSocket >= 0)
            ::close(FSocket);
    }
    bool Send(const QByteArray &Bytes)
    {
        for (qsizetype sent = 0; FConnected && sent < Bytes.size();) {
            const ssize_t n = ::send(FSocket, Bytes.constData() + sent, size_t(Bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return FConnected;
    }
    // The reply's first line (empty: none within TimeoutMs).
    QByteArray FirstLine(int TimeoutMs)
    {
        QByteArray got;
        QDeadlineTimer deadline(TimeoutMs);
        while (!got.contains("\r\n") && !deadline.hasExpired()) {
            pollfd p{FSocket, POLLIN, 0};
            if (::poll(&p, 1, int(std::max<qint64>(deadline.remainingTime(), 1))) <= 0)
                break;
            char buffer[4096];
            const ssize_t n = ::recv(FSocket, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            got.append(buffer, n);
        }
        return got.left(got.indexOf("\r\n"));
    }

private:
    int FSocket = -1;
    bool FConnected = false;
};

} // namespace

// Every request is logged with its body, and no test reads the log while it
// waits on the player: a megabyte of posts is answered one by one all the
// same (a server that echoed them to a pipe nobody read stopped after
// about 64 KB, before its reply).
TEST(TestServer, AnswersEveryPostWhateverItHasLoggedUnread)
{
    TestServer server;
    server.Results(QStringLiteral("/course/submit"));
    const QByteArray body = "result=1&state=2&data=" + QByteArray(32 * 1024, 'x');
    for (int i = 0; i < 32; ++i) {
        Connection c(server);
        ASSERT_TRUE(c.Send("POST /course/submit?item=" + QByteArray::number(i)
                           + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Length: "
                           + QByteArray::number(body.size()) + "\r\n\r\n" + body));
        ASSERT_EQ(c.FirstLine(5000), QByteArray("HTTP/1.1 200 OK")) << "post " << i << " had no reply";
    }
    EXPECT_EQ(server.AcceptedAtLeast(32).size(), 32);
    EXPECT_TRUE(server.Unanswered(0).isEmpty());
}

// A reply the server holds is a request left unanswered, named with its
// query; once it goes on, none is left.
TEST(TestServer, NamesARequestLeftUnanswered)
{
    TestServer server;
    server.Route(QStringLiteral("/course/hw/results"), QJsonArray{QJsonObject{{"hold", true}, {"body", "OK"}}});
    Connection c(server);
    ASSERT_TRUE(c.Send("GET /course/hw/results?item=2 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    ASSERT_TRUE(server.WaitForEvent([](const QJsonObject &e) { return e.value("event") == QLatin1String("held"); }));
    EXPECT_TRUE(server.Unanswered(60000).isEmpty()) << "not held that long yet";
    const QList<QJsonObject> open = server.Unanswered(0);
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(TestServer::Named(open[0]), QStringLiteral("GET /course/hw/results?item=2"));
    server.Release(QStringLiteral("/course/hw/results"));
    ASSERT_TRUE(server.WaitForEvent([](const QJsonObject &e) { return e.value("event") == QLatin1String("end"); }));
    EXPECT_TRUE(server.Unanswered(0).isEmpty());
}
