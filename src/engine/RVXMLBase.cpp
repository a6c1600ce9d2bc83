#include "engine/RVXMLBase.h"

#include "utils/Win1252.h"

#include <QByteArray>
#include <QIODevice>
#include <QStringDecoder>

namespace {

enum class DecodeKind { Text, Attr, TextW };

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r')
           || c == QLatin1Char('\n');
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// Appends the character(s) a decimal reference stands for.
void appendReference(QString &out, qint64 number, DecodeKind kind)
{
    if (kind != DecodeKind::TextW && number < 256) {
        out += win1252::toUnicode(static_cast<unsigned char>(number));
    } else if (number <= 0xFFFF) {
        out += QChar(char16_t(number));
    } else if (number <= 0x10FFFF) {
        const char32_t cp = char32_t(number);
        out += QString::fromUcs4(&cp, 1);
    } else {
        out += QChar(QChar::ReplacementCharacter);
    }
}

QString decode(const QString &s, DecodeKind kind)
{
    // White space first, so that escaped line breaks and TABs survive.
    QString text = s;
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));

    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('&')) {
            out += c;
            continue;
        }
        const QStringView rest = QStringView(text).mid(i);
        struct Entity {
            const char *name;
            char value;
        };
        static constexpr Entity kEntities[] = {
            {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&amp;", '&'}, {"&quot;", '"'},
        };
        bool done = false;
        for (const Entity &e : kEntities) {
            if (e.value == '"' && kind != DecodeKind::Attr)
                continue;
            if (rest.startsWith(QLatin1String(e.name))) {
                out += QLatin1Char(e.value);
                i += qsizetype(qstrlen(e.name)) - 1;
                done = true;
                break;
            }
        }
        if (done)
            continue;
        // A C1 control character, which has no decimal form in 8-bit data
        // (there the numbers 128 to 159 are code-page characters).
        if (rest.startsWith(QLatin1String("&#x"))) {
            const qsizetype semicolon = rest.indexOf(QLatin1Char(';'));
            bool ok = false;
            const uint code = semicolon > 3 && semicolon <= 7 ? rest.mid(3, semicolon - 3).toUInt(&ok, 16) : 0;
            if (ok && code >= 0x80 && code <= 0x9F) {
                out += QChar(char16_t(code));
                i += semicolon;
                continue;
            }
        }
        if (rest.startsWith(QLatin1String("&#"))) {
            qsizetype j = i + 2;
            qint64 number = 0;
            while (j < n && text.at(j).isDigit() && text.at(j).unicode() < 128) {
                number = std::min<qint64>(number * 10 + (text.at(j).unicode() - '0'), 0x7FFFFFFF);
                ++j;
            }
            if (j > i + 2 && j < n && text.at(j) == QLatin1Char(';')) {
                appendReference(out, number, kind);
                i = j;
                continue;
            }
        }
        out += c; // an "&" that starts nothing known stays
    }
    return out;
}

// Index of the ">" that ends a tag whose inside starts at from, skipping
// quoted attribute values; -1 when the tag does not end.
qsizetype findTagEnd(const QString &text, qsizetype from)
{
    const qsizetype n = text.size();
    for (qsizetype i = from; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('>'))
            return i;
        if (c != QLatin1Char('='))
            continue;
        qsizetype q = i + 1;
        while (q < n && !isQuote(text.at(q)) && text.at(q) != QLatin1Char('>'))
            ++q;
        if (q >= n)
            return -1;
        if (text.at(q) == QLatin1Char('>'))
            return q;
        const qsizetype close = text.indexOf(text.at(q), q + 1);
        if (close < 0)
            return -1;
        i = close;
    }
    return -1;
}

bool startsWithAt(const QString &text, qsizetype pos, QLatin1String what)
{
    return QStringView(text).mid(pos).startsWith(what, Qt::CaseInsensitive);
}

} // namespace

// ---------------------------------------------------------------- escaping

QString DecodeXMLText(const QString &S) { return decode(S, DecodeKind::Text); }
QString DecodeXMLAttr(const QString &S) { return decode(S, DecodeKind::Attr); }
QString DecodeXMLTextW(const QString &S) { return decode(S, DecodeKind::TextW); }

QString EncodeXMLChars(const QString &S)
{
    QString out;
    out.reserve(S.size());
    for (const QChar c : S) {
        const char16_t u = c.unicode();
        if (u >= 32 && u < 128) {
            out += c;
        } else if (u < 32) {
            out += QStringLiteral("&#%1;").arg(int(u));
        } else if (const int code = win1252::fromUnicode(c); code >= 0) {
            out += QStringLiteral("&#%1;").arg(code);
        } else if (u >= 256) {
            // No 8-bit code: the character's own number, which reads back as it.
            out += QStringLiteral("&#%1;").arg(int(u));
        } else {
            // A C1 control that the code page lacks: its decimal number would
            // read back as a code-page character.
            out += QStringLiteral("&#x%1;").arg(QString::number(u, 16).toUpper());
        }
    }
    return out;
}

QString EncodeXMLText(const QString &S)
{
    QString s = S;
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return EncodeXMLChars(s);
}

QString EncodeXMLAttr(const QString &S)
{
    QString s = S;
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return EncodeXMLChars(s);
}

QString EncodeXMLTextW(const QString &S)
{
    QString out;
    out.reserve(S.size());
    for (const QChar c : S) {
        const char16_t u = c.unicode();
        if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else if (u < 32 || u >= 128)
            out += QStringLiteral("&#%1;").arg(int(u));
        else
            out += c;
    }
    return out;
}

// ---------------------------------------------------------------- lists

TXMLAttr *TXMLAttrList::Add(const QString &Name, const QString &Value)
{
    FItems.push_back(std::make_unique<TXMLAttr>(Name, Value));
    return FItems.back().get();
}

TXMLAttr *TXMLAttrList::Find(const QString &Name) const
{
    for (const auto &a : FItems)
        if (a->Name.compare(Name, Qt::CaseInsensitive) == 0)
            return a.get();
    return nullptr;
}

TXMLTag *TXMLTagList::Add(const QString &TagText, TXMLTag *Parent, TXMLTree *Tree)
{
    return Append(std::make_unique<TXMLTag>(TagText, Tree, Parent));
}

TXMLTag *TXMLTagList::Append(std::unique_ptr<TXMLTag> Tag)
{
    FItems.push_back(std::move(Tag));
    return FItems.back().get();
}

TXMLTag *TXMLTagList::Find(const QString &Name) const
{
    for (const auto &t : FItems)
        if (t->Name.compare(Name, Qt::CaseInsensitive) == 0)
            return t.get();
    return nullptr;
}

// ---------------------------------------------------------------- elements

TXMLTag::TXMLTag(TXMLTree *Tree) : Level(-1), Parent(nullptr), Tree(Tree) {}

TXMLTag::TXMLTag(const QString &TagText, TXMLTree *Tree, TXMLTag *Parent)
    : Level(Parent ? Parent->Level + 1 : -1), Parent(Parent), Tree(Tree)
{
    const QString text = TagText.trimmed();
    qsizetype end = 0;
    while (end < text.size() && !isSpace(text.at(end)))
        ++end;
    Name = text.left(end);

    qsizetype pos = end;
    for (;;) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), pos);
        if (eq < 0)
            break;
        qsizetype open = eq + 1;
        while (open < text.size() && !isQuote(text.at(open)))
            ++open;
        if (open >= text.size())
            break;
        const qsizetype close = text.indexOf(text.at(open), open + 1);
        if (close < 0)
            break;
        Attributes.Add(text.mid(pos, eq - pos).trimmed(), DecodeXMLAttr(text.mid(open + 1, close - open - 1)));
        pos = close + 1;
    }
}

TXMLTag::~TXMLTag() = default;

void TXMLTag::WriteTo(QStringList &Lines, bool Indent) const
{
    const QString indent = Indent && Level > 0 ? QString(Level, QLatin1Char('\t')) : QString();
    QString line = indent + QLatin1Char('<') + Name;
    for (int i = 0; i < Attributes.Count(); ++i) {
        const TXMLAttr *a = Attributes.GetItem(i);
        line += QLatin1Char(' ') + a->Name + QLatin1String("=\"") + EncodeXMLAttr(a->Value) + QLatin1Char('"');
    }
    QString data;
    if (!Text.isEmpty())
        data = Unicode ? EncodeXMLTextW(Text) : EncodeXMLText(Text);
    else if (!TextW.isEmpty())
        data = EncodeXMLTextW(TextW);

    if (data.isEmpty() && Items.Count() == 0) {
        Lines << line + QLatin1String(" />");
        return;
    }
    line += QLatin1Char('>') + data;
    if (Items.Count() == 0) {
        Lines << line + QLatin1String("</") + Name + QLatin1Char('>');
        return;
    }
    Lines << line;
    for (int i = 0; i < Items.Count(); ++i)
        Items.GetItem(i)->WriteTo(Lines, Indent);
    Lines << indent + QLatin1String("</") + Name + QLatin1Char('>');
}

std::unique_ptr<TXMLTag> TXMLTag::Clone(TXMLTree *Tree, TXMLTag *Parent) const
{
    auto copy = std::make_unique<TXMLTag>(QString(), Tree, Parent);
    copy->Name = Name;
    copy->Text = Text;
    copy->TextW = TextW;
    copy->CData = CData;
    copy->Unicode = Unicode;
    for (int i = 0; i < Attributes.Count(); ++i)
        copy->Attributes.Add(Attributes.GetItem(i)->Name, Attributes.GetItem(i)->Value);
    for (int i = 0; i < Items.Count(); ++i)
        copy->Items.Append(Items.GetItem(i)->Clone(Tree, copy.get()));
    return copy;
}

// ---------------------------------------------------------------- tree

TXMLTree::TXMLTree(const QString &Encoding, const QStringList &UnicodeTags)
    : TXMLTag(this), Encoding(Encoding), UnicodeTags(UnicodeTags)
{
}

bool TXMLTree::IsUnicodeTag(const QString &Name) const
{
    return UnicodeTags.contains(Name, Qt::CaseInsensitive);
}

void TXMLTree::Parse(const QString &Source)
{
    Items.Clear();
    Attributes.Clear();
    Text.clear();
    TextW.clear();
    CData = false;
    FDepthExceeded = false;

    TXMLTag *current = this;
    auto setCharacterData = [this, &current](const QString &raw) {
        if (IsUnicodeTag(current->Name))
            current->TextW = DecodeXMLTextW(raw);
        else
            current->Text = DecodeXMLText(raw);
    };

    const qsizetype n = Source.size();
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lt = Source.indexOf(QLatin1Char('<'), pos);
        if (lt < 0) {
            if (pos < n)
                setCharacterData(Source.mid(pos));
            break;
        }
        if (lt > pos)
            setCharacterData(Source.mid(pos, lt - pos));

        if (startsWithAt(Source, lt, QLatin1String("<![CDATA["))) {
            const qsizetype end = Source.indexOf(QLatin1String("]]>"), lt + 9);
            if (end < 0)
                break;
            const QString data = Source.mid(lt + 9, end - lt - 9);
            if (IsUnicodeTag(current->Name))
                current->TextW = data;
            else
                current->Text = data;
            current->CData = true;
            pos = end + 3;
            continue;
        }
        if (startsWithAt(Source, lt, QLatin1String("<!--"))) {
            const qsizetype end = Source.indexOf(QLatin1String("-->"), lt + 4);
            if (end < 0)
                break;
            pos = end + 3;
            continue;
        }
        if (startsWithAt(Source, lt, QLatin1String("<?"))) {
            const qsizetype end = Source.indexOf(QLatin1String("?>"), lt + 2);
            if (end < 0)
                break;
            const TXMLTag instruction(Source.mid(lt + 2, end - lt - 2), this, nullptr);
            if (instruction.Name.toLower() == QLatin1String("xml"))
                if (const TXMLAttr *enc = instruction.Attributes.Find(QStringLiteral("encoding")))
                    Encoding = enc->Value;
            pos = end + 2;
            continue;
        }

        const qsizetype gt = findTagEnd(Source, lt + 1);
        if (gt < 0)
            break;
        QString inside = Source.mid(lt + 1, gt - lt - 1).trimmed();
        pos = gt + 1;
        if (inside.startsWith(QLatin1Char('/'))) {
            if (current == this)
                break;
            current = current->Parent;
            continue;
        }
        if (current->Level + 1 > kMaxLevel) {
            FDepthExceeded = true;
            break;
        }
        if (inside.endsWith(QLatin1Char('/'))) {
            inside.chop(1);
            current->Items.Add(inside, current, this);
        } else {
            current = current->Items.Add(inside, current, this);
        }
    }
}

void TXMLTree::LoadFromBytes(const QByteArray &Bytes)
{
    QByteArray bytes = Bytes;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        text.clear();
        text.reserve(bytes.size());
        for (const char b : std::as_const(bytes))
            text += win1252::toUnicode(static_cast<unsigned char>(b));
    }
    Parse(text);
}

void TXMLTree::LoadFromStream(QIODevice &Stream)
{
    LoadFromBytes(Stream.readAll());
}

void TXMLTree::SaveToStrings(QStringList &Lines, bool Indent) const
{
    Lines.clear();
    if (Items.Count() > 0)
        Items.GetItem(0)->WriteTo(Lines, Indent);
}

QByteArray TXMLTree::SaveToBytes(bool Indent) const
{
    QStringList lines;
    SaveToStrings(lines, Indent);
    QString text = QLatin1String("<?xml version=\"1.0\" encoding=\"") + EncodeXMLAttr(Encoding)
                   + QLatin1String("\"?>\r\n");
    for (const QString &line : std::as_const(lines))
        text += line + QLatin1String("\r\n");
    return text.toUtf8();
}

void TXMLTree::SaveToStream(QIODevice &Stream, bool Indent) const
{
    Stream.write(SaveToBytes(Indent));
}
