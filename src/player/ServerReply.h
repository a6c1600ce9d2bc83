// What the player reads in the page's server's replies to its posts, and the
// scrambling of test bodies. Kept apart from the exchange itself so that
// every reply can be checked (and fuzzed) without a network.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The byte every byte of a scrambled result body is XORed with. This hides a
// test's answers from a casual look at the traffic; it protects nothing. The
// server that reads the posts uses the same byte (the tests' local server
// reads it from this line).
inline constexpr unsigned char ResultScrambleKey = 0x5C;

// Body with every byte XORed with Key: the same length, and scrambling twice
// gives the body back.
QByteArray ScrambleBody(const QByteArray &Body, unsigned char Key);

// A reply to a result post. Complete: the transfer ended with a 2xx status
// and nothing missing; a reply that broke off or came with another status
// never counts, whatever it says.
struct TResultReply {
    // The server took the post: a complete reply that starts "OK".
    bool Accepted = false;
    // The server refused it because the assignment was handed in elsewhere:
    // a complete reply that starts "ERROR:HANDEDIN".
    bool HandedIn = false;
    // From the lines after the first of an accepted reply: "TIME:" gives the
    // hand-in time as the server writes it, "TIMESPENT:" the seconds spent
    // (only when the rest is a whole number).
    std::optional<QString> HandInTime;
    std::optional<int> TimeSpent;
};
TResultReply ReadResultReply(const QString &Reply, bool Complete);

// The name a graph upload's reply gives: a complete reply whose first line is
// "OK" and whose second line names the graph; empty otherwise (a lone "OK"
// names nothing).
QString ReadGraphReply(const QString &Reply, bool Complete);

// A printed question header is rich-text XML that starts "<rvxml>" right
// away; anything else (also with a blank in front) is not one.
bool IsQuestionHeader(const QString &Text);

// The lines of a reply, split at CR LF, LF or CR.
QStringList ReplyLines(const QString &Reply);
