/*
 * Moves rich text between XML and a RichDocument. The byte, stream and string forms build a
 * temporary tree and pass its root to LoadFromXML or SaveToXML; those two copy the object's
 * settings into an options struct and hand it to the document routine, so settings must be
 * assigned before the call. FMetaTree outlives the calls: a load refills it and a save writes it
 * out.
 */
#include "engine/RichViewXML.h"

#include "engine/RVXMLBase.h"
#include "platform/RichDocument.h"

#include <QIODevice>

namespace {

const QString kUText = QStringLiteral("utext");

} // namespace

TRichViewXML::TRichViewXML() : FMetaTree(std::make_unique<TXMLTree>(QStringLiteral("UTF-8")))
{
    // Meta() takes item 0 without a check, so the tree must hold an element from construction on.
    FMetaTree->Items.Add(QStringLiteral("meta"), FMetaTree.get(), FMetaTree.get());
}

TRichViewXML::~TRichViewXML() = default;

TXMLTag &TRichViewXML::Meta() const
{
    return *FMetaTree->Items.GetItem(0);
}

void TRichViewXML::LoadTree(TXMLTree &Tree)
{
    // Both checks come before LoadFromXML, so a rejected document changes neither the view nor the
    // metadata.
    if (Tree.DepthExceeded())
        throw ERichViewXMLError(QStringLiteral("The rich text is nested too deeply"));
    const TXMLTag *root = Tree.Items.Find(RootElement);
    if (!root)
        throw ERichViewXMLError(QStringLiteral("No root element"));
    LoadFromXML(*root);
}

void TRichViewXML::LoadFromBytes(const QByteArray &Bytes)
{
    TXMLTree tree(Encoding, {kUText});
    tree.BaseFilePath = BaseFilePath;
    tree.LoadFromBytes(Bytes);
    LoadTree(tree);
}

void TRichViewXML::LoadFromStream(QIODevice &Stream)
{
    LoadFromBytes(Stream.readAll());
}

void TRichViewXML::LoadFromString(const QString &Text)
{
    TXMLTree tree(Encoding, {kUText});
    tree.BaseFilePath = BaseFilePath;
    tree.Parse(Text);
    LoadTree(tree);
}

void TRichViewXML::LoadFromXML(const TXMLTag &Node)
{
    // Returning here also keeps the old metadata, since nothing has been cleared yet.
    if (!RichView)
        return;
    // Leaves exactly one element at index 0 for Meta(). It is a clone because Node may belong to a
    // local tree, as in LoadFromBytes, that is gone after the call.
    FMetaTree->Items.Clear();
    if (const TXMLTag *meta = Node.Items.Find(QStringLiteral("meta")))
        FMetaTree->Items.Append(meta->Clone(FMetaTree.get(), FMetaTree.get()));
    else
        FMetaTree->Items.Add(QStringLiteral("meta"), FMetaTree.get(), FMetaTree.get());
    // A tree handed in by a caller may lack this name; it is added to that tree once, even though
    // Node itself is const.
    if (Node.Tree && !Node.Tree->IsUnicodeTag(kUText))
        Node.Tree->UnicodeTags << kUText;

    TRVXMLLoadOptions options;
    options.Print = RVPrint;
    options.LoadPrint = LoadPrint;
    options.LoadBackground = LoadBackground;
    options.LoadTagMode = LoadTagMode;
    options.StyleLoadingMode = StyleLoadingMode;
    // The folder of the node's own tree wins; the component's folder is the fallback.
    options.BaseFilePath = Node.Tree && !Node.Tree->BaseFilePath.isEmpty() ? Node.Tree->BaseFilePath : BaseFilePath;
    options.OnReadFile = OnReadFile;
    options.OnUnknownTag = OnUnknownTag;
    options.OnLoadControl = OnLoadControl;
    options.OnItemError = OnItemError;
    // Starting at the current count places the new items after the existing ones: with 5 items
    // present, the index starts at 5.
    int index = RichView->count();
    LoadRVDocumentXml(*RichView, Node, index, options);
}

void TRichViewXML::SaveToXML(TXMLTag &Node)
{
    if (!RichView)
        return;
    if (Node.Tree && !Node.Tree->IsUnicodeTag(kUText))
        Node.Tree->UnicodeTags << kUText;
    const TXMLTag &meta = Meta();
    if (meta.Items.Count() > 0 || !meta.Text.isEmpty())
        Node.Items.Append(meta.Clone(Node.Tree, &Node));

    TRVXMLSaveOptions options;
    options.Print = RVPrint;
    options.SavePrint = SavePrint;
    options.SaveStyles = SaveStyles;
    options.SaveStyleNames = SaveStyleNames;
    options.UseStyleNames = UseStyleNames;
    options.SaveBackground = SaveBackground;
    options.SaveImgToFiles = SaveImgToFiles;
    options.BaseFilePath = Node.Tree && !Node.Tree->BaseFilePath.isEmpty() ? Node.Tree->BaseFilePath : BaseFilePath;
    options.DefaultStyleNo = DefaultStyleNo;
    options.DefaultParaNo = DefaultParaNo;
    options.DefaultVAlign = DefaultVAlign;
    // Only the option is limited, not the field: 300 is passed on as 255 and -4 as 0.
    options.DefaultBreakWidth = std::clamp(DefaultBreakWidth, 0, 255);
    options.DefaultBreakColor = DefaultBreakColor;
    options.OnSaveControl = OnSaveControl;
    options.OnUnknownItem = OnUnknownItem;
    SaveRVDocumentXml(*RichView, Node, options);
}

QByteArray TRichViewXML::SaveToBytes()
{
    // The whole tree is built before anything is written, so an error leaves
    // the stream untouched.
    TXMLTree tree(Encoding, {kUText});
    tree.BaseFilePath = BaseFilePath;
    TXMLTag *root = tree.Items.Add(RootElement, &tree, &tree);
    // Without a view this returns at once, and the result holds just the empty root element.
    SaveToXML(*root);
    return tree.SaveToBytes(WantTabs);
}

void TRichViewXML::SaveToStream(QIODevice &Stream)
{
    Stream.write(SaveToBytes());
}

QString TRichViewXML::SaveToString()
{
    return QString::fromUtf8(SaveToBytes());
}
