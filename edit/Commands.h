// Undoable edits: every change the editing layer makes to a Document is a Command that can be
// applied and reverted by swapping block snapshots; a BatchCommand groups commands under one
// label; EditHistory keeps them with a depth limit and merges consecutive typing. Commands is
// the entry through which edits are made: it refuses edits to a protected document, commits
// each executed command and reports what changed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Json.h"
#include "edit/Find.h"
#include "model/Document.h"

namespace nolvar::edit {

// What an apply or a revert changed.
struct ChangeSet {
    bool structural = false;          // the block count changed, or the command forced it
    std::vector<std::string> blockIds; // touched ids, no duplicates; empty when structural
    bool flag = false;                 // false for every region command; AND over a batch
};

class ChangeMerge;

struct CommandResult {
    bool noop = false;
    std::optional<model::Position> caret;
    std::optional<model::Range> selection;
    std::string text;
    std::vector<model::Block> blocks;
};

class Command {
public:
    virtual ~Command() = default;
    virtual const std::string& label() const = 0;
    virtual ChangeSet apply(model::Document& document) = 0;
    virtual ChangeSet revert(model::Document& document) = 0;
    // Apply and revert as a batch's child: the change set goes into the batch's merge, which a
    // command may feed without listing the blocks it already holds (edit/ChangeMerge.h).
    virtual void applyInto(model::Document& document, ChangeMerge& merge);
    virtual void revertInto(model::Document& document, ChangeMerge& merge);

    std::optional<model::Range> selectionBefore;
    std::optional<model::Range> selectionAfter;
};

// One edit of a contiguous run of blocks. Constructing it performs the edit.
//
// Before and after usually share most of the region: a replacement in one cell of a large
// table snapshots the table from its table block on, and a replacement in a long paragraph
// changes a few characters of it. So the command keeps only what differs: the equal leading
// and trailing blocks are dropped (their ids are read back from the document when a change set
// is asked for), and of a changed paragraph the equal leading and trailing runs and text are
// cut. `before()` and `after()` rebuild the full snapshots against a document in the matching
// state.
class RegionCommand : public Command {
public:
    using Mutation = std::function<void(model::Document&)>;

    // `untouchedLead`: leading blocks of the region the caller knows the mutation cannot change.
    RegionCommand(model::Document& document, std::string label, int first, int count, bool forceStructural,
                  const Mutation& mutation, int untouchedLead = 0);

    const std::string& label() const override { return label_; }
    ChangeSet apply(model::Document& document) override;
    ChangeSet revert(model::Document& document) override;
    void applyInto(model::Document& document, ChangeMerge& merge) override;
    void revertInto(model::Document& document, ChangeMerge& merge) override;
    // Takes the newer command into this one when it edits blocks this one's after-state holds.
    bool absorb(RegionCommand& newer, model::Document& document);

    std::string mergeKey;
    bool closesGroup = false;
    int firstBlock = 0;
    bool forceStructural = false;

    // The full snapshots, rebuilt from `document`, which must hold the state after the command.
    std::vector<model::Block> before(model::Document& document) const;
    std::vector<model::Block> after(model::Document& document) const;
    std::size_t beforeSize() const { return lead_ + before_.size() + trail_; }
    std::size_t afterSize() const { return lead_ + after_.size() + trail_; }
    // What the command's own edit changed, computed against the document after it.
    ChangeSet change(model::Document& document) const;

private:
    struct Piece;
    void encode(std::vector<model::Block> before, const model::Block* after, std::size_t afterCount);
    std::vector<model::Block> rebuild(model::Document& document, const std::vector<Piece>& target,
                                      const std::vector<Piece>& current) const;
    std::vector<model::Block> fullSnapshot(model::Document& document, const std::vector<Piece>& pieces) const;
    ChangeSet changeAgainst(model::Document& document, const std::vector<Piece>& from,
                            const std::vector<Piece>& to) const;
    // The change set of going from `from` to `to`, fed to `merge`; `document` holds `to`.
    void listChange(const model::Document& document, const std::vector<Piece>& from, const std::vector<Piece>& to,
                    ChangeMerge& merge) const;
    // Puts `to` in place of `from` in the document, telling `merge` where.
    void swapBlocks(model::Document& document, const std::vector<Piece>& from, const std::vector<Piece>& to,
                    ChangeMerge* merge);
    ChangeSet swap(model::Document& document, const std::vector<Piece>& from, const std::vector<Piece>& to);

    // One changed block: the block without the runs it shares with its counterpart, plus how
    // many runs (and how many text units of the runs at the cut) it shares at each end.
    struct Piece {
        model::Block block;
        int headRuns = 0;
        int headUnits = 0;
        int tailRuns = 0;
        int tailUnits = 0;
    };

    std::string label_;
    std::size_t lead_ = 0;  // equal blocks at the start of the region, not stored
    std::size_t trail_ = 0; // equal blocks at its end, not stored
    std::vector<Piece> before_;
    std::vector<Piece> after_;
};

class BatchCommand : public Command {
public:
    explicit BatchCommand(std::string label) : label_(std::move(label)) {}
    const std::string& label() const override { return label_; }
    ChangeSet apply(model::Document& document) override;
    ChangeSet revert(model::Document& document) override;

    std::vector<std::unique_ptr<Command>> children;

private:
    std::string label_;
};

struct EditHistory {
    const Command* savedAt = nullptr;
    bool savedUnreachable = false;
    std::size_t maxDepth = 100;
    std::vector<std::unique_ptr<Command>> undo;
    std::vector<std::unique_ptr<Command>> redo;
    std::unique_ptr<BatchCommand> openBatch;
    int batchDepth = 0;
    std::uint64_t changeCount = 0;

    void beginBatch(std::string label);
    void endBatch();
    void record(std::unique_ptr<Command> command);
    void pushCommand(std::unique_ptr<Command> command);
    // Merges the newest typing command into the one before it; `document` holds the state after
    // both.
    bool tryMerge(model::Document& document);
};

// The protection mode, "none" when the document names none.
std::string protectionMode(const model::Document& document);
// Copies of blocks first..first+count-1, clamped to the document.
std::vector<model::Block> snapshotBlocks(const model::Document& document, int first, int count);
ChangeSet diffBlocks(const std::vector<model::Block>& before, const std::vector<model::Block>& after, bool force);

class Commands {
public:
    Commands(model::Document& document, EditHistory& history) : document(&document), history(&history) {}

    model::Document* document;
    EditHistory* history;
    std::function<void(const ChangeSet&)> onChanged;
    std::function<void(const std::string&)> onBlocked;
    std::optional<model::Range> selection;
    bool forceReadOnly = false;

    void runBatch(std::string label, const std::function<void()>& work);
    bool isReadOnly();
    CommandResult commit(std::unique_ptr<RegionCommand> command, CommandResult result, const ChangeSet& change);

    // Replaces the text of `range` by `text`: an empty text deletes, a collapsed range inserts.
    CommandResult insertText(const model::Range& range, std::u16string_view text, const core::Json* props = nullptr);
    CommandResult insertTextImpl(const model::Range& range, std::u16string_view text, const core::Json* props,
                                 bool typing);
    // Replaces ranges of one paragraph (in document order, not overlapping) by `text`, with the
    // result insertText would give for each from the last to the first, as one command. It
    // edits from the first to the last, so each edit moves only the text not yet replaced and
    // walks only the runs since the edit before: the cost follows the length of the result and
    // its runs, not matches times result. `lengthChanges`,
    // when given, receives how much each range's replacement changed the paragraph's length.
    CommandResult replaceInParagraph(std::span<const model::Range> ranges, std::u16string_view text,
                                     std::vector<int>* lengthChanges = nullptr);
};

// Replaces every match (at most kMaxFindMatches), last to first, in one batch; returns the
// number of matches whether or not the document let them be replaced.
int replaceAll(Commands& commands, std::u16string_view find, std::u16string_view replacement,
               const FindOptions& options);
// The replacing half of replaceAll, for matches a search already found (findAll's order): one
// batch "Reemplazar todos", the matches of one paragraph in one command, and the comments and
// bookmarks moved with the text (edit/Anchors.h).
void replaceMatches(Commands& commands, const std::vector<model::Range>& matches, std::u16string_view replacement);
// Whether the document, with every match replaced by a text of `replacementUnits` UTF-16 units
// (and the history's copy of those texts), stays within the record budget a document may
// take when it is opened. Asked before replacing, so that a result past it is refused whole.
bool replacementFits(const model::Document& document, const std::vector<model::Range>& matches,
                     std::size_t replacementUnits);

// --- Text editing steps, exposed for tests -------------------------------------------------

std::optional<core::Json> revisionForEdit(const model::Document& document);
model::Range orderedRange(model::Document& document, const model::Range& range);
model::Position deleteSelection(model::Document& document, const model::Range& range);
bool markRangeDeleted(model::Document& document, const model::Range& range);
model::Position removeRangeJoiningBlocks(model::Document& document, const model::Range& range);
std::string blockLocationKey(const model::Block& block);
std::string locationKeyForBlock(const model::Block& block);

} // namespace nolvar::edit
