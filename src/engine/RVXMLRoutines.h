// Reading and writing rich-text documents as rich-text XML ("rvxml"): the
// routines under TRichViewXML. The reader inserts the items of a "document"
// element (and its style sheet, bullets, print settings and document
// properties) into a RichDocument; the writer builds the elements of a
// RichDocument under a node of an XML tree.
#pragma once

#include "platform/Color.h"
#include "utils/Error.h"
#include "platform/RichRectItem.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class RichControl;
class RichDocument;
class RichItem;
class RichItemList;
struct RichPrintSettings;
class TXMLTag;

// A rich-text document that cannot be read or written.
class ERichViewXMLError : public TarnwellError { using TarnwellError::TarnwellError; };

// What loading does with the document's "style" element.
enum TStyleLoadingMode { slmIgnore, slmReplace, slmMerge, slmMap };

// Builds the control of a "control" element from the element's text (the
// control's name, which the hook may change) and its "data"; none leaves the
// element out. Controls are made only here, never from a class a document names.
using TRichViewXMLLoadControlEvent = std::function<std::unique_ptr<RichControl>(QString &Name, const QString &S)>;
// The "data" text written for a control.
using TRichViewXMLSaveControlEvent = std::function<QString(const QString &Name, RichControl *Control)>;
// Writes an item of a kind the format does not list: Node is already in place,
// without a name, with the common attributes; the hook names it and fills it.
// An element left without a name is dropped.
using TRichViewXMLUnknownItemEvent =
    std::function<void(const RichItemList &RVData, int ItemNo, const RichItem &Item, TXMLTag &Node)>;
// Turns an element of another name into an item (or none) and its text.
using TRichViewXMLUnknownTagEvent =
    std::function<std::unique_ptr<RichItem>(const TXMLTag &Node, RichItemList &RVData, int ItemNo, QString &Text)>;

// A picture or table that cannot be used (a file that cannot be read or is
// not allowed, a table over the size limits): the item to put in its place,
// or none to let the error stop the reading.
using TRichViewXMLItemErrorEvent = std::function<std::unique_ptr<RichItem>(const TXMLTag &Node, const QString &Message)>;

// The bytes of a picture file a document names ("imgsource" and the like).
using TRichViewXMLReadFileEvent = std::function<QByteArray(const QString &Name)>;

// Limits on tables read from documents.
constexpr int kMaxTableRows = 1000;
constexpr int kMaxTableCols = 256;
constexpr int kMaxTableCells = 20000;

struct TRVXMLLoadOptions {
    RichPrintSettings *Print = nullptr;
    bool LoadPrint = false;
    bool LoadBackground = true;
    bool LoadTagMode = true;
    TStyleLoadingMode StyleLoadingMode = slmReplace;
    QString BaseFilePath; // folder of picture files; empty refuses file references
    // Reads the picture files of a document that came from a server (raising
    // on failure); when set, no folder is read, whatever BaseFilePath says.
    TRichViewXMLReadFileEvent OnReadFile;
    TRichViewXMLUnknownTagEvent OnUnknownTag;
    TRichViewXMLLoadControlEvent OnLoadControl;
    TRichViewXMLItemErrorEvent OnItemError;
};

// Reads the content of a rich-text root element into View, inserting the
// items at InsertIndex (which moves past them). Errors raise; items inserted
// before an error stay.
void LoadRVDocumentXml(RichDocument &View, const TXMLTag &Node, int &InsertIndex,
                       const TRVXMLLoadOptions &Options);

struct TRVXMLSaveOptions {
    const RichPrintSettings *Print = nullptr;
    bool SavePrint = false;
    bool SaveStyles = true;
    bool SaveStyleNames = true;
    bool UseStyleNames = false;
    bool SaveBackground = true;
    bool SaveImgToFiles = false;
    QString BaseFilePath;
    int DefaultStyleNo = 0;
    int DefaultParaNo = 0;
    RichVAlign DefaultVAlign = RichVAlign::Baseline;
    int DefaultBreakWidth = 1;
    TColor DefaultBreakColor = clNone;
    TRichViewXMLSaveControlEvent OnSaveControl;
    TRichViewXMLUnknownItemEvent OnUnknownItem;
};

// Writes View as the children of Node ("style", "bullets", "print",
// "document"). Node must belong to a tree.
void SaveRVDocumentXml(const RichDocument &View, TXMLTag &Node, const TRVXMLSaveOptions &Options);
