// The page reader: the host's stand-in for the browser that reads a page's
// object element and hands its param tags to the control as properties.
// A page is an HTML file (or what a URL returned); it is read with libxml2's
// HTML parser, which never touches the network.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class ITarnwell;

struct TPageParam {
    QString Name;
    QString Value;
};

struct TPlayerPage {
    // The page had an object element.
    bool HasObject = false;
    // Its param tags in document order, entities decoded.
    QList<TPageParam> Params;
};

// Finds the first object element of the page and its param tags (those with
// a name). Any bytes give a page; what is not HTML has no object.
TPlayerPage ReadPlayerPage(const QByteArray &Html);

struct TPageApplied {
    // What could not be set, one line each ("param X: ..."), for stderr.
    QStringList Problems;
    // The local (file:) addresses the page gave, resolved; the control may
    // read these, as they came from the page itself.
    QStringList LocalURLs;
};

// Sets every param whose name is a property of the control (ignoring case)
// through the control's interface: values convert by the property's type
// (BOOL "true" or "false" in any case or an integer, non-zero true; I4 a
// decimal integer); addresses that are relative resolve against PageUrl.
// A name that is not a property the page may set, a value that does not
// convert and one that the setter refuses are reported and skipped.
TPageApplied ApplyPlayerPage(ITarnwell &Target, const QList<TPageParam> &Params, const QUrl &PageUrl);

// A param's address resolved against the page's: empty stays empty.
QString ResolvePageURL(const QString &Value, const QUrl &PageUrl);
