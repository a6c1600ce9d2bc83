// The problem's side of rich text: loading step texts and other rich texts
// into views with the problem's handlers for embedded objects and symbols,
// and writing a view back as rich-text XML.
#include "engine/ZynProblem.h"

#include "engine/RVXMLBase.h"
#include "engine/RVXMLValues.h"
#include "engine/RichViewXML.h"
#include "engine/ZynErrLabel.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynRVControlItemInfo.h"
#include "engine/ZynRVSymbolItemInfo.h"
#include "equation/KivEqSymbolW.h"
#include "platform/RichDocument.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichView.h"
#include "platform/RichWidgetControl.h"
#include "platform/Font.h"
#include "platform/TextExcerpt.h"
#include "utils/Win1252.h"

#include <algorithm>

namespace {

// The Symbol-font character of an old "symbol" element as the entity of the
// equation symbol with that code, or nothing.
QString symbolEntity(const QString &text)
{
    if (text.isEmpty())
        return {};
    const int code = win1252::fromUnicode(text.front());
    int index = -1;
    if (code < 0 || !FindEqSymbolByCode(static_cast<unsigned char>(code), index))
        return {};
    return QLatin1Char('&') + QString::fromLatin1(EqSymbolEntry(index).Entity) + QLatin1Char(';');
}

} // namespace

QWidget *TZynProblem::CreateObjectControl(RichView &View, const QString &Name, const QString &Parameters)
{
    if (!ObjectManager)
        return nullptr;
    QString name = Name;
    return ObjectManager->CreateObjectControl(&View, name, Parameters);
}

void TZynProblem::BindControls(RichView &View, QWidget *Control)
{
    if (ObjectManager)
        ObjectManager->BindControl(&View, Control);
}

// The reader as the problem sets it up for a view: controls of objects and
// symbols.
static void setUpReader(TZynProblem &Problem, TRichViewXML &Reader, RichView &View)
{
    Reader.RichView = &View.document();
    if (Problem.DocumentURL().isEmpty()) {
        Reader.BaseFilePath = Problem.DocumentFolder();
    } else {
        Reader.BaseFilePath.clear();
        Reader.OnReadFile = [&Problem](const QString &Name) { return Problem.DownloadDocumentFile(Name); };
    }
    // A picture or table that cannot be shown becomes an error label in its
    // place; the author hears of it, the rest of the text is shown.
    Reader.OnItemError = [&Problem, &View](const TXMLTag &, const QString &Message) -> std::unique_ptr<RichItem> {
        Problem.ReportError(Message);
        auto *label = new TErrLabel(QStringLiteral("!ERROR: ") + ErrorExcerpt(Message), QString());
        label->setToolTip(Message);
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(palette);
        const RichTextStyle &style = View.richStyleSheet().textStyleAt(0);
        label->setFont(toQFont(Font(style.FontName, std::clamp(style.Size, 1, 2000))));
        label->adjustSize();
        return std::make_unique<TZynRVControlItemInfo>(0, RichVAlign::Baseline, std::make_unique<RichWidgetControl>(label));
    };
    Reader.OnLoadControl = [&Problem, &View](QString &Name, const QString &Data) -> std::unique_ptr<RichControl> {
        if (!Problem.ObjectManager)
            return nullptr;
        QWidget *control = Problem.ObjectManager->CreateObjectControl(&View, Name, Data);
        return control ? std::make_unique<RichWidgetControl>(control) : nullptr;
    };
    Reader.OnUnknownTag = [&Problem](const TXMLTag &Tag, RichItemList &Data, int, QString &ItemText) {
        return Problem.LoadSymbolTag(Tag, Data, ItemText);
    };
}

void TZynProblem::SetDocumentURL(const QString &Url)
{
    if (Url != FDocumentURL)
        FFetchedFiles.clear();
    FDocumentURL = Url;
}

QByteArray TZynProblem::DownloadDocumentFile(const QString &Name)
{
    const QString url = rvxml::confinedFileUrl(FDocumentURL, Name);
    auto it = FFetchedFiles.constFind(url);
    if (it == FFetchedFiles.cend()) {
        TDownloadedFile file;
        if (!FFileDownloader) {
            file.Error = QStringLiteral("The picture file \"%1\" cannot be downloaded: the player has no way to the server")
                             .arg(Name);
        } else {
            try {
                file.Data = FFileDownloader(url);
            } catch (const TarnwellError &e) {
                file.Error = e.message();
            }
        }
        it = FFetchedFiles.insert(url, file);
    }
    if (!it->Error.isEmpty())
        throw ERichViewXMLError(it->Error);
    return it->Data;
}

std::unique_ptr<RichItem> TZynProblem::LoadSymbolTag(const TXMLTag &Tag, RichItemList &Data, QString &Text) const
{
    if (Tag.Name.compare(QLatin1String("symbol"), Qt::CaseInsensitive) != 0)
        return TZynRVSymbolItemInfo::ReadXmlTag(Tag, Data, Text);
    // The older element holds one Symbol-font character: read as the
    // entity of that symbol, its text style found as for "zynsym" (style 0
    // for a name the sheet lacks).
    const QString markup = symbolEntity(Tag.Text);
    if (markup.isEmpty())
        return nullptr;
    int style = 0;
    if (const TXMLAttr *attr = Tag.Attributes.Find(QStringLiteral("textstyle")))
        if (const RichStyleSheet *sheet = Data.styleSheet())
            style = std::max(0, sheet->findTextStyle(attr->Value));
    Text = markup;
    return std::make_unique<TZynRVSymbolItemInfo>(markup, style);
}

void TZynProblem::SaveSymbolItem(const RichItemList &Data, const RichItem &Item, TXMLTag &Node) const
{
    TZynRVSymbolItemInfo::WriteXmlTag(Data, Item, Node);
}

int TZynProblem::LoadStepText(RichView &View, const QString &Text, bool Format, TZynNewLineMode Mode)
{
    RichDocument &doc = View.document();
    TRichViewXML reader;
    setUpReader(*this, reader, View);
    int start = doc.count();
    // An editing view holds one text at a time.
    if (!View.isReadOnly()) {
        View.clear();
        start = 0;
    }
    if (start > 0 && Mode == addblank) {
        doc.addEmptyParagraph();
        ++start;
    }
    reader.LoadFromString(Text);
    if (start > 0 && Mode == sameline && doc.count() > start) {
        RichItem *first = doc.item(start);
        first->SameAsPrev = true;
        first->BR = false;
        first->ParaNo = doc.item(start - 1)->ParaNo;
    }
    BindControls(View);
    if (Format)
        View.format();
    return start;
}

void TZynProblem::LoadRichText(RichView &View, const QString &Text)
{
    if (!Text.isEmpty()) {
        TRichViewXML reader;
        setUpReader(*this, reader, View);
        reader.LoadFromString(Text);
    }
    BindControls(View);
    View.format();
}

QString TZynProblem::SaveRichText(RichView &View)
{
    MakeStyleNamesUnique(&View.richStyleSheet());
    TRichViewXML writer;
    writer.RichView = &View.document();
    writer.SaveBackground = false;
    writer.SaveStyles = false;
    writer.SaveStyleNames = true;
    writer.UseStyleNames = true;
    writer.OnSaveControl = [this](const QString &, RichControl *Control) {
        return ObjectManager ? ObjectManager->ControlToText(Control ? Control->widget() : nullptr) : QString();
    };
    writer.OnUnknownItem = [this](const RichItemList &Data, int, const RichItem &Item, TXMLTag &Node) {
        SaveSymbolItem(Data, Item, Node);
    };
    return writer.SaveToString();
}
