/*
 * Fills a problem's model library and routes calls by name to the models in it. The constructor
 * registers the formula models, checks them, and then adds the native ones. All registrations end
 * in registerAs, which keeps the owning list and the name index in step. FindModel is the single
 * lookup behind GetModelArgCount and CallModel, and it folds names with the same indexKey as the
 * registration does.
 */
#include "answer/ZynModelManager.h"

#include "answer/ProblemContext.h"
#include "answer/ZynModelDef.h"
#include "answer/ZynModelDefExpr.h"
#include "answer/ZynFinanceModels.h"
#include "answer/ZynFormulaModels.h"
#include "answer/ZynMarketModels.h"
#include "answer/ZynStatisticsModels.h"

#include <atomic>

namespace {

// Registration and lookup must both use this key, or a model would be registered under a name that
// no lookup finds.
QString indexKey(const QString &Name)
{
    return Name.toCaseFolded();
}

} // namespace

// A formula that fails its check is reported from inside this constructor, so Problem and
// ShowError must already be usable when they are passed in.
TZynModelManager::TZynModelManager(ProblemContext *Problem, TShowError ShowError)
    : FProblem(Problem), FShowError(std::move(ShowError))
{
    RegisterFormulaModels();
    RegisterNativeModels();
}

void TZynModelManager::RegisterFormulaModels()
{
    // The texts never change, so their parameter lists and index keys are
    // prepared once per process; a library (one per problem) then only shares
    // them.
    struct TPrepared {
        QString Key;
        QStringList Params;
    };
    const std::vector<TZynFormulaModelText> &texts = FormulaModelTexts();
    // Entry i belongs to texts[i]; the registration loop below relies on both having the same
    // order and length.
    static const std::vector<TPrepared> prepared = [&texts] {
        std::vector<TPrepared> all;
        all.reserve(texts.size());
        for (const TZynFormulaModelText &text : texts)
            all.push_back({indexKey(text.Name), TZynModelDefExpr::SplitParams(text.Params)});
        return all;
    }();
    // A text that passed the check once passes it in every library: only the
    // first library of the process compiles it (a failing one is checked,
    // and reported, by every library).
    static std::vector<std::atomic<bool>> passed(texts.size());
    // The 32 extra places leave room for the 24 native models that follow, so adding them does not
    // make the list grow again.
    FModels.reserve(texts.size() + 32);
    FNameIndex.reserve(qsizetype(texts.size() + 32));
    std::vector<TZynModelDefExpr *> formulas;
    formulas.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        auto model = std::make_unique<TZynModelDefExpr>(texts[i].Name, prepared[i].Params, texts[i].Formula);
        // The plain pointer stays valid after the move, since FModels then owns the same object
        // and moving a unique_ptr does not move the model.
        formulas.push_back(model.get());
        registerAs(prepared[i].Key, std::move(model));
    }
    for (size_t i = 0; i < formulas.size(); ++i) {
        // Libraries may be built on several threads, hence the atomic flag. Relaxed order is
        // enough because the flag guards no other data: a thread that misses it merely compiles
        // the formula once more.
        if (passed[i].load(std::memory_order_relaxed))
            continue;
        CheckFormulaModel(*formulas[i]);
        if (formulas[i]->ErrorText().isEmpty())
            passed[i].store(true, std::memory_order_relaxed);
    }
}

void TZynModelManager::CheckFormulaModel(TZynModelDefExpr &Model)
{
    try {
        Model.Compile();
    } catch (const TarnwellError &) {
        const QString text = QStringLiteral("Error model definition %1 - %2").arg(Model.Name(), Model.ErrorText());
        if (FProblem)
            FProblem->DebugLog(text);
        if (FShowError)
            FShowError(text);
    }
    // A good formula gives up its tree and is compiled again on its first call. For a failed one
    // this changes nothing: its error text remains, so Evaluate answers 0 without raising.
    Model.DropTree();
}

// Defined here because the header only declares TZynModelDef, and deleting the owned models needs
// the complete type.
TZynModelManager::~TZynModelManager() = default;

void TZynModelManager::RegisterNativeModels()
{
    Register(std::make_unique<TZynModelAccumulate>());
    Register(std::make_unique<TZynModelMarginalRevenuePC>());
    Register(std::make_unique<TZynModelMarketEquilibriumPC>());
    Register(std::make_unique<TZynModelFirmEquilibriumPC>());
    // A second, independent object of the same class; its different name keeps it from colliding
    // in the index.
    Register(std::make_unique<TZynModelMarketEquilibriumPC>(QStringLiteral("EquilibriumSD")));
    Register(std::make_unique<TZynModelPV>());
    Register(std::make_unique<TZynModelIRR_annuity>());
    Register(std::make_unique<TZynModelIRR_variableCF>());
    Register(std::make_unique<TZynModelIRR_perpetuity>());
    Register(std::make_unique<TZynModelMonth519>());
    Register(std::make_unique<TZynModelMean>());
    Register(std::make_unique<TZynModelNormCurve>());
    Register(std::make_unique<TZynModelOrderA>());
    Register(std::make_unique<TZynModelOrderD>());
    Register(std::make_unique<TZynModelMedian>());
    Register(std::make_unique<TZynModelList>());
    Register(std::make_unique<TZynModelFrequency>());
    Register(std::make_unique<TZynModelStdDev>());
    Register(std::make_unique<TZynModelMode>());
    Register(std::make_unique<TZynModelSum>());
    Register(std::make_unique<TZynModelProduct>());
    Register(std::make_unique<TZynModelCovariance>());
    Register(std::make_unique<TZynModelCorrelation>());
    Register(std::make_unique<TZynModelNormDist>());
}

void TZynModelManager::Register(std::unique_ptr<TZynModelDef> Model)
{
    // The key is taken in a statement of its own because Model is empty once it has been moved
    // into the call.
    const QString key = indexKey(Model->Name());
    registerAs(key, std::move(Model));
}

void TZynModelManager::registerAs(const QString &Key, std::unique_ptr<TZynModelDef> Model)
{
    if (Key.isEmpty() || FNameIndex.contains(Key))
        throw TarnwellError(QStringLiteral("Model name \"%1\" is empty or already taken").arg(Model->Name()));
    // The index does not own the model, and its pointer has to be read before the move below
    // empties Model.
    FNameIndex.insert(Key, Model.get());
    FModels.push_back(std::move(Model));
}

TZynModelDef *TZynModelManager::FindModel(const QString &Name) const
{
    // One leading "$" is removed, so "$equilibriumsd" and "EquilibriumSD" find the same model. An
    // empty name or a lone "$" gives null, as empty keys are never registered.
    const QString name = Name.startsWith(QLatin1Char('$')) ? Name.mid(1) : Name;
    return FNameIndex.value(indexKey(name), nullptr);
}

// A result of 0 can also come from a model without arguments; FindModel tells the two cases apart.
int TZynModelManager::GetModelArgCount(const QString &Name) const
{
    const TZynModelDef *model = FindModel(Name);
    return model ? model->ArgCount() : 0;
}

// The number of arguments is not compared with ArgCount here; the list goes to the model as it is.
Variant TZynModelManager::CallModel(const QString &Name, const Variant &Args)
{
    TZynModelDef *model = FindModel(Name);
    if (!model)
        throw TarnwellError(QStringLiteral("Model %1 does not exist.").arg(Name));
    return model->Evaluate(Args);
}
