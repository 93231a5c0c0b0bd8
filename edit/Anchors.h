// Comment ranges and bookmarks live beside the blocks, as offsets into a paragraph, so the
// block snapshots of the text commands do not carry them: a replacement that changes a
// paragraph's length moves them with its own command, which keeps their offsets before and
// after.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "edit/Commands.h"

namespace nolvar::edit {

// One replaced stretch of a paragraph: [start, end) before the edit, and how much the edit
// changed the paragraph's length (a tracked deletion keeps the deleted text, so it is not
// always the replacement's length less the stretch's).
struct ReplacedSpan {
    std::string blockId;
    int start = 0;
    int end = 0;
    int lengthChange = 0;
};

// Every comment's (start, end) and every bookmark's offset, in the document's order.
struct AnchorOffsets {
    std::vector<std::pair<int, int>> comments;
    std::vector<int> bookmarks;

    friend bool operator==(const AnchorOffsets&, const AnchorOffsets&) = default;
};

AnchorOffsets anchorOffsets(const model::Document& document);

// Where the anchors go once `spans` (the stretches of one paragraph in order, not
// overlapping) are replaced. An anchor after a stretch moves by its length change; a comment
// that starts or ends inside one takes the whole replacement in, and a bookmark inside one
// goes to its start.
AnchorOffsets anchorsAfterReplacing(const model::Document& document, const std::vector<ReplacedSpan>& spans);

// Swaps the anchors' offsets; no edit adds or removes comments or bookmarks, so the lists
// keep their lengths between apply and revert.
class AnchorCommand : public Command {
public:
    AnchorCommand(AnchorOffsets before, AnchorOffsets after, std::vector<std::string> blockIds);

    const std::string& label() const override { return label_; }
    ChangeSet apply(model::Document& document) override;
    ChangeSet revert(model::Document& document) override;

private:
    ChangeSet put(model::Document& document, const AnchorOffsets& offsets) const;

    std::string label_ = "Anclas";
    AnchorOffsets before_;
    AnchorOffsets after_;
    std::vector<std::string> blockIds_;
};

// Moves the anchors for `spans` as one AnchorCommand of the history, when any of them moves.
void moveAnchorsForReplacement(Commands& commands, const std::vector<ReplacedSpan>& spans);

} // namespace nolvar::edit
