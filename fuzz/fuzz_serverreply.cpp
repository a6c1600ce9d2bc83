// Replies of the page's server as the player reads them: result replies with
// their "TIME:" and "TIMESPENT:" lines, graph replies and printed question
// headers, each as a complete and as a broken-off transfer; and the
// scrambling of bodies, which must give every body back.
#include "player/ServerReply.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString reply = QString::fromUtf8(input);
    for (const bool complete : {true, false}) {
        const TResultReply r = ReadResultReply(reply, complete);
        // Nothing counts from a reply that broke off, and an accepted reply
        // says "OK" first.
        if ((!complete && (r.Accepted || r.HandedIn)) || (r.Accepted && !reply.startsWith(QLatin1String("OK")))
            || (r.Accepted && r.HandedIn))
            std::abort();
        const QString name = ReadGraphReply(reply, complete);
        if (!complete && !name.isEmpty())
            std::abort();
    }
    if (IsQuestionHeader(reply) != reply.startsWith(QLatin1String("<rvxml>")))
        std::abort();
    const unsigned char key = size ? data[0] : ResultScrambleKey;
    const QByteArray scrambled = ScrambleBody(input, key);
    if (scrambled.size() != input.size() || ScrambleBody(scrambled, key) != input)
        std::abort();
    return 0;
}
