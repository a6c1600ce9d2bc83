/*
 * Serves the fixed name tables of a problem document. Each function builds its table on the first
 * call and returns a reference to that one shared constant, so callers can keep the reference.
 * Position carries the meaning: the problem type and state lists follow their enums, so entry 2 of
 * the states, "paused", belongs to the value paused.
 */
#include "engine/ZynProblemTypes.h"

const QStringList &ProblemTypeNames()
{
    static const QStringList names{QStringLiteral("exercise"), QStringLiteral("guided"),
                                   QStringLiteral("sample"), QStringLiteral("socratic")};
    return names;
}

const QStringList &ProblemStateNames()
{
    static const QStringList names{QStringLiteral("notstarted"), QStringLiteral("waitinginput"),
                                   QStringLiteral("paused"), QStringLiteral("complete"),
                                   QStringLiteral("waitinghint")};
    return names;
}

const QStringList &CurrencyNames()
{
    static const QStringList names{QStringLiteral("dollar"), QStringLiteral("pound"),
                                   QStringLiteral("euro"), QStringLiteral("yen")};
    return names;
}

const std::array<TZynQuestionInfo, QuestionTypeCount> &QuestionTypeInfos()
{
    // Problems hold positions in this table, so inserting or reordering entries changes what those
    // positions mean. A row too few still compiles and leaves null Code and Label pointers.
    static const std::array<TZynQuestionInfo, QuestionTypeCount> infos{{
        {"SA", "Short Answer"},
        {"Numeric", "Numeric"},
        {"MC", "Multiple choice"},
        {"TF", "True/False"},
        {"Graphing", "Graphing"},
        {"DrawGraph", "Draw Graph"},
        {"ModelGraph", "Model Graph"},
        {"DataGraph", "Data Graph"},
        {"PointPlot", "Point Plotting"},
        {"Timeline", "Timeline"},
        {"Fillin", "Fill-in-the-blank"},
        {"Essay", "Essay"},
        {"Table", "Table"},
        {"Journal", "Journal Entries"},
        {"Taccount", "T-Accounts"},
        {"Finstat", "Fin. Statements"},
        {"Workbooks", "Workbooks"},
    }};
    return infos;
}
