// Helpers of the markup tests: documents measured with the fixed fake font, a
// compact description of equation trees, and parsing that reports errors as
// text.
#pragma once

#include "equation/KivEqComposite.h"
#include "equation/KivEqDocument.h"
#include "equation/KivEqIntegral.h"
#include "equation/KivEqObject.h"
#include "equation/KivEqOp.h"
#include "equation/KivEqParen.h"
#include "equation/KivEqSum.h"
#include "equation/KivEqSymbolW.h"
#include "equation/KivEqText.h"
#include "utils/Error.h"
#include "platform/FontMetrics.h"

#include <memory>
#include <ostream>

// Lets failure messages show QStrings streamed after an assertion.
inline std::ostream &operator<<(std::ostream &os, const QString &s)
{
    return os << s.toStdString();
}

inline FakeFontMetrics &markupFakeMetrics()
{
    static FakeFontMetrics metrics;
    return metrics;
}

inline std::unique_ptr<TKivEqDocument> markupDocument()
{
    auto doc = std::make_unique<TKivEqDocument>();
    doc->SetFontMetricsSource(&markupFakeMetrics());
    return doc;
}

// One node: 'text' (with ":integer" and so on once classified), char:c,
// op:entity, &entity; for symbols, paren:c, input:name; a structure as its
// keyword with its arguments in braces separated by "|"; a row as its items
// separated by blanks.
inline QString describeNode(const TKivEqNode *node)
{
    if (const auto *run = dynamic_cast<const TKivEqText *>(node)) {
        QString s = QLatin1Char('\'') + run->Text() + QLatin1Char('\'');
        if (run->Kind() != tkText)
            s += QLatin1Char(':') + EqTokenKindName(run->Kind());
        return s;
    }
    if (const auto *paren = dynamic_cast<const TKivEqParen *>(node))
        return QStringLiteral("paren:") + paren->CharText();
    if (const auto *c = dynamic_cast<const TKivEqChar *>(node))
        return QStringLiteral("char:") + c->CharText();
    if (const auto *op = dynamic_cast<const TKivEqOp *>(node))
        return QStringLiteral("op:") + QLatin1String(EqOperatorEntry(op->OpIndex()).Entity);
    if (const auto *symbol = dynamic_cast<const TKivEqSymbolW *>(node))
        return symbol->GetText();
    if (const auto *object = dynamic_cast<const TKivEqObject *>(node))
        return QStringLiteral("input:") + object->Name();
    if (const auto *composite = dynamic_cast<const TKivEqComposite *>(node)) {
        QString s = composite->GetName();
        if (const auto *integral = dynamic_cast<const TKivEqIntegral *>(node)) {
            if (integral->NoLimits())
                s += integral->Contour() ? QStringLiteral("!contour") : QStringLiteral("!bare");
        }
        if (const auto *sum = dynamic_cast<const TKivEqSum *>(node)) {
            if (sum->NoLimits())
                s += QStringLiteral("!bare");
        }
        QStringList args;
        for (int i = 0; i < composite->GetCount(); ++i)
            args << describeNode(composite->GetChild(i));
        return s + QLatin1Char('{') + args.join(QLatin1Char('|')) + QLatin1Char('}');
    }
    if (const auto *list = dynamic_cast<const TKivEqList *>(node)) {
        QStringList items;
        for (int i = 0; i < list->GetCount(); ++i)
            items << describeNode(list->GetChild(i));
        return items.join(QLatin1Char(' '));
    }
    return QStringLiteral("?");
}

// Parses into the document; the error text when the parse raised, else the
// description of the tree.
inline QString parseDescribe(TKivEqDocument &doc, const QString &markup)
{
    try {
        doc.SetText(markup);
    } catch (const TarnwellError &e) {
        return QStringLiteral("error: ") + e.message();
    }
    return describeNode(&doc);
}

inline QString parseDescribe(const QString &markup)
{
    auto doc = markupDocument();
    return parseDescribe(*doc, markup);
}

// The error text of a markup, empty when it parses.
inline QString parseError(TKivEqDocument &doc, const QString &markup)
{
    try {
        doc.Clear();
        doc.SetText(markup);
    } catch (const TarnwellError &e) {
        return e.message();
    }
    return QString();
}

// Reads, measures (so that text runs are classified) and writes back.
inline QString laidOutText(TKivEqDocument &doc, const QString &markup)
{
    doc.Clear();
    doc.SetText(markup);
    doc.GetMetrics();
    return doc.GetText();
}
