#pragma once
// What a run needs of a document: its text, its stop marks and the lines a check found
// commands on. The editor window implements it; the run's tests have a document of their own.

#include <vector>

#include <QStringList>

#include "vlm_Value.h"

class TRunDocument {
public:
    virtual ~TRunDocument() = default;
    // The text in the core's encoding, one line an entry.
    virtual TArrayOfString RunLines() const = 0;
    // The marked lines (decimal texts).
    virtual const QStringList &StopMarks() const = 0;
    // The lines a command begins on, in increasing order, from the last check; empty before one.
    virtual const std::vector<int> &CommandLines() const = 0;
    virtual bool HasCommandLines() const = 0;
    virtual void SetCommandLines(std::vector<int> lines) = 0;
};
