// The array object: a named list of values computed from answer-language
// expressions (tables of values, points of a graph, data for the list
// functions). Element "array" with one child "data" per item, the item's
// expression in its attribute "expr".
//
// An item whose value is itself a list has its values spliced in at its
// place, so the array can hold more values than it has items. An item that
// cannot be evaluated holds NaN; the other items are not affected. With a
// number mask ("format") numeric values are kept as formatted numbers: they
// show the masked text and keep their value.
//
// Texts refer to the whole list as "~A1", to its length as "~A1.length" and
// to a value by its 1-based index ("~A1.2"); graph objects read values by
// zero-based index through GetCount and GetItem.
//
// The values are a cache: computed on first use, forgotten whenever the
// variables are evaluated anew (ClearValue) or the items change.
#pragma once

#include "answer/Variant.h"
#include "engine/ZynNamedObject.h"

#include <memory>
#include <optional>
#include <vector>

class TZynExpression;

class TZynArray : public TZynNamedObject {
public:
    explicit TZynArray(TZynObjectHolder *Owner);
    ~TZynArray() override;

    // Number mask for the numeric values.
    QString Format;

    // --- Overrides ---------------------------------------------------------
    TZynReferenceKind ReferenceKind() const override { return TZynReferenceKind::Array; }
    // Its cells are computed from the variables: recomputed when they change.
    void Recalc() override { ClearValue(); }
    void SetProblem(TZynProblem *Problem) override;
    // "format" taken as written; one item per "data" child (any case) with
    // the text of its "expr"; trailing blank items are dropped.
    void LoadFromXML(const XmlNode &Element) override;
    // "format" when not empty, then one "data" with "expr" per item.
    void SaveToXML(XmlNode &Element) override;
    // Labels only: the label shows GetPropertyText of its kind; "!ERROR"
    // when that fails.
    void UpdateControl(QWidget *View, QWidget *Control, int &Shift) override;
    void ClearValue() override;
    void Clear() override;
    // A TZynEqLabel for the kind (functions not interpreted).
    QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) override;
    // An integer text or "length" (any case); not the empty name.
    bool HasProperty(const QString &Name) override;
    // Empty name: the whole list; "length": the number of values; any other
    // name is an index expression (variable references expanded) counting
    // from 1. Raises "Array index is not an integer" for an index that is no
    // integer and "Array index is out of bounds" for one outside the values.
    Variant GetProperty(const QString &Name) override;
    // A list is written as its values' texts joined by "," ("!!ERROR" for a
    // value that has no text).
    QString GetPropertyText(const QString &Name) override;
    // One value's text: "!!ERROR" for a value that has none, and for a
    // number that failed to compute (NaN or infinite).
    static QString ElementText(const Variant &Value);
    bool IsOutputObject() override { return true; }

    // --- Own operations ----------------------------------------------------
    // Fills the values when they are not computed. An item that refers to
    // the array itself while it is computed gets NaN.
    void Compute();
    int GetCount();
    // The value at a zero-based index; raises "Array index is out of bounds"
    // outside the values.
    Variant GetItem(int Index);
    // A new item; appended when Position is below 0, else inserted there.
    void AddItem(const QString &Text, int Position = -1);
    void DeleteItem(int Position);
    int GetItemCount() const { return int(FData.size()); }
    TZynExpression *GetDataItem(int Position) const { return FData.at(std::size_t(Position)).get(); }

private:
    Variant FormatValue(const Variant &Value) const;

    std::vector<std::unique_ptr<TZynExpression>> FData;
    // The computed values; nothing when not computed yet.
    std::optional<VariantArray> FValues;
    bool FComputing = false;
};
