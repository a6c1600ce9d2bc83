// Problem packages on arbitrary bytes: the bytes are written to a file that
// the problem panel opens as the player opens what the server sent (a zip
// package with its manifest, or else a problem document). Whatever they
// hold, the panel ends up with a displayed problem or on its load-error page
// with the reason, no temporary file of the package is left behind, and
// nothing the package says is used as a path.
#include "FuzzApplication.h"
#include "engine/ZynProblem.h"
#include "platform/Prompt.h"
#include "player/ZynProblemPanel.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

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

// The player's temporary files in this run's folder. Listed without a name
// filter: a filter is a pattern compiled anew for every listing, which cost
// more than the load of a small package.
QStringList privateTempFiles()
{
    static const QString folder = QDir::tempPath();
    QStringList files;
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        const QString name = it.nextFileInfo().fileName();
        if (name.startsWith(QLatin1String("zyn")))
            files.append(name);
    }
    files.sort();
    return files;
}

// The player's panel, emptied after every input: what a load displayed is
// freed within the input that loaded it. Kept until the next load, it was
// freed by the next input instead, libFuzzer saw inputs end with more
// allocated than freed and ran a full leak check after many of them.
class FuzzPanel : public TZynProblemPanel {
public:
    void Empty()
    {
        FreeProblem();
        ClearView();
        ClearPackage();
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // A private temporary folder: the check for left-over files sees only
    // this run's.
    static QTemporaryDir tmp;
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    FuzzStartApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInputScope scope;
    static QuietPrompt prompt;
    static FuzzPanel *panel = [] {
        auto *p = new FuzzPanel;
        p->SetPrompt(&prompt);
        // Math images ask a port where nothing listens.
        p->MathServer = QStringLiteral("http://127.0.0.1:9/mathserver/MathServ");
        p->resize(900, 600);
        return p;
    }();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.zpk"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            __builtin_trap();
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const QStringList before = privateTempFiles();
    panel->LoadFile(path, (size & 1) != 0, (size & 2) != 0);
    // Displayed, or the load-error page with its reason.
    if (!panel->Problem() && panel->LoadErrorText().isEmpty())
        __builtin_trap();
    if (privateTempFiles() != before)
        __builtin_trap();
    if (panel->Problem() && panel->GetCanOpenGuidedSolution())
        panel->OpenGuidedSolution();
    if (privateTempFiles() != before)
        __builtin_trap();
    panel->Empty();
    return 0;
}
