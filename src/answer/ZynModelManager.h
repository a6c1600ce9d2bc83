// The model library of a problem: owns every model, finds one by name
// (letter case ignored) and calls it. The library is the same for every
// problem: the formula models first, then the native ones, each under a
// fixed name; the problem document has no element for models, so the
// library is neither read nor written. The problem owns one for its lifetime
// and answers its GetModelArity and CallModel through it.
#pragma once

#include "answer/Variant.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class ProblemContext;
class TZynModelDef;
class TZynModelDefExpr;

class TZynModelManager {
public:
    // Shows an error in a box; the problem routes it to its prompt.
    using TShowError = std::function<void(const QString &Text)>;

    // The library of Problem (may be null) with every built-in model. Each
    // formula model is compiled once as a check; one that fails stays
    // registered (answering 0) and is reported as
    // "Error model definition %s - %s" through ShowError and the problem's
    // log.
    explicit TZynModelManager(ProblemContext *Problem = nullptr, TShowError ShowError = {});
    ~TZynModelManager();
    TZynModelManager(const TZynModelManager &) = delete;
    TZynModelManager &operator=(const TZynModelManager &) = delete;

    // Appends Model to the library under its name; a name that is taken
    // raises.
    void Register(std::unique_ptr<TZynModelDef> Model);
    // The registration check of a formula model: compiles it, reports a
    // failure (as above) and discards the compiled tree again.
    void CheckFormulaModel(TZynModelDefExpr &Model);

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
    int ModelCount() const { return int(FModels.size()); }
    TZynModelDef *Model(int Index) const { return FModels.at(size_t(Index)).get(); }

    ProblemContext *Problem() const { return FProblem; }

private:
    void RegisterFormulaModels();
    void RegisterNativeModels();
    // Register under an index key already folded.
    void registerAs(const QString &Key, std::unique_ptr<TZynModelDef> Model);

    ProblemContext *FProblem;
    TShowError FShowError;
    std::vector<std::unique_ptr<TZynModelDef>> FModels;  // Models
    QHash<QString, TZynModelDef *> FNameIndex;           // NameIndex: folded name to model
};
