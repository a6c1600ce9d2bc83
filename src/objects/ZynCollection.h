// The collection ("collection"): a display switch that shows, wherever the
// text embeds it, the control of one of several output objects: the entry
// an enumeration variable numbers (1 the first) or, in conditional mode, the
// first entry whose condition holds; else its default object. When no object
// can be shown the place reads "!ERROR" with the reason as its hint.
// Property reads go to the object shown.
#pragma once

#include "engine/ZynNamedObject.h"
#include "platform/RichWidgetControl.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class TZynCollection;
class TZynExpression;

// One entry: an object's name and the condition that chooses it.
class TZynCollectionItem {
public:
    explicit TZynCollectionItem(TZynProblem *Problem);
    ~TZynCollectionItem();

    QString FName;
    std::unique_ptr<TZynExpression> FCond;
};

// The control in the text: it hosts the chosen object's own control as a
// child and takes its size (its width too unless that spans the text), and
// gives the hosted control's baseline.
class TZynCollectionControl : public QWidget, public RichEmbeddedWidget {
public:
    TZynCollectionControl(TZynCollection *Collection, const QString &Kind, QWidget *Parent = nullptr);

    TZynCollection *Collection() const { return FCollection; }
    const QString &Kind() const { return FKind; }
    // The object whose control is hosted; the collection while an error
    // label is.
    TZynNamedObject *HostedObject() const { return FObject; }
    QWidget *Hosted() const { return FHosted.data(); }
    bool FullWidth() const { return FFullWidth; }
    // Hosts Control for Object; the control hosted before goes.
    void Host(TZynNamedObject *Object, QWidget *Control);
    void SetFullWidth(bool Value) { FFullWidth = Value; }
    // Takes the hosted control's size.
    void FitHosted();

    std::optional<int> baselineDescent() const override;
    // What the hosted control shows: a collection reads as what it shows.
    std::optional<QString> shownText() const override;

protected:
    void resizeEvent(QResizeEvent *Event) override;
    // A hosted control that changes its size later (a graph or timeline
    // laid out anew, a label given another text) resizes the collection.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // The hosted control's height, and its width unless it spans the text.
    void FollowHosted();

    TZynCollection *FCollection;
    TZynNamedObject *FObject = nullptr;
    QPointer<QWidget> FHosted;
    QString FKind;
    bool FFullWidth = false;
};

// An object whose control shows, within it, an object that leads round to
// it (a choice whose answer shows a collection that shows the choice) would
// hold itself without end: the page shows !ERROR there. Tells each loop
// through choices' answers and collections' entries that Start is the
// first of (in document order), once, with the way round; each choice on it
// leaves the answer that shows the loop unjudged.
void ListShowingLoops(TZynNamedObject &Start, TZynAuthorData &Data);

class TZynCollection : public TZynNamedObject {
public:
    explicit TZynCollection(TZynObjectHolder *Owner);
    ~TZynCollection() override;

    int ItemCount() const { return int(FItems.size()); }
    TZynCollectionItem &Item(int Index) const { return *FItems.at(std::size_t(Index)); }
    const QString &DefObj() const { return FDefObj; }
    const QString &EnumVar() const { return FEnumVar; }
    bool Conditional() const { return FConditional; }

    // The object to show, or none with the reason in Reason. A condition
    // that cannot be evaluated raises; so does a collection reached again
    // while it chooses (its choice reads itself).
    TZynNamedObject *Select(QString &Reason);

    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Element) override;
    void SetupItem(QWidget *View, RichControlItem &Item) override;
    void Clear() override;
    QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) override;
    // The shown object's property; without one, the reference for the empty
    // name and an empty value for others (no error).
    Variant GetProperty(const QString &Name) override;
    // The empty name, or a property of the object shown.
    bool HasProperty(const QString &Name) override;
    // The variable that numbers the entries (or their conditions), the
    // entries' and the default object's names.
    void ListAuthorData(TZynAuthorData &Data) override;
    // Without its enumeration variable (told at the load) it never shows
    // an object: its place holds the step, as an input nobody can judge,
    // and a check there says so.
    bool IsGraded(TZynControlInfo &Info) override;
    bool IsEmpty(TZynControlInfo &Info) override { return !IsGraded(Info); }
    int CheckAnswer(TZynControlInfo &Info) override;

private:
    std::vector<std::unique_ptr<TZynCollectionItem>> FItems;
    QString FDefObj;
    bool FConditional = false;
    QString FEnumVar;
    int FSelecting = 0;
    // The last choice found the collection reading itself.
    bool FReentered = false;
    // The load found no enumeration variable (told to the author).
    bool FEnumVarMissing = false;
};
