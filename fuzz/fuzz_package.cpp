// Problem packages on arbitrary bytes: the bytes are written to a file that
// the problem panel opens as the player opens what the server sent (a zip
// package with its manifest, or else a problem document). Whatever they
// hold, the panel ends up with a displayed problem or on its load-error page
// with the reason, no temporary file of the package is left behind, and
// nothing the package says is used as a path.
#include "FuzzApplication.h"
#include "engine/ZynProblem.h"
#include "platform/FontMetrics.h"
#include "platform/Prompt.h"
#include "player/ZynProblemPanel.h"

#include <QApplication>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Answers every box and window at once.
class QuietPrompt : public Prompt {
public:
    void ShowMessage(PromptKind, const QString &) override {}
    PromptAnswer Ask(PromptKind, const QString &, PromptButtons) override { return PromptAnswer::Cancel; }
    int RunModal(PromptWindow &Window) override
    {
        for (int i = 0; i < 100 && Window.IsOpen(); ++i)
            Window.Trigger(Window.Default());
        return Window.Result();
    }
    void ShowModeless(PromptWindow &) override {}
};

// Whether a temporary file of the player is in this run's folder. Read with
// getdents into a buffer on the stack: a QDirIterator (or opendir) allocates
// tens of kilobytes a listing, and two listings an input cost more than the
// load of a small package.
bool privateTempFilesLeft()
{
    static const QByteArray folder = QFile::encodeName(QDir::tempPath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        __builtin_trap();
    alignas(8) char buffer[4096];
    bool found = false;
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n < 0)
            __builtin_trap();
        if (n == 0)
            break;
        for (long at = 0; at < n;) {
            struct Entry {
                uint64_t inode;
                int64_t offset;
                unsigned short length;
                unsigned char type;
                char name[1];
            };
            const auto *entry = reinterpret_cast<const Entry *>(buffer + at);
            if (std::strncmp(entry->name, "zyn", 3) == 0)
                found = true;
            at += entry->length;
        }
    }
    ::close(fd);
    return found;
}

// The player's panel, emptied after every input: what a load displayed is
// freed within the input that loaded it. Kept until the next load, it was
// freed by the next input instead, libFuzzer saw inputs end with more
// allocated than freed and ran a full leak check after many of them.
class FuzzPanel : public TZynProblemPanel {
public:
    FuzzPanel()
    {
        // Grabs the gesture the problem's scroll areas grab: an event it
        // receives lets Qt delete the gestures of widgets destroyed before.
        FGestureFlush.setParent(this);
        FGestureFlush.grabGesture(Qt::PanGesture);
    }

    void Empty()
    {
        FreeProblem();
        ClearView();
        ClearPackage();
        // Qt deletes the gestures of destroyed scroll areas only when a
        // later event passes its gesture filter: left to the next input,
        // nearly every input ended with more allocated than freed.
        QEvent flush(QEvent::User);
        QCoreApplication::sendEvent(&FGestureFlush, &flush);
        // Shown empty, the panel ends every input alike (its buttons and
        // colours follow the mode, which the panel made for it keeps).
        UpdateView();
    }

protected:
    // Measured without Qt, as every target that loads a whole problem: the
    // widths of texts and Qt's glyph caches grow with every new text, and an
    // input that measured one ended with more allocated than freed.
    std::unique_ptr<TZynProblem> CreateProblem() override
    {
        std::unique_ptr<TZynProblem> problem = TZynProblemPanel::CreateProblem();
        problem->SetFontMetrics(&FMetrics);
        return problem;
    }

private:
    FakeFontMetrics FMetrics;
    QWidget FGestureFlush;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The check for left-over files sees only this run's.
    FuzzPrivateTempFolder();
    FuzzStartApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInputScope scope;
    static QuietPrompt prompt;
    // One panel a mode (test item, homework): the buttons and colours a
    // panel keeps when emptied follow its mode, and a panel that changed
    // mode between inputs ended the input with more allocated than freed.
    static FuzzPanel *panels[4] = {};
    FuzzPanel *&panel = panels[size & 3];
    if (!panel) {
        panel = new FuzzPanel;
        panel->SetPrompt(&prompt);
        // Math images ask a port where nothing listens.
        panel->MathServer = QStringLiteral("http://127.0.0.1:9/mathserver/MathServ");
        panel->resize(900, 600);
    }
    static QTemporaryDir dir;
    // Made once: the panel keeps the name of the file it loaded, and a name
    // made anew for every input would be freed only by the next.
    static const QString path = dir.filePath(QStringLiteral("input.zpk"));
    // Written with the system's calls: a QFile opened, written and closed
    // for every input cost a twentieth of the run under the sanitizers.
    {
        static const QByteArray name = QFile::encodeName(path);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            __builtin_trap();
        for (size_t at = 0; at < size;) {
            const ssize_t n = ::write(fd, data + at, size - at);
            if (n <= 0)
                __builtin_trap();
            at += size_t(n);
        }
        ::close(fd);
    }
    // The folder holds none before the load (every input leaves none).
    panel->LoadFile(path, (size & 1) != 0, (size & 2) != 0);
    // Displayed, or the load-error page with its reason: never both, and a
    // page kept from an earlier input's failure is never left up over a
    // problem this input displayed.
    if (panel->Problem() ? panel->LoadErrorShown() : !panel->LoadErrorShown() || panel->LoadErrorText().isEmpty())
        __builtin_trap();
    if (privateTempFilesLeft())
        __builtin_trap();
    if (panel->Problem() && panel->GetCanOpenGuidedSolution()) {
        panel->OpenGuidedSolution();
        if (privateTempFilesLeft())
            __builtin_trap();
    }
    panel->Empty();
    return 0;
}
