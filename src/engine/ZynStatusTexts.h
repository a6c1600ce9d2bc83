// What the status-line instruction asks of the inputs that word their own:
// the graph cursors and the SD grapher give a status text for their record,
// accounting tables the instruction for one table or for several. The kinds
// implement these beside their object class; a kind that does not (yet)
// adds no text.
#pragma once

#include <QString>
#include <vector>

class TZynControlInfo;
class TZynNamedObject;

class TZynStatusTextSource {
public:
    virtual ~TZynStatusTextSource() = default;
    virtual QString GetStatusText(TZynControlInfo &Info) = 0;
};

class TZynAccountingInstructionSource {
public:
    virtual ~TZynAccountingInstructionSource() = default;
    // The instruction for this table alone (List null) or for the tables
    // of List.
    virtual QString GetAccountingTableInstructions(const std::vector<TZynNamedObject *> *List) = 0;
};
