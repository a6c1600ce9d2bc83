// The tables of the documents in docs/, read as the tests that hold a
// document to the player read them: each table's header and rows of cells.
#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

struct DocTable {
    QStringList Header;
    QList<QStringList> Rows;
};

// The cells of a table line, "\|" kept as a bar inside a cell.
inline QStringList DocTableCells(const QString &Line)
{
    QStringList out;
    QString cell;
    for (qsizetype i = 1; i < Line.size(); ++i) {
        if (Line[i] == QLatin1Char('\\') && i + 1 < Line.size() && Line[i + 1] == QLatin1Char('|')) {
            cell += QLatin1Char('|');
            ++i;
        } else if (Line[i] == QLatin1Char('|')) {
            out << cell.trimmed();
            cell.clear();
        } else {
            cell += Line[i];
        }
    }
    return out;
}

// Every table of the document (a path below docs/), in order; none when
// the document cannot be read.
inline QList<DocTable> DocTables(const QString &Document)
{
    QFile f(QStringLiteral(TARNWELL_SOURCE_DIR "/docs/") + Document);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<DocTable> tables;
    bool inTable = false;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char('|'))) {
            inTable = false;
            continue;
        }
        if (!inTable) {
            inTable = true;
            tables.append({DocTableCells(line), {}});
        } else if (!line.startsWith(QLatin1String("|---"))) {
            tables.last().Rows.append(DocTableCells(line));
        }
    }
    return tables;
}

// The rows of every table of the document whose header is Header.
inline QList<QStringList> DocTableRows(const QString &Document, const QStringList &Header)
{
    QList<QStringList> rows;
    for (const DocTable &t : DocTables(Document))
        if (t.Header == Header)
            rows += t.Rows;
    return rows;
}

// A cell written as code: its text without the backticks.
inline QString DocCode(const QString &Cell)
{
    if (Cell.size() >= 2 && Cell.startsWith(QLatin1Char('`')) && Cell.endsWith(QLatin1Char('`')))
        return Cell.mid(1, Cell.size() - 2);
    return Cell;
}
