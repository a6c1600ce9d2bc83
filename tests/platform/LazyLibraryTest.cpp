/*
 * Checks how a library is found among a list of candidate paths, loaded on first use and asked for
 * its symbols. Each test builds a LazyLibrary from candidates and a name for messages, then asks
 * for a symbol; asking is enough to load. Failure() then holds the reason for what went wrong
 * last, be it the loading or a single symbol. The C library serves as the one that does load.
 */
#include "platform/LazyLibrary.h"

#include "utils/Error.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(LazyLibrary, LoadsTheFirstCandidateThatLoadsAndSaysWhyNoneDid)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file that is there but is no library has a reason of its own; a
    // path that is not there is only the next place to look.
    const QString notALibrary = dir.filePath(QStringLiteral("libnot.so"));
    {
        // The block closes the file, so its text is on disk before the loader tries it.
        QFile f(notALibrary);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not an ELF file");
    }
    LazyLibrary missing({dir.filePath(QStringLiteral("libabsent.so")), notALibrary}, QStringLiteral("The test library"));
    // strlen exists in the process, but the lookup must not fall back on it when no candidate
    // loaded.
    EXPECT_EQ(missing.Symbol("strlen"), nullptr);
    EXPECT_TRUE(missing.Failure().startsWith(QStringLiteral("The test library could not be loaded: ")))
        << missing.Failure().toStdString();
    EXPECT_TRUE(missing.Failure().contains(QStringLiteral("libnot.so"))) << missing.Failure().toStdString();
    EXPECT_THROW(missing.Require("strlen"), TarnwellError);

    LazyLibrary nowhere({dir.filePath(QStringLiteral("libabsent.so"))}, QStringLiteral("The test library"));
    EXPECT_FALSE(nowhere.Load());
    EXPECT_TRUE(nowhere.Failure().contains(QStringLiteral("not found"))) << nowhere.Failure().toStdString();

    // The first that loads is taken.
    LazyLibrary libc({dir.filePath(QStringLiteral("libabsent.so")), QStringLiteral("libc.so.6")}, QStringLiteral("libc"));
    using Strlen = size_t (*)(const char *);
    // Function gives the symbol as the stated pointer type; the type must match the real
    // signature, as nothing checks it.
    const Strlen length = libc.Function<Strlen>("strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("four"), 4u);
    // The library stays loaded here, so the message names the symbol instead of a load failure.
    EXPECT_EQ(libc.Symbol("no_such_function_here"), nullptr);
    EXPECT_EQ(libc.Failure(), QStringLiteral("libc has no no_such_function_here"));
}

TEST(LazyLibrary, ThreadsAskingAtOnceGetOneLibrary)
{
    LazyLibrary libc({QStringLiteral("libc.so.6")}, QStringLiteral("libc"));
    std::vector<void *> found(8);
    std::vector<std::thread> threads;
    // The vector has its full size beforehand and each thread writes its own element, so no lock
    // is needed; i is captured by value because the loop goes on changing it.
    for (std::size_t i = 0; i < found.size(); ++i)
        threads.emplace_back([&, i] { found[i] = libc.Symbol("strlen"); });
    for (std::thread &t : threads)
        t.join();
    for (void *f : found)
        EXPECT_EQ(f, found.front());
    EXPECT_NE(found.front(), nullptr);
}

TEST(LazyLibrary, OwnModulesAreLookedForBesideTheProgramThenInTheBuild)
{
    const QStringList candidates = LazyLibrary::OwnModule(QStringLiteral("libtarnwell_x.so"));
    ASSERT_FALSE(candidates.isEmpty());
    EXPECT_EQ(candidates.front(), QCoreApplication::applicationDirPath() + QStringLiteral("/libtarnwell_x.so"));
    EXPECT_TRUE(candidates.back().endsWith(QStringLiteral("/modules/libtarnwell_x.so")));
}
