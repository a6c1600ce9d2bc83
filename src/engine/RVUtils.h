// Small helpers around rich text in problems: finding a text style by name,
// walking the embedded controls of a document, renaming them, and escaping
// plain text for the rich-text XML.
#pragma once

#include <QString>

class RichControlItem;
class RichDocument;
class RichItemList;
class RichStyleSheet;

// The index of the first text style of that name (letter case ignored), or -1.
int FindTextStyleByName(const RichStyleSheet &Style, const QString &Name);

// A walk over the control items of a document (kinds -5 and -301), in
// document order, descending into table cells row by row and column by
// column. Stop() ends the whole walk.
class TRVControlIterator {
public:
    virtual ~TRVControlIterator() = default;
    void Iterate(RichDocument &View);
    void Stop() { FStop = true; }

protected:
    // Called once before the walk.
    virtual void BeforeIterate() {}
    // Called for each control item; CurrentData and CurrentItemNo locate it.
    virtual void VisitControl(RichControlItem &Item) { (void)Item; }

    RichDocument *View() const { return FView; }
    RichItemList *CurrentData() const { return FData; }
    int CurrentItemNo() const { return FItemNo; }

private:
    void Walk(RichItemList &Data);

    RichDocument *FView = nullptr;
    RichItemList *FData = nullptr;
    int FItemNo = -1;
    bool FStop = false;
};

// Renames every control item named OldName (letter case ignored) to NewName.
class TRVControlRenamer : public TRVControlIterator {
public:
    TRVControlRenamer(const QString &OldName, const QString &NewName)
        : FOldName(OldName), FNewName(NewName) {}

protected:
    void VisitControl(RichControlItem &Item) override;

private:
    QString FOldName;
    QString FNewName;
};

// The text escaped for the character data of a "text" element, each line
// break closing the element and opening the next ("</text><text>").
QString EscapeRichXmlText(const QString &Text);
