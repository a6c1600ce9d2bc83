/*
 * Keeps an embedded control in step with a text style of the surrounding document, and reads
 * control names out of XML. The item stores just a style number; construction, insertion, a
 * changed number and renumbering all go through ApplyTextStyle, which looks the font up in the
 * current sheet. Descent and printing are delegated to the control where there is one.
 */
#include "engine/ZynRVControlItemInfo.h"

#include "platform/RichItemKinds.h"
#include "platform/RichStyleSheet.h"
#include "platform/XmlDocument.h"

#include <QRegularExpression>

TZynRVControlItemInfo::TZynRVControlItemInfo(int TextStyleNo, RichVAlign VAlign,
                                             std::unique_ptr<RichControl> Control)
    : FTextStyleNo(TextStyleNo)
{
    this->VAlign = VAlign;
    this->Control = std::move(Control);
    // The control must already be in place here, since ApplyTextStyle does nothing without one.
    // inserted() applies the style again, when the document's sheet can be reached.
    ApplyTextStyle();
}

void TZynRVControlItemInfo::SetTextStyleNo(int Value)
{
    if (Value == FTextStyleNo)
        return;
    FTextStyleNo = Value;
    ApplyTextStyle();
}

void TZynRVControlItemInfo::ApplyTextStyle()
{
    const RichStyleSheet *sheet = styleSheet();
    // The test for a negative number has to precede the cast, which would turn it into a huge
    // index.
    if (!Control || !sheet || FTextStyleNo < 0 || std::size_t(FTextStyleNo) >= sheet->TextStyles.size())
        return;
    Control->applyFont(sheet->TextStyles[std::size_t(FTextStyleNo)]);
}

int TZynRVControlItemInfo::descent() const
{
    const int own = RichControlItem::descent();
    const std::optional<int> reported = Control ? Control->descent() : std::nullopt;
    return own + reported.value_or(0);
}

bool TZynRVControlItemInfo::printAsPicture() const
{
    // An item without a control also answers true.
    return !(Control && Control->printsItself());
}

void TZynRVControlItemInfo::print(const RichControlPrint &print)
{
    if (Control)
        Control->printControl(print);
}

bool TZynRVControlItemInfo::isJump() const
{
    const RichStyleSheet *sheet = styleSheet();
    return sheet && FTextStyleNo >= 0 && std::size_t(FTextStyleNo) < sheet->TextStyles.size()
           && sheet->TextStyles[std::size_t(FTextStyleNo)].Jump;
}

void TZynRVControlItemInfo::markStylesInUse(RichStyleUsage &usage) const
{
    RichControlItem::markStylesInUse(usage);
    usage.markText(FTextStyleNo);
}

void TZynRVControlItemInfo::renumberStyles(const RichStyleRenumbering &renumbering)
{
    RichControlItem::renumberStyles(renumbering);
    // A negative result of the mapping becomes style 0. The font is then applied directly, because
    // SetTextStyleNo would skip an unchanged number even though the sheet behind it may differ.
    FTextStyleNo = std::max(0, RichStyleRenumbering::map(renumbering.Text, FTextStyleNo));
    ApplyTextStyle();
}

void TZynRVControlItemInfo::Register()
{
    RichItemKinds::registerKind(StyleNo, QStringLiteral("TZynRVControlItemInfo"),
                                [] { return std::make_unique<TZynRVControlItemInfo>(); });
}

QString ControlNameFromData(const QString &Data)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // The first "name" line decides, even if its value is empty. For Name='Graph1' the equals sign
    // is at 4, the key matches without regard to case, and the quoted value of 8 characters is cut
    // to Graph1. Spaces around the key are not removed, so "name =x" does not match.
    for (const QString &line : Data.split(lineBreak)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || line.left(eq).compare(QLatin1String("name"), Qt::CaseInsensitive) != 0)
            continue;
        QString value = line.mid(eq + 1);
        if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return QString();
}

namespace {

void collectControls(const XmlNode &Node, QStringList &Names)
{
    // Walked in place: a load reads the controls of every step, and a list
    // of the children at each level would be one more block each.
    for (XmlNode child = Node.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        // A control is a leaf here: its own children are not searched. Duplicate names stay in the
        // list and nameless controls are left out, so positions in the result need not match
        // positions of controls.
        if (child.nameIs("control")) {
            QString name = child.text().trimmed();
            if (name.isEmpty())
                name = ControlNameFromData(child.attribute(QStringLiteral("data"))).trimmed();
            if (!name.isEmpty())
                Names.append(name);
        } else {
            collectControls(child, Names);
        }
    }
}

} // namespace

QStringList ControlNamesUnder(const XmlNode &Node)
{
    QStringList names;
    collectControls(Node, names);
    return names;
}
