// Loading a large problem document (about 1 MB: many steps, variables and
// answer fields) against the same bytes only parsed and validated by the XML
// parser. The load should stay within twice the bare parse and validation.
#include "engine/ZynProblem.h"
#include "platform/DataFolder.h"
#include "platform/DtdResolver.h"
#include "platform/XmlParser.h"
#include "player/ZynPlayerSetup.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

namespace {

QByteArray largeProblem()
{
    const int count = 1250;
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE zyn SYSTEM \"zyn.dtd\">\n<zyn version=\"1.0\">\n"
                      "<meta name=\"atversion\" value=\"4.1.0.0\"/>\n<meta name=\"qtype\" value=\"Numeric,SA\"/>\n"
                      "<toolbuttons names=\"over,mnum,super\"/>\n"
                      "<styles><font name=\"Font Style.1\" base=\"Font Style\" bold=\"1\"/>"
                      "<para name=\"Paragraph Style.1\" base=\"Paragraph Style\" align=\"center\"><tab position=\"40\"/></para></styles>\n"
                      "<objects>\n";
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "<var name=\"P" + n + "\" type=\"real\" format=\"$#,###.##\"><constraint><cond>P" + n
              + " &lt;&gt; 0</cond><limits><limit type=\"ge\">1</limit><limit type=\"le\">100</limit></limits></constraint>"
                "<initvalues><expr>5</expr><expr>10</expr></initvalues></var>\n";
        text += "<field name=\"S" + n + "\" format=\"#.##\" tol=\"0.01\" rule=\"numeric\"><solution><expr>P" + n
              + "*2</expr></solution><msgwrong cw=\"40\"><expr>~S" + n + " &lt; 0</expr><display step=\"H" + n
              + "\"/></msgwrong></field>\n";
    }
    text += "</objects>\n<windows><window name=\"Main\">\n";
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "<step name=\"Q" + n + "\" pause=\"1\"><rvxml><document stringtags=\"1\"><text>Question " + n
              + ": the price is ~P" + n + ". Twice the price is </text><control br=\"0\" textstyle=\"Font Style\">S" + n
              + "</control><text br=\"0\">.</text></document></rvxml><msgfinal><display step=\"H" + n
              + "\"/></msgfinal></step>\n<step name=\"H" + n
              + "\"><rvxml><document stringtags=\"1\"><text>Multiply ~P" + n + " by two.</text></document></rvxml></step>\n";
    }
    text += "</window></windows>\n<layout type=\"full\"><frame window=\"Main\"/></layout>\n<controller>\n";
    for (int i = 0; i < count; ++i)
        text += "<display step=\"Q" + QByteArray::number(i) + "\"/>\n";
    text += "</controller>\n</zyn>\n";
    return text;
}

const QByteArray &document()
{
    static const QByteArray text = largeProblem();
    return text;
}

void BM_LoadProblem(benchmark::State &state)
{
    const QByteArray &text = document();
    for (auto _ : state) {
        TZynProblem problem;
        ZynPlayerSetup::SetupProblem(problem);
        QBuffer buffer;
        buffer.setData(text);
        buffer.open(QIODevice::ReadOnly);
        problem.LoadFromStream(buffer);
        if (!problem.Messages.isEmpty())
            state.SkipWithError(problem.Messages.first().toUtf8().constData());
        benchmark::DoNotOptimize(problem.MetaData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
    state.counters["document_bytes"] = double(text.size());
}
BENCHMARK(BM_LoadProblem)->Unit(benchmark::kMillisecond);

void BM_ParseAndValidate(benchmark::State &state)
{
    const QByteArray &text = document();
    const DtdResolver resolver(DataFolder());
    for (auto _ : state) {
        XmlParser parser;
        parser.setValidating(true);
        parser.setResolver([&resolver](const QString &id, QByteArray &content) {
            QString path, error;
            return resolver.resolve(id, content, path, error);
        });
        int issues = 0;
        parser.setIssueHandler([&issues](const XmlParseIssue &) { ++issues; });
        XmlDocument doc = parser.parse(text);
        if (issues)
            state.SkipWithError("the document does not validate");
        benchmark::DoNotOptimize(doc.documentElement());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_ParseAndValidate)->Unit(benchmark::kMillisecond);

} // namespace
