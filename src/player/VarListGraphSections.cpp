/*
 * Builds the inspector's sections for XY cursors, number line cursors and SD graphers. Each
 * function hands MakeVarListSection a lambda typed on one object class, and the lambda gets the
 * writer and the object to describe. The two cursors share WriteSolutionValuesSection and differ
 * only in their title, while the grapher section writes its required objects, rules and messages
 * itself.
 */
#include "player/VarListGraphSections.h"

#include "engine/ZynMessage.h"
#include "graphobjects/ZynNumberLineCursor.h"
#include "graphobjects/ZynSDGrapher.h"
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

TVarListSection SDGrapherVarListSection()
{
    return MakeVarListSection<TZynSDGrapher>([](TVarListWriter &W, TZynSDGrapher &Grapher) {
        W.Title(QStringLiteral("SD Grapher: %1").arg(Grapher.Name()));
        W.Line();
        W.SubTitle(QStringLiteral("Objects Required to be Drawn"));
        for (int i = 0; i < Grapher.GetReqObjectCount(); ++i) {
            const TZynSDObject &obj = *Grapher.GetReqObject(i);
            QString line = obj.Name + QStringLiteral(": ") + SDObjectTypeNames().value(obj.ObjType);
            if (obj.RequireLabel)
                line += QStringLiteral(" - labeled ") + obj.Label;
            W.Line(line);
        }
        W.Line();
        W.SubTitle(QStringLiteral("Validation Rules"));
        for (int i = 0; i < Grapher.GetRuleCount(); ++i) {
            const TZynMessage &message = *Grapher.GetRule(i)->Message;
            // A message with steps is shown by its message line; one without steps has only its
            // condition text to tell.
            W.Line(message.GetStepCount() > 0 ? VarListMessageLine(message) : message.GetConditionText());
        }
        // GetDefMsgWrong is asked only after HasDefMsgWrong. A default message without steps
        // counts as none, and without other wrong messages the section ends after the rules.
        const bool defaultSteps = Grapher.HasDefMsgWrong() && Grapher.GetDefMsgWrong()->GetStepCount() > 0;
        if (Grapher.GetMsgWrongCount() == 0 && !defaultSteps)
            return;
        W.Line();
        WriteConditionalMessages(W, Grapher);
        W.Line();
        W.Line();
    });
}
