// What the benchmark programs share: a problem without variables, models or
// a math server whose log nobody reads, and the sets of typical inputs in
// bench/data (BenchMain.cpp makes the application).
#pragma once

#include "answer/MathServerClient.h"
#include "answer/ProblemContext.h"
#include "answer/ZynAnswerCache.h"
#include "utils/KivStrUtils.h"
#include "utils/RandomSource.h"

#include <QFile>
#include <QStringList>

namespace bench {

// It keeps its parsed answers (as a loaded problem does) unless Keep is
// cleared.
class BenchProblem : public ProblemContext {
public:
    QString FormatNumber(const QString &Mask, double X) const override
    {
        return FormatNumberMask(Mask, currDollar, X);
    }
    QString GetListSeparator() const override { return QStringLiteral(","); }
    bool GetSICommaDecimal() const override { return false; }
    QString ExpandVariables(const QString &Text, unsigned) override { return Text; }
    Variant GetVariableValue(const QString &Name, bool) override { throw TarnwellError(Name); }
    Variant GetVariableVariant(const QString &Name) override { throw TarnwellError(Name); }
    QString VariableToMarkup(const QString &Name) override { throw TarnwellError(Name); }
    uint8_t AnswerFieldKind(const QString &) override { return 0; }
    int GetModelArity(const QString &) override { return 0; }
    Variant CallModel(const QString &Name, const Variant &) override { throw TarnwellError(Name); }
    std::unique_ptr<MathServerClient> CreateMathClient() override { return nullptr; }
    void DebugLog(const QString &, bool) override { ++Lines; }
    bool DebugLogWanted() const override { return false; }
    TRandomSource &RandomSource() override { return Random; }
    TZynAnswerCache *AnswerCache() override { return Keep ? &Answers : nullptr; }

    TMersenneRandomSource Random{12345};
    TZynAnswerCache Answers;
    int Lines = 0;
    bool Keep = true;
};

// The lines of a set in bench/data that are neither empty nor comments,
// split at tabs.
inline QList<QStringList> ReadSet(const char *Name)
{
    QFile file(QStringLiteral(TARNWELL_BENCH_DATA "/") + QLatin1String(Name));
    QList<QStringList> rows;
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        rows.append(text.split(QLatin1Char('\t')));
    }
    return rows;
}

} // namespace bench
