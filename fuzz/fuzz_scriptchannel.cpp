// The script channel on arbitrary lines, over a control playing a problem:
// every line is parsed and dispatched (members by name or DISPID, prompts,
// events, snapshots, clicks, keys, the clock) and may only end in a reply,
// an error reply for what it cannot do. Nobody answers: prompts take their
// default button. No address outside 127.0.0.1 is ever contacted (a proxy
// that refuses every connection stands before the network) and no file is
// written.
#include "FuzzApplication.h"
#include "engine/ZynProblem.h"
#include "platform/ManualClock.h"
#include "player/ScriptChannel.h"
#include "player/TarnwellX.h"
#include "utils/KivStrUtils.h"

#include <QApplication>
#include <QFile>
#include <QUrl>

#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

const QByteArray problemText =
    "<zyn><meta name=\"problemtype\" value=\"exercise\"/><objects>"
    "<var name=\"p\" type=\"number\" format=\"#.##\"><constraint min=\"2\" max=\"9\"/></var>"
    "<field name=\"S1\" width=\"60\"><solution>2*~p</solution></field></objects>"
    "<windows><window name=\"main\"><step name=\"Q1\"><rvxml><document><text>Twice ~p is </text>"
    "<control>S1</control></document></rvxml></step></window></windows>"
    "<layout type=\"full\"><frame window=\"main\"/></layout><controller><display step=\"Q1\"/></controller></zyn>";

class FuzzHost : public TScriptHost {
public:
    FuzzHost(QWidget &Window, TTarnwellX &Control, ManualClock &Clock) : FWindow(Window), FControl(Control), FClock(Clock)
    {
    }
    QWidget *Window() override { return &FWindow; }
    void Advise(ITarnwellEvents *Sink) override { FControl.Advise(Sink); }
    bool HasManualClock() override { return true; }
    bool AdvanceClock(qint64 Ms) override
    {
        // Each tick runs: a few seconds at most per request.
        FClock.Advance(std::min<qint64>(Ms, 5000));
        return true;
    }
    void SetPrintFolder(const QString &) override {}
    void Quit() override {}

private:
    QWidget &FWindow;
    TTarnwellX &FControl;
    ManualClock &FClock;
};

// Keeps the window from painting itself: it is never on a screen, and
// Qt's offscreen platform still painted every change into the window's
// backing store (a third of the run, mostly the load-error page's wrapped
// text), where nobody looks. Snapshots render the window themselves.
class NoBackingStorePaint : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *Event) override { return Event->type() == QEvent::UpdateRequest; }
};

struct Player {
    Player()
    {
        // Small: a snapshot grabs and compresses the whole window, and at a
        // full window's size that was most of the cost of an input. Under
        // 128 KB a picture (and its copy) comes from the allocator's pools:
        // larger, every snapshot mapped and unmapped its pages afresh.
        window.resize(200, 150);
        control = new TTarnwellX(&window, &clock);
        file = CreatePrivateTempFile(QStringLiteral(".xml"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(problemText) != problemText.size())
            __builtin_trap();
        f.close();
        url = QUrl::fromLocalFile(file).toString();
        control->AllowLocalURL(url);
        control->SetSource(url);
        control->InitPlayer();
        // Shown (the channel finds visible widgets and reads visible text)
        // but never put on a screen: a window on the screen repainted
        // itself after every request, at a cost above the request's.
        // Snapshots render the window themselves.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.installEventFilter(&noPaint);
        window.show();
        if (!control->Problem())
            __builtin_trap();
    }
    ManualClock clock;
    NoBackingStorePaint noPaint;
    QWidget window;
    TTarnwellX *control;
    QString file, url;
};

// Checks that a line is exactly one JSON object (RFC 8259, UTF-8) and tells
// whether it has an "id" member at the top. Reading each of the thousands
// of lines back into a QJsonObject cost a tenth of an input.
class LineCheck {
    // What ends a run of plain characters in a string: quote, backslash,
    // control characters and every byte of UTF-8 above ASCII.
    static inline const auto stops = [] {
        std::array<bool, 256> t{};
        for (int c = 0; c < 0x20; ++c)
            t[c] = true;
        for (int c = 0x80; c < 0x100; ++c)
            t[c] = true;
        t['"'] = t['\\'] = true;
        return t;
    }();

public:
    explicit LineCheck(const QByteArray &Line) : p(Line.constData()), end(p + Line.size()) {}
    // One object and nothing else.
    bool Object(bool &HasId)
    {
        HasId = false;
        space();
        if (!object(&HasId))
            return false;
        space();
        return p == end;
    }

private:
    const char *p;
    const char *end;

    void space()
    {
        while (p != end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }
    bool eat(char C)
    {
        space();
        if (p == end || *p != C)
            return false;
        ++p;
        return true;
    }
    bool object(bool *HasId)
    {
        if (!eat('{'))
            return false;
        if (eat('}'))
            return true;
        do {
            space();
            const char *key = p;
            if (!string())
                return false;
            if (HasId && p - key == 4 && std::memcmp(key, "\"id\"", 4) == 0)
                *HasId = true;
            if (!eat(':') || !value())
                return false;
        } while (eat(','));
        return eat('}');
    }
    bool array()
    {
        if (!eat('['))
            return false;
        if (eat(']'))
            return true;
        do
            if (!value())
                return false;
        while (eat(','));
        return eat(']');
    }
    bool literal(const char *Word)
    {
        const size_t n = std::strlen(Word);
        if (size_t(end - p) < n || std::memcmp(p, Word, n) != 0)
            return false;
        p += n;
        return true;
    }
    bool value()
    {
        space();
        if (p == end)
            return false;
        switch (*p) {
        case '{': return object(nullptr);
        case '[': return array();
        case '"': return string();
        case 't': return literal("true");
        case 'f': return literal("false");
        case 'n': return literal("null");
        default: return number();
        }
    }
    bool digits()
    {
        const char *start = p;
        while (p != end && *p >= '0' && *p <= '9')
            ++p;
        return p != start;
    }
    bool number()
    {
        if (p != end && *p == '-')
            ++p;
        if (p != end && *p == '0')
            ++p;
        else if (!digits())
            return false;
        if (p != end && *p == '.' && (++p, !digits()))
            return false;
        if (p != end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p != end && (*p == '+' || *p == '-'))
                ++p;
            if (!digits())
                return false;
        }
        return true;
    }
    // A string, with its escapes and its UTF-8 checked.
    bool string()
    {
        if (p == end || *p != '"')
            return false;
        ++p;
        while (p != end) {
            // A snapshot's reply is tens of KB of base64: its plain run is
            // skipped in one tight loop.
            while (p != end && !stops[static_cast<unsigned char>(*p)])
                ++p;
            if (p == end)
                return false;
            const auto c = static_cast<unsigned char>(*p++);
            if (c == '"')
                return true;
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (p == end)
                    return false;
                const char e = *p++;
                if (e == 'u') {
                    for (int i = 0; i < 4; ++i, ++p)
                        if (p == end || !std::isxdigit(static_cast<unsigned char>(*p)))
                            return false;
                } else if (!std::strchr("\"\\/bfnrt", e) || e == 0) {
                    return false;
                }
            } else if (c >= 0x80 && !utf8(c)) {
                return false;
            }
        }
        return false;
    }
    // The rest of a UTF-8 sequence that began with C: shortest form, no
    // surrogates, nothing above U+10FFFF.
    bool utf8(unsigned char C)
    {
        int more;
        char32_t u;
        if (C >= 0xc2 && C <= 0xdf)
            more = 1, u = C & 0x1f;
        else if (C >= 0xe0 && C <= 0xef)
            more = 2, u = C & 0x0f;
        else if (C >= 0xf0 && C <= 0xf4)
            more = 3, u = C & 0x07;
        else
            return false;
        for (int i = 0; i < more; ++i, ++p) {
            if (p == end || (static_cast<unsigned char>(*p) & 0xc0) != 0x80)
                return false;
            u = (u << 6) | (static_cast<unsigned char>(*p) & 0x3f);
        }
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        return u >= least[more] && u <= 0x10ffff && (u < 0xd800 || u > 0xdfff);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    for (const char *v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qputenv(v, "http://127.0.0.1:9");
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
    // The problem's file, and what a load through its address copies.
    FuzzPrivateTempFolder();
    FuzzStartApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInputScope scope;
    if (size > 16 * 1024)
        return 0;
    static Player *player = new Player;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    FuzzHost host(player->window, *player->control, player->clock);
    int replies = 0;
    int requests = 0;
    TScriptChannel channel(*player->control, host, [&](const QByteArray &Line) {
        bool hasId = false;
        if (!LineCheck(Line).Object(hasId))
            __builtin_trap();
        replies += hasId;
    });
    channel.SetUnattended(true);
    channel.SetFileOutput(false);
    // At the usual compression a snapshot's PNG was a third of an input;
    // at the fastest level (89 is level 1) it is grabbed and encoded all the
    // same. No compression at all cost more: its reply is four times larger.
    channel.SetSnapshotQuality(89);
    player->control->SetPrompt(&channel);
    // Every line is answered, an empty one too; after the last line end
    // there is no line.
    QList<QByteArray> lines = input.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    for (const QByteArray &line : lines) {
        ++requests;
        channel.Feed(line);
    }
    for (int i = 0; i < 1000 + 20 * requests && !channel.Idle(); ++i)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Every request was answered once.
    if (!channel.Idle() || replies != requests)
        __builtin_trap();
    player->control->Advise(nullptr);
    player->control->SetPrompt(nullptr);
    return 0;
}
