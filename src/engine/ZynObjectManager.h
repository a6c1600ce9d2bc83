// The "objects" section of a problem document: the problem's named objects.
// The section is kept as read and written back unchanged; its objects are not
// built, so no object can be found by name and none takes part in the run.
#pragma once

#include "engine/ZynKeptSection.h"
#include "engine/ZynObjectAccess.h"

class TZynObjectManager : public TZynKeptSection, public TZynObjectAccess {
public:
    explicit TZynObjectManager(TZynElement *Owner);

    std::optional<QString> FindObjectName(const QString &Name) const override;
    TZynReferenceKind ReferenceKind(const QString &Object) const override;
    bool HasProperty(const QString &Object, const QString &Property) const override;
    std::optional<QString> GetPropertyText(const QString &Object, const QString &Property) override;
    QString GetVariableValueText(const QString &Object) override;
    // The element names of the kept objects.
    QStringList GetObjectKinds() const override;
    void UpdateMetaAll() override;
    bool AnyAnswered() const override;
    double GetEarnedPoints() const override;
};
