/*
 * Turns the bytes of an HTML page into a list of name and value pairs, then puts those pairs on
 * the control as property values. ReadPlayerPage parses the bytes into a libxml2 tree, finds the
 * first object element and copies its params out as Qt strings, so nothing it returns points into
 * the tree. ApplyPlayerPage looks up each pair in the member table of TarnwellInterface, checks
 * it, resolves addresses through ResolvePageURL and calls the setter. A rejected pair becomes a
 * line in Problems and the loop goes on with the next one.
 */
#include "player/PlayerPage.h"

#include "player/TarnwellInterface.h"
#include "utils/Error.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <memory>

namespace {

struct DocFree {
    void operator()(xmlDoc *Doc) const { xmlFreeDoc(Doc); }
};

bool isElement(const xmlNode *Node, const char *Name)
{
    return Node->type == XML_ELEMENT_NODE && Node->name
           && xmlStrcasecmp(Node->name, reinterpret_cast<const xmlChar *>(Name)) == 0;
}

QString attribute(xmlNode *Node, const char *Name)
{
    // HTML attribute names are matched in any case.
    for (xmlAttr *a = Node->properties; a; a = a->next) {
        if (!a->name || xmlStrcasecmp(a->name, reinterpret_cast<const xmlChar *>(Name)) != 0)
            continue;
        // The string is allocated by libxml2 and has to go back through xmlFree once copied. An
        // attribute without a value can give null here, which becomes an empty string.
        xmlChar *v = xmlNodeListGetString(Node->doc, a->children, 1);
        const QString text = v ? QString::fromUtf8(reinterpret_cast<const char *>(v)) : QString();
        xmlFree(v);
        return text;
    }
    return QString();
}

// Needed beside attribute(), which returns an empty string both for a missing attribute and for an
// empty one.
bool hasAttribute(xmlNode *Node, const char *Name)
{
    for (xmlAttr *a = Node->properties; a; a = a->next)
        if (a->name && xmlStrcasecmp(a->name, reinterpret_cast<const xmlChar *>(Name)) == 0)
            return true;
    return false;
}

// The first element named Name in document order (iteratively: a page may
// nest deeply).
xmlNode *findFirst(xmlNode *Root, const char *Name)
{
    xmlNode *n = Root;
    while (n) {
        if (isElement(n, Name))
            return n;
        if (n->children) {
            n = n->children;
            continue;
        }
        // Climbs until a node has a next sibling, stopping at Root so that the search never leaves
        // Root's subtree.
        while (n && n != Root && !n->next)
            n = n->parent;
        if (!n || n == Root)
            return nullptr;
        n = n->next;
    }
    return nullptr;
}

void collectParams(xmlNode *Object, QList<TPageParam> &Params)
{
    xmlNode *n = Object->children;
    while (n) {
        if (isElement(n, "param") && hasAttribute(n, "name"))
            Params.append({attribute(n, "name").trimmed(), attribute(n, "value")});
        // Params inside a nested object belong to that object.
        if (n->children && !isElement(n, "object")) {
            n = n->children;
            continue;
        }
        // For an object holding param A, a nested object with param B, and param C, the walk takes
        // A, steps over the nested object to C, then climbs back to Object and ends with A and C.
        while (n && n != Object && !n->next)
            n = n->parent;
        if (!n || n == Object)
            return;
        n = n->next;
    }
}

} // namespace

TPlayerPage ReadPlayerPage(const QByteArray &Html)
{
    TPlayerPage page;
    if (Html.isEmpty())
        return page;
    const int options = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER
                        | HTML_PARSE_NOIMPLIED;
    const std::unique_ptr<xmlDoc, DocFree> doc(
        htmlReadMemory(Html.constData(), int(std::min<qsizetype>(Html.size(), std::numeric_limits<int>::max())),
                       nullptr, nullptr, options));
    if (!doc)
        return page;
    // With HTML_PARSE_NOIMPLIED no html or body element is added around the content, so the
    // document can have several top-level nodes; each is searched in turn until one holds an
    // object.
    for (xmlNode *top = doc->children; top; top = top->next) {
        if (xmlNode *object = findFirst(top, "object")) {
            page.HasObject = true;
            collectParams(object, page.Params);
            break;
        }
    }
    return page;
}

QString ResolvePageURL(const QString &Value, const QUrl &PageUrl)
{
    const QString v = Value.trimmed();
    if (v.isEmpty() || !PageUrl.isValid())
        return v;
    const QUrl url(v);
    if (!url.isValid())
        return v;
    // A value "b/q.xml" on a page at /a/page.html becomes /a/b/q.xml; a value with its own scheme
    // keeps its own address.
    return PageUrl.resolved(url).toString();
}

TPageApplied ApplyPlayerPage(ITarnwell &Target, const QList<TPageParam> &Params, const QUrl &PageUrl)
{
    TPageApplied applied;
    // Whatever is not taken is told, naming the setting: a page that seems
    // to set something must not be believed.
    const auto ignored = [&](const TPageParam &p, const QString &Why) {
        applied.Problems.append(QStringLiteral("param %1: %2; it is ignored").arg(p.Name, Why));
    };
    for (const TPageParam &p : Params) {
        const TDispMember *m = TarnwellInterface::FindMember(p.Name);
        if (!m || m->Kind != TDispKind::Property) {
            ignored(p, QStringLiteral("the player has no setting of that name"));
            continue;
        }
        if (!m->Put) {
            ignored(p, QStringLiteral("%1 can only be read").arg(m->Name));
            continue;
        }
        // Only tests that the text converts; the setter below is still handed text, not the
        // converted value.
        if (!TarnwellInterface::Convert(p.Value, m->Type)) {
            ignored(p, QStringLiteral("%1 takes %2, not \"%3\"")
                           .arg(m->Name, TarnwellInterface::AcceptedValues(m->Type), p.Value));
            continue;
        }
        QString value = p.Value;
        if (m->IsURL) {
            value = ResolvePageURL(value, PageUrl);
            // Tested after resolving, so a relative value counts as local when the page itself is
            // a local file.
            if (QUrl(value).isLocalFile())
                applied.LocalURLs.append(value);
        }
        try {
            TarnwellInterface::PutProperty(Target, *m, value);
        } catch (const TarnwellError &e) {
            ignored(p, e.message());
        }
    }
    return applied;
}
