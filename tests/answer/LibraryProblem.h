// A test problem whose model calls reach a real model library, as the
// problem document's GetModelArity and CallModel forward to its own.
#pragma once

#include "StubProblem.h"
#include "answer/ZynModelManager.h"

namespace modeltest {

class LibraryProblem : public exprtest::StubProblem {
public:
    LibraryProblem()
        : Library(this, [this](const QString &Text) { ErrorBoxes << Text; })
    {
    }

    int GetModelArity(const QString &Name) override { return Library.GetModelArgCount(Name); }
    Variant CallModel(const QString &Name, const Variant &Args) override { return Library.CallModel(Name, Args); }

    QStringList ErrorBoxes;
    TZynModelManager Library;
};

} // namespace modeltest
