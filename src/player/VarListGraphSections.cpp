#include "player/VarListGraphSections.h"

#include "graphobjects/ZynNumberLineCursor.h"
#include "graphobjects/ZynXYCursor.h"
#include "graphobjects/ZynXYGraphControl.h"

TVarListSection XYCursorVarListSection()
{
    return MakeVarListSection<TZynXYCursor>([](TVarListWriter &W, TZynXYCursor &Cursor) {
        WriteSolutionValuesSection(W, Cursor, QStringLiteral("XY-Cursor: %1").arg(Cursor.Name()));
    });
}

TVarListSection NumberLineCursorVarListSection()
{
    return MakeVarListSection<TZynNumberLineCursor>([](TVarListWriter &W, TZynNumberLineCursor &Cursor) {
        WriteSolutionValuesSection(W, Cursor, QStringLiteral("NumberLine Cursor: %1").arg(Cursor.Name()));
    });
}
