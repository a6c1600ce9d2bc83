// The model library of a problem: owns every model, finds one by name
// (letter case ignored) and calls it. The library is the same for every
// problem: the formula models first, then the native ones, each under a
// fixed name; the problem document has no element for models.
#pragma once

#include "answer/Variant.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class ProblemContext;
class TZynModelDef;

class TZynModelManager {
public:
    // The library of Problem (may be null) with every built-in model.
    explicit TZynModelManager(ProblemContext *Problem = nullptr);
    ~TZynModelManager();
    TZynModelManager(const TZynModelManager &) = delete;
    TZynModelManager &operator=(const TZynModelManager &) = delete;

    // Appends Model to the library under its name; a name that is taken
    // raises.
    void Register(std::unique_ptr<TZynModelDef> Model);

    // The model called Name (a leading "$" is ignored, so is letter case), or
    // null.
    TZynModelDef *FindModel(const QString &Name) const;
    // The model's ArgCount (n >= 0 exactly n arguments, n < 0 at least -n);
    // 0 for a name that is no model.
    int GetModelArgCount(const QString &Name) const;
    // Evaluates the model Name with the arguments Args (an array of values,
    // or Empty for none). A name that is no model raises
    // "Model %s does not exist." with Name as written.
    Variant CallModel(const QString &Name, const Variant &Args);

    // The models in registration order.
    int ModelCount() const { return int(m_models.size()); }
    TZynModelDef *Model(int Index) const { return m_models.at(size_t(Index)).get(); }

    ProblemContext *Problem() const { return m_problem; }

private:
    void RegisterNativeModels();

    ProblemContext *m_problem;
    std::vector<std::unique_ptr<TZynModelDef>> m_models;  // Models
    QHash<QString, TZynModelDef *> m_nameIndex;           // NameIndex: folded name to model
};
