// Reads and writes a rich-text document as rich-text XML (root "rvxml"): the
// component that holds the settings and hooks of both directions and runs
// the routines of RVXMLRoutines over an XML tree.
#pragma once

#include "engine/RVXMLRoutines.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;
class RichDocument;
struct RichPrintSettings;
class TXMLTag;
class TXMLTree;

class TRichViewXML {
public:
    TRichViewXML();
    ~TRichViewXML();
    TRichViewXML(const TRichViewXML &) = delete;
    TRichViewXML &operator=(const TRichViewXML &) = delete;

    RichDocument *RichView = nullptr;   // without it load and save do nothing
    RichPrintSettings *RVPrint = nullptr; // target of "print"
    QString RootElement = QStringLiteral("rvxml");
    QString Encoding = QStringLiteral("UTF-8");
    QString BaseFilePath; // folder of picture files
    TRichViewXMLReadFileEvent OnReadFile; // reads them instead, when set

    TStyleLoadingMode StyleLoadingMode = slmReplace;
    bool LoadBackground = true;
    bool LoadPrint = false;
    bool LoadTagMode = true;

    bool SaveStyles = true;
    bool SaveStyleNames = true;
    bool UseStyleNames = false;
    bool SaveBackground = true;
    bool SavePrint = false;
    bool SaveImgToFiles = false;
    bool WantTabs = false;
    int DefaultStyleNo = 0;
    int DefaultParaNo = 0;
    RichVAlign DefaultVAlign = RichVAlign::Baseline;
    int DefaultBreakWidth = 1; // 0-255
    TColor DefaultBreakColor = clNone;

    TRichViewXMLLoadControlEvent OnLoadControl;
    TRichViewXMLSaveControlEvent OnSaveControl;
    TRichViewXMLUnknownItemEvent OnUnknownItem;
    TRichViewXMLUnknownTagEvent OnUnknownTag;
    TRichViewXMLItemErrorEvent OnItemError;

    // The free metadata element: written first under the root when it holds
    // children or text, replaced by the "meta" child of each document read.
    TXMLTag &Meta() const;

    // Appends a document's items to RichView. Raises ERichViewXMLError "No
    // root element" when the text has no RootElement (the view is then
    // unchanged), and the errors of the reading routines.
    void LoadFromBytes(const QByteArray &Bytes);
    void LoadFromStream(QIODevice &Stream);
    void LoadFromString(const QString &Text);
    void LoadFromXML(const TXMLTag &Node);

    // The declaration and the root element with RichView's content.
    QByteArray SaveToBytes();
    void SaveToStream(QIODevice &Stream);
    QString SaveToString();
    void SaveToXML(TXMLTag &Node);

private:
    void LoadTree(TXMLTree &Tree);

    std::unique_ptr<TXMLTree> FMetaTree;
};
