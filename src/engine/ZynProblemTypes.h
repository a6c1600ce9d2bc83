// The small enumerations of a problem document and their names in files.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

enum TZynProblemType : int { zynExercise, zynGuidedSolution, zynSampleProblem, zynSocraticEx };

enum TZynProblemState : int { notstarted, waitinginput, paused, complete, waitinghint };

// How a step's text joins the text a view already holds: after an empty
// paragraph, in a new paragraph, or continuing the last paragraph.
enum TZynNewLineMode : int { addblank, nextline, sameline };

// How variables get their first values.
enum TZynUsingInitialValues : int {
    zynRandomValues,
    zynDefaultInitialValues,
    zynRandomInitialValues,
    zynCustomInitialValues
};

// "exercise", "guided", "sample", "socratic"
const QStringList &ProblemTypeNames();
// "notstarted", "waitinginput", "paused", "complete", "waitinghint"
const QStringList &ProblemStateNames();
// "dollar", "pound", "euro", "yen", in the order of TCurrencyType
const QStringList &CurrencyNames();

class TZynNamedObject;

// An answer a check judged: its object, its place among the object's places
// in the step, and the answer as the review data keep it.
struct TZynCheckedAnswer {
    const TZynNamedObject *Object = nullptr;
    int Place = 0;
    QString Value;
};

// One kind of question a problem can hold (meta "qtype"); the set of a problem
// holds their positions in QuestionTypeInfos().
struct TZynQuestionInfo {
    const char *Code;
    const char *Label;
};

constexpr int QuestionTypeCount = 17;
const std::array<TZynQuestionInfo, QuestionTypeCount> &QuestionTypeInfos();
