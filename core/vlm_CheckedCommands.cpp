// The tree of the checked commands, made from the commands the check pass met in order: a
// command belongs to the body (or else branch) of the nearest command before it whose body
// range holds its position, which is how the pass itself went down into the ranges.

#include "vlm_AlgorithmImpl.h"

namespace {

// Every run of blanks, tabs and line breaks as one blank, none at the ends.
std::string AsWritten(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    bool blank = false;
    for (char ch : text) {
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += ch;
    }
    return out;
}

TCheckedKind KindOf(TCommandKind kind) {
    switch (kind) {
    case ckIf:
        return ckdIf;
    case ckFor:
        return ckdFor;
    case ckWhile:
        return ckdWhile;
    case ckRead:
        return ckdRead;
    case ckWrite:
        return ckdWrite;
    case ckSleep:
        return ckdSleep;
    case ckAssignElement:
        return ckdAssignElement;
    default:
        return ckdAssign;
    }
}

struct TTreeBuilder {
    const TAlgorithmImpl &A;
    const std::vector<TCommand> &Order;
    size_t Next = 0;

    // The commands from Next on whose position lies before `limit`, with their bodies.
    std::vector<TCheckedCommand> Range(int limit) {
        std::vector<TCheckedCommand> range;
        while (Next < Order.size() && Order[Next].Position < limit)
            range.push_back(Command(Order[Next++]));
        return range;
    }

    TCheckedCommand Command(const TCommand &c) {
        TCheckedCommand out;
        out.Kind = KindOf(c.Kind);
        out.Position = c.Position;
        A.PosToLineCol(c.Position, out.Line, out.Column);
        const std::string &text = A.Text();
        switch (c.Kind) {
        case ckIf:
            out.Condition = AsWritten(c.Condition);
            out.Body = Range(c.BodyEnd);
            out.HasElse = c.ElseEnd > c.ElseStart;
            if (out.HasElse)
                out.Else = Range(c.ElseEnd);
            break;
        case ckWhile:
            out.Condition = AsWritten(c.Condition);
            out.Body = Range(c.BodyEnd);
            break;
        case ckFor:
            out.Counter = c.Counter;
            out.FirstBound = AsWritten(c.FirstBound);
            out.LastBound = AsWritten(c.LastBound);
            out.Body = Range(c.BodyEnd);
            break;
        case ckWrite:
        case ckSleep:
            if (c.ArgumentsStart >= 2 && c.ArgumentsEnd >= c.ArgumentsStart &&
                c.ArgumentsEnd <= static_cast<int>(text.size()) + 1) {
                out.Bracket = text[c.ArgumentsStart - 2];
                out.Arguments =
                    AsWritten(text.substr(c.ArgumentsStart - 1, c.ArgumentsEnd - c.ArgumentsStart));
            }
            break;
        case ckRead:
        case ckAssign:
        case ckAssignElement:
            out.Target = c.Target;
            out.Coordinates = AsWritten(c.Coordinates);
            out.Expression = AsWritten(c.Expression);
            break;
        default:
            break;
        }
        return out;
    }
};

} // namespace

// A command in the order kept for the tree, while the order and the tree to be built from it
// fit the kept program's budget; past it, the order is dropped and the tree will say so.
void TAlgorithmImpl::KeepChecked(const TCommand &c) {
    if (FCheckedExtent == teTooLarge)
        return;
    size_t texts = 0;
    for (const std::string *text : {&c.Condition, &c.Counter, &c.FirstBound, &c.LastBound, &c.Target,
                                    &c.Expression, &c.Coordinates, &c.SleepTime})
        texts += TextHeap(*text);
    // The command in the order (with the order's room to grow) and its node in the tree.
    FCheckedBytes += 2 * sizeof(TCommand) + sizeof(TCheckedCommand) + 2 * texts;
    FTreeBytes += sizeof(TCheckedCommand) + texts;
    if (FCheckedBytes > KeptLimit()) {
        FCheckedExtent = teTooLarge;
        FTreeBytes = 0;
        std::vector<TCommand>().swap(FCheckedOrder);
        return;
    }
    FCheckedOrder.push_back(c);
}

std::shared_ptr<const TCheckedAlgorithm> TAlgorithmImpl::BuildCheckedTree() const {
    auto tree = std::make_shared<TCheckedAlgorithm>();
    tree->Extent = FCheckedExtent;
    for (int kind = wkIf; kind <= wkNot; ++kind)
        tree->Words[kind] = FKeyWords.KeyWord(static_cast<TWordKind>(kind));
    tree->PseudoMode = FKeyWords.PseudoMode;
    TTreeBuilder builder{*this, FCheckedOrder};
    tree->Commands = builder.Range(static_cast<int>(FText.size()) + 2);
    return tree;
}
