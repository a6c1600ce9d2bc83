// Native models of statistics: the models over any number of values (mean,
// standard deviation, median, mode, sum, product, sorting, listing, counting
// in a range), the normal curve and distribution, covariance and
// correlation.
#pragma once

#include "answer/ZynModelDef.h"

#include <vector>

// The base of the models that take their values from any number of
// arguments: an array argument gives its elements (one level deep), any
// other argument is one value.
class TZynModelVarArgs : public TZynModelDef {
public:
    QString GetSignature() const override;

protected:
    explicit TZynModelVarArgs(QString Name, int ArgCount = -1);
    // Rebuilds Values from the arguments of one call.
    void CollectValues(const Variant &Args);
    // Values as Doubles (a value that is no number raises the conversion
    // error).
    std::vector<double> ValuesAsDoubles() const;
    // Raises "<Name> needs at least one value" (Count 1) or "... two values"
    // (Count 2) when there are fewer.
    void RequireValues(size_t Have, size_t Count) const;

    VariantArray Values;
};

// $Mean(x1,...,xn): the arithmetic mean.
class TZynModelMean : public TZynModelVarArgs {
public:
    TZynModelMean();
    Variant Evaluate(const Variant &Args) override;
};

// $StdDev(x1,...,xn): the sample standard deviation (n - 1 in the divisor).
class TZynModelStdDev : public TZynModelVarArgs {
public:
    TZynModelStdDev();
    Variant Evaluate(const Variant &Args) override;
};

// $OrderA(x1,...,xn) and $OrderD: the values sorted ascending or descending.
class TZynModelOrderA : public TZynModelVarArgs {
public:
    TZynModelOrderA();
    Variant Evaluate(const Variant &Args) override;
};

class TZynModelOrderD : public TZynModelVarArgs {
public:
    TZynModelOrderD();
    Variant Evaluate(const Variant &Args) override;
};

// $Median(x1,...,xn): the middle value, the mean of the two middle values for
// an even count.
class TZynModelMedian : public TZynModelVarArgs {
public:
    TZynModelMedian();
    Variant Evaluate(const Variant &Args) override;
};

// $List(x1,...,xn): the texts of the values joined by ",".
class TZynModelList : public TZynModelVarArgs {
public:
    TZynModelList();
    Variant Evaluate(const Variant &Args) override;
};

// $Frequency(min,max,x1,...,xn): how many of the x values lie in [min, max].
class TZynModelFrequency : public TZynModelVarArgs {
public:
    TZynModelFrequency();
    Variant Evaluate(const Variant &Args) override;
    QString GetSignature() const override;
};

// $Mode(x1,...,xn): the most frequent value, the smallest of equally frequent
// ones.
class TZynModelMode : public TZynModelVarArgs {
public:
    TZynModelMode();
    Variant Evaluate(const Variant &Args) override;
};

// $Sum(x1,...,xn) and $Product(x1,...,xn).
class TZynModelSum : public TZynModelVarArgs {
public:
    TZynModelSum();
    Variant Evaluate(const Variant &Args) override;
};

class TZynModelProduct : public TZynModelVarArgs {
public:
    TZynModelProduct();
    Variant Evaluate(const Variant &Args) override;
};

// $NormCurve(mu,sd,x): the normal density at x.
class TZynModelNormCurve : public TZynModelDef {
public:
    TZynModelNormCurve();
    Variant Evaluate(const Variant &Args) override;
    QString GetSignature() const override;
};

// $NormDist(x): the standard normal distribution function at x.
class TZynModelNormDist : public TZynModelDef {
public:
    TZynModelNormDist();
    Variant Evaluate(const Variant &Args) override;
    QString GetSignature() const override;
};

// $Covariance(A1,A2) and $Correlation(A1,A2) of two data arrays of the same
// length, at least two elements each (sample statistics).
class TZynModelCovariance : public TZynModelDef {
public:
    TZynModelCovariance();
    Variant Evaluate(const Variant &Args) override;
    QString GetSignature() const override;
};

class TZynModelCorrelation : public TZynModelDef {
public:
    TZynModelCorrelation();
    Variant Evaluate(const Variant &Args) override;
    QString GetSignature() const override;
};
