#include "platform/KeyRoutingApplication.h"

#include <QApplication>
#include <QDir>
#include <QDateTime>
#include <QHash>
#include <gtest/gtest.h>

namespace {

// Tests write files only into temporary folders: a test that leaves a new or
// rewritten file in the working folder, in the source folders or at the top
// of a build folder inside the source fails, naming the file. Only the top
// of each folder is watched, so that the watch costs little per test.
class StrayFileWatch : public ::testing::EmptyTestEventListener {
public:
    StrayFileWatch()
    {
        const QString source = QStringLiteral(TARNWELL_SOURCE_DIR);
        FFolders << QDir::currentPath() << source << source + QStringLiteral("/tests")
                 << source + QStringLiteral("/tests/fixtures");
        const QDir top(source);
        for (const QString &entry : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (QFileInfo::exists(top.filePath(entry) + QStringLiteral("/CMakeCache.txt")))
                FFolders << top.filePath(entry);
        FFolders.removeDuplicates();
        // The temporary folder itself is where tests may write.
        FFolders.removeAll(QDir::tempPath());
    }

    void OnTestStart(const ::testing::TestInfo &) override { FBefore = entries(); }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        const QHash<QString, QDateTime> after = entries();
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (FBefore.value(it.key()) != it.value())
                ADD_FAILURE() << "the test wrote a file outside a temporary folder: " << it.key().toStdString();
    }

private:
    // Each entry with the time it was last written.
    QHash<QString, QDateTime> entries() const
    {
        QHash<QString, QDateTime> all;
        for (const QString &folder : FFolders) {
            const QDir dir(folder);
            for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
                // A build running beside the tests writes its own logs there.
                if (!entry.fileName().startsWith(QLatin1String(".ninja_")))
                    all.insert(entry.filePath(), entry.lastModified());
        }
        return all;
    }

    QStringList FFolders;
    QHash<QString, QDateTime> FBefore;
};

} // namespace

int main(int argc, char **argv)
{
    // Tests never need a display; a caller may still choose another platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own dialogs, which a test finds as the active modal widget and
    // answers: a platform's native file dialog has no widget to answer, and
    // the test would wait on it.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // The player's own application object: its keys are routed as the
    // player routes them.
    KeyRoutingApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new StrayFileWatch);
    return RUN_ALL_TESTS();
}
